# Settings shared by the main build and the fuzz build: the language level and the warnings.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()

# Off for everyday builds, so that a newer compiler's new warning never stops one; scripts/test
# (and with it CI) turns it on, so that no warning gets in.
option(BORVEL_WERROR "Treat compiler warnings as errors" OFF)

# Warnings are set per target, never through global flags.
function(borvel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(BORVEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
