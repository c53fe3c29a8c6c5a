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
