# Checked builds.
#
#   KESTREL_SANITIZE=address,undefined   AddressSanitizer with UBSan
#   KESTREL_SANITIZE=thread              ThreadSanitizer
#   KESTREL_WERROR=ON                     warnings are errors
#   KESTREL_FUZZ=ON                       libFuzzer targets (clang), fuzz/
#
# A sanitized build goes into a folder of its own (make check-asan,
# make check-tsan): its objects never mix with those of the plain build.
# The runtime options and suppressions are in the Makefile and
# tests/sanitizers/.
set(KESTREL_SANITIZE "" CACHE STRING "Sanitizers to build with: address,undefined or thread (empty: none)")
option(KESTREL_WERROR "Treat compiler warnings as errors" OFF)

if(KESTREL_WERROR)
  if(MSVC)
    add_compile_options(/WX)
  else()
    add_compile_options(-Werror)
  endif()
endif()

if(KESTREL_SANITIZE)
  if(MSVC)
    message(FATAL_ERROR "KESTREL_SANITIZE needs GCC or Clang")
  endif()
  string(REPLACE " " "" kestrel_sanitize "${KESTREL_SANITIZE}")
  if(kestrel_sanitize MATCHES "thread" AND kestrel_sanitize MATCHES "address")
    message(FATAL_ERROR "ThreadSanitizer and AddressSanitizer cannot be combined")
  endif()
  set(kestrel_sanitize_flags -fsanitize=${kestrel_sanitize} -fno-omit-frame-pointer)
  if(kestrel_sanitize MATCHES "undefined")
    # Undefined behaviour fails the test that caused it instead of scrolling by.
    list(APPEND kestrel_sanitize_flags -fno-sanitize-recover=undefined)
  endif()
  add_compile_options(${kestrel_sanitize_flags})
  add_link_options(-fsanitize=${kestrel_sanitize})
  message(STATUS "Sanitizers: ${kestrel_sanitize}")
endif()

option(KESTREL_FUZZ "Build the libFuzzer targets of fuzz/ (clang only)" OFF)
if(KESTREL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KESTREL_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
  endif()
  # Every object carries the coverage the fuzzer steers by; only the
  # targets link the fuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
