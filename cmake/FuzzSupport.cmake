# Checks that the compiler can build libFuzzer targets: clang with the
# fuzzer runtime (Debian: clang and libclang-rt-<version>-dev).
include(CheckCXXSourceCompiles)

function(velkaro_require_fuzzer)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VELKARO_FUZZ needs clang (configure with CC=clang CXX=clang++); "
                        "the compiler is ${CMAKE_CXX_COMPILER_ID}")
  endif()
  set(CMAKE_REQUIRED_FLAGS "-fsanitize=fuzzer")
  set(CMAKE_REQUIRED_LINK_OPTIONS "-fsanitize=fuzzer")
  check_cxx_source_compiles([[
    #include <cstddef>
    #include <cstdint>
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }
  ]] VELKARO_HAVE_LIBFUZZER)
  if(NOT VELKARO_HAVE_LIBFUZZER)
    string(REGEX MATCH "^[0-9]+" major "${CMAKE_CXX_COMPILER_VERSION}")
    message(FATAL_ERROR "VELKARO_FUZZ: ${CMAKE_CXX_COMPILER} cannot link -fsanitize=fuzzer "
                        "(on Debian install libclang-rt-${major}-dev)")
  endif()
endfunction()
