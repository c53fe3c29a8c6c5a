# The project's own compile policy for its targets (never for third-party code):
# warnings, and the sanitizers with K482_SANITIZE. Only when k482 is the top-level
# project; a tree that adds k482 with add_subdirectory compiles it with its own flags.
function(k482_set_warnings target)
  if(NOT k482_IS_TOP_LEVEL)
    return()
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                           -Wno-sign-conversion)
  if(K482_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=all)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# k482_version_resource(TARGET DESCRIPTION): on Windows, gives the program or DLL
# TARGET its version resource (app/win32/version.rc.in): the project's version, the
# file's name, DESCRIPTION (the file description Explorer shows, in Japanese), the
# copyright line of LICENSE, which names the license, and its holder as the company.
# A DLL's resource says so in its file type; its name takes the target's PREFIX, set
# before the call.
function(k482_version_resource target description)
  if(NOT WIN32)
    return()
  endif()
  file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE k482_copyright REGEX "^Copyright " LIMIT_COUNT 1)
  file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE k482_license LIMIT_COUNT 1)
  string(REGEX REPLACE "^Copyright \\(c\\) [-0-9, ]+" "" k482_company "${k482_copyright}")
  string(APPEND k482_copyright ". ${k482_license}.")
  set(k482_program ${target})
  set(k482_file_name ${target}${CMAKE_EXECUTABLE_SUFFIX})
  set(k482_file_description "${description}")
  set(template ${PROJECT_SOURCE_DIR}/app/win32/version.rc.in)
  file(READ ${template} text)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    get_target_property(prefix ${target} PREFIX)
    if(NOT prefix)
      set(prefix "")
    endif()
    set(k482_file_name ${prefix}${target}${CMAKE_SHARED_LIBRARY_SUFFIX})
    string(REPLACE "FILETYPE VFT_APP" "FILETYPE VFT_DLL" text "${text}")
  endif()
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${template})
  set(rc ${PROJECT_BINARY_DIR}/generated/${target}_version.rc)
  file(CONFIGURE OUTPUT ${rc} CONTENT "${text}" @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()

# k482_window_manifest(TARGET RC_FILE): the manifest of the window's program, written
# with the project's version from app/win32/k482.manifest.in into the build folder,
# where RC_FILE (a source of TARGET) finds it by name.
function(k482_window_manifest target rc_file)
  set(folder ${PROJECT_BINARY_DIR}/generated/manifest)
  configure_file(${PROJECT_SOURCE_DIR}/app/win32/k482.manifest.in ${folder}/k482.manifest @ONLY)
  set_property(SOURCE ${rc_file} TARGET_DIRECTORY ${target} APPEND PROPERTY INCLUDE_DIRECTORIES
                                                                         ${folder})
  set_property(SOURCE ${rc_file} TARGET_DIRECTORY ${target} APPEND PROPERTY OBJECT_DEPENDS
                                                                         ${folder}/k482.manifest)
endfunction()
