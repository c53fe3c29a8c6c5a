# cmake --install: the static libraries, the headers their users include, and the
# CMake package, so that another project finds them with find_package(k482); the
# programs k482-table and k482-frame (and k482.exe on Windows); the license.
include(CMakePackageConfigHelpers)

# The headers a tool on the library includes. The exchange and util folders hold
# further headers that only the libraries' own sources use; they stay out.
set(k482_public_headers
    util/myfunc.h
    util/textfile.h
    platform/platform.h
    platform/unicode.h
    exchange/draw_data.h
    app/name_index.h
    app/page_array.h
    app/parts_list.h
    app/html_table.h)
foreach(header ${k482_public_headers})
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/k482/${folder})
endforeach()
install(FILES ${k482_generated_dir}/util/version.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/k482/util)

set(k482_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/k482)
install(TARGETS k482_util k482_exchange k482_app_core
        EXPORT k482Targets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(EXPORT k482Targets NAMESPACE k482:: DESTINATION ${k482_cmake_dir})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/k482Config.cmake.in
                              ${PROJECT_BINARY_DIR}/k482Config.cmake
                              INSTALL_DESTINATION ${k482_cmake_dir})
# Before 1.0 a minor version may change the interface: find_package(k482 0.4) takes
# 0.4.x only. The version is the project's.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/k482ConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/k482Config.cmake ${PROJECT_BINARY_DIR}/k482ConfigVersion.cmake
        DESTINATION ${k482_cmake_dir})

foreach(program k482-table k482-frame k482)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
