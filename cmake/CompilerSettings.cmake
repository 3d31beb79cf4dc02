# The language level and the flags that every target shares.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_C_STANDARD 99)
set(CMAKE_C_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

if(NOT CMAKE_BUILD_TYPE)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

# Results depend on single precision in a stated order and must agree between Linux and Windows.
add_compile_options(-ffp-contract=off)

if(VORA_SANITIZE)
    set(sanitizers -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)
    add_compile_options(${sanitizers} -O1 -g1 -fno-omit-frame-pointer)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(${sanitizers})
endif()

if(VORA_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link -O2)
endif()

if(WIN32)
    # The DLL and the programs need nothing but system DLLs.
    add_link_options(-static)
endif()

add_library(vora_warnings INTERFACE)
target_compile_options(vora_warnings INTERFACE -Wall -Wextra -Wpedantic
                       $<$<BOOL:${VORA_WARNINGS_AS_ERRORS}>:-Werror>)
