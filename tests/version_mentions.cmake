# cmake -DK482_VERSION=X.Y.Z -DK482_SOURCE_DIR=DIR -P version_mentions.cmake
#
# The texts that must name the project's version by hand follow it: the
# find_package line of the README and of the example tool (a consumer asks for the
# minor version it was written for: X.Y), the newest released section of
# CHANGELOG.md (an [Unreleased] section may stand above it), and the user's guide,
# which says which version it describes and has that version in its changelog.
string(REGEX MATCH "^[0-9]+\\.[0-9]+" minor "${K482_VERSION}")
set(failed FALSE)

foreach(file README.md examples/k482-frame/CMakeLists.txt)
  file(STRINGS ${K482_SOURCE_DIR}/${file} lines REGEX "find_package\\(k482 ")
  if(NOT lines)
    message(SEND_ERROR "${file} has no find_package(k482 ...) line")
    continue()
  endif()
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "find_package\\(k482 ${minor} REQUIRED\\)")
      message(SEND_ERROR "${file}: '${line}' does not ask for k482 ${minor}")
    endif()
  endforeach()
endforeach()

file(STRINGS ${K482_SOURCE_DIR}/CHANGELOG.md sections REGEX "^## \\[")
list(FILTER sections EXCLUDE REGEX "^## \\[Unreleased\\]$")
list(GET sections 0 newest)
if(NOT newest MATCHES "^## \\[${K482_VERSION}\\] - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
  message(SEND_ERROR "CHANGELOG.md's newest section '${newest}' is not ${K482_VERSION}")
endif()

set(guide docs/ja/使い方.md)
string(REPLACE "." "\\." version_pattern "${K482_VERSION}")
file(STRINGS ${K482_SOURCE_DIR}/${guide} said ENCODING UTF-8 REGEX "k482 バージョン ${version_pattern} のものです")
if(NOT said)
  message(SEND_ERROR "${guide} does not say it describes k482 バージョン ${K482_VERSION}")
endif()
file(STRINGS ${K482_SOURCE_DIR}/${guide} recorded ENCODING UTF-8 REGEX "^### ${version_pattern}（")
if(NOT recorded)
  message(SEND_ERROR "${guide} has no changelog section ### ${K482_VERSION}（…）")
endif()
