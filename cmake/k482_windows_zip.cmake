# The Windows release zip for the CAD operator, as the install component windows-zip:
# `cmake --install BUILD --component windows-zip --prefix DIR` lays out in DIR what
# scripts/release.sh zips. At its top the three programs, the license and the
# notices of the runtime libraries they link statically, and the user's guide as one
# HTML page with its pictures (scripts/guide_html.sh, which needs cmark-gfm);
# examples/ holds the drawing and the spec lists to try them on. Text files end
# their lines with CR LF, as Windows' own editors expect. A plain `cmake --install`
# leaves the component out.

set(k482_zip_component windows-zip)
set(k482_zip_texts ${PROJECT_BINARY_DIR}/windows-zip)

# k482_zip_text(SOURCE DESTINATION_FILE): SOURCE (relative to the top of the tree)
# with CR LF line ends, installed as DESTINATION_FILE of the zip. Written when CMake
# configures, and again whenever SOURCE changes.
function(k482_zip_text source destination)
  set(input ${PROJECT_SOURCE_DIR}/${source})
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${input})
  file(READ ${input} text)
  string(REGEX REPLACE "\r?\n" "\r\n" text "${text}")
  set(output ${k482_zip_texts}/${destination})
  file(WRITE ${output}.new "${text}")
  file(COPY_FILE ${output}.new ${output} ONLY_IF_DIFFERENT)
  file(REMOVE ${output}.new)
  get_filename_component(folder ${destination} DIRECTORY)
  if(NOT folder)
    set(folder .)
  endif()
  install(FILES ${output} DESTINATION ${folder} COMPONENT ${k482_zip_component} EXCLUDE_FROM_ALL)
endfunction()

install(TARGETS k482 k482-table k482-frame RUNTIME DESTINATION .
        COMPONENT ${k482_zip_component} EXCLUDE_FROM_ALL)
k482_zip_text(LICENSE LICENSE.txt)
k482_zip_text(THIRD-PARTY-NOTICES.txt THIRD-PARTY-NOTICES.txt)
foreach(example JWC_TEMP.TXT speclist_fasteners.csv speclist_purchased.txt)
  k482_zip_text(examples/${example} examples/${example})
endforeach()
install(CODE "execute_process(COMMAND \"${PROJECT_SOURCE_DIR}/scripts/guide_html.sh\" --crlf
                                      \"\${CMAKE_INSTALL_PREFIX}\" COMMAND_ERROR_IS_FATAL ANY)"
        COMPONENT ${k482_zip_component} EXCLUDE_FROM_ALL)

# sdk/: the C interface for tool developers: k482x.dll with its import library
# libk482x.dll.a, k482x.def (for Microsoft's `lib /def`) and k482x.h; the example
# tool in C under sdk/examples/; and, when the tree has them, the Python and C#
# bindings (bindings/python/k482x.py, bindings/csharp/K482x.cs) and their examples
# (examples/python/, examples/csharp/).
if(TARGET k482x)
  install(TARGETS k482x
          RUNTIME DESTINATION sdk COMPONENT ${k482_zip_component} EXCLUDE_FROM_ALL
          ARCHIVE DESTINATION sdk COMPONENT ${k482_zip_component} EXCLUDE_FROM_ALL)
  k482_zip_text(capi/k482x.h sdk/k482x.h)
  # The .def file is written when CMake configures (capi/CMakeLists.txt).
  file(READ ${PROJECT_BINARY_DIR}/capi/k482x.def text)
  string(REGEX REPLACE "\r?\n" "\r\n" text "${text}")
  file(CONFIGURE OUTPUT ${k482_zip_texts}/sdk/k482x.def CONTENT "${text}" @ONLY)
  install(FILES ${k482_zip_texts}/sdk/k482x.def DESTINATION sdk COMPONENT ${k482_zip_component}
          EXCLUDE_FROM_ALL)
  k482_zip_text(examples/c/k482_frame.c sdk/examples/c/k482_frame.c)
  foreach(file bindings/python/k482x.py bindings/csharp/K482x.cs)
    if(EXISTS ${PROJECT_SOURCE_DIR}/${file})
      string(REGEX REPLACE "^bindings/" "sdk/" destination ${file})
      k482_zip_text(${file} ${destination})
    endif()
  endforeach()
  foreach(language python csharp)
    file(GLOB examples LIST_DIRECTORIES false RELATIVE ${PROJECT_SOURCE_DIR}
         ${PROJECT_SOURCE_DIR}/examples/${language}/*)
    foreach(file ${examples})
      k482_zip_text(${file} sdk/${file})
    endforeach()
  endforeach()
endif()
