# SPDX-License-Identifier: GPL-3.0-or-later
# Every compiler setting the project shares lives in this one interface
# target; each library and program links it.
add_library(quillo_options INTERFACE)
target_compile_features(quillo_options INTERFACE cxx_std_20)
target_compile_definitions(quillo_options INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_CONTEXTLESS_CONNECT
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_KEYWORDS
  QUILLO_VERSION="${PROJECT_VERSION}")
target_compile_options(quillo_options INTERFACE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
# File names in the debug information and in __FILE__ relative to the checkout.
target_compile_options(quillo_options INTERFACE -ffile-prefix-map=${CMAKE_SOURCE_DIR}=.)
# LLVM's linker where it is installed: it links a test several times faster
# than the system's default.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld QUILLO_LINKER_LLD)
if(QUILLO_LINKER_LLD)
  target_link_options(quillo_options INTERFACE -fuse-ld=lld)
endif()
if(QUILLO_WERROR)
  target_compile_options(quillo_options INTERFACE -Werror)
endif()

if(QUILLO_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_compile_options(quillo_options INTERFACE ${_san})
  target_link_options(quillo_options INTERFACE ${_san})
endif()
if(QUILLO_TSAN)
  if(QUILLO_SANITIZE)
    message(FATAL_ERROR "ThreadSanitizer and AddressSanitizer do not build together")
  endif()
  # A test that only starts the programs under test (the LAN tests) sets
  # QUILLO_NO_TSAN and is built without it: the races to find are in the
  # programs, and ThreadSanitizer 14 breaks in a child that Qt starts with
  # clone().
  set(_tsan $<$<NOT:$<BOOL:$<TARGET_PROPERTY:QUILLO_NO_TSAN>>>:-fsanitize=thread> -fno-omit-frame-pointer)
  target_compile_options(quillo_options INTERFACE ${_tsan})
  target_link_options(quillo_options INTERFACE ${_tsan})
endif()
if(QUILLO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QUILLO_FUZZ needs clang (libFuzzer)")
  endif()
  # Coverage for everything the fuzzers reach; the fuzz targets add the
  # libFuzzer driver themselves.
  target_compile_options(quillo_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
