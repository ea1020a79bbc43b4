# One place for compiler flags of our own targets.
function(vantaro_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # g++ 12 reports string concatenation at -O3 as overlapping memcpy (GCC bug 105329).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(VANTARO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Battle determinism: no fused multiply-add contraction, no fast-math, on every target.
add_compile_options(-ffp-contract=off -fno-fast-math)

if(VANTARO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VANTARO_SANITIZE_THREAD)
  if(VANTARO_SANITIZE)
    message(FATAL_ERROR "the thread sanitizer cannot be combined with the address sanitizer")
  endif()
  # g++ warns that the thread sanitizer does not model the fences Boost.Asio uses.
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer $<$<CXX_COMPILER_ID:GNU>:-Wno-tsan>)
  add_link_options(-fsanitize=thread)
endif()

# Coverage for libFuzzer on every target; only the fuzz targets link its driver. Clang 14 cannot emit
# coroutines with both the coverage and the function-type check ("Cannot represent a difference
# across sections"), so that one check stays off.
if(VANTARO_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link -fno-sanitize=function)
endif()
