# -DVORN_FUZZ=ON: the fuzzing build of tests/fuzz. Everything is compiled
# with AddressSanitizer and UndefinedBehaviorSanitizer (every report ends
# the run) and with libFuzzer's coverage; clang only. Off by default.
option(VORN_FUZZ "Build the libFuzzer programs of tests/fuzz (clang)" OFF)
if(VORN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VORN_FUZZ needs clang: -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_C_COMPILER=clang-14")
  endif()
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fsanitize=fuzzer-no-link
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()
