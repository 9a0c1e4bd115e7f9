# Sanitizer and fuzzing builds. The flags go on the plug-in's own code and its test and fuzz programs
# (through the tollomar_sanitizers interface target), not on JUCE's modules: their objects then stay
# the same as in the normal build (ccache reuses them), and the sanitizers still own every allocation
# and check every access our code makes. ThreadSanitizer is the exception: it reports races on any
# hand-over made through code it has not seen compiled (JUCE's fifos, locks and message queue), so
# with "thread" JUCE's modules are built with it too (TOLLOMAR_SANITIZE_JUCE_FLAGS). Fuzzing builds
# are the other: there JUCE gets AddressSanitizer, because our code calling into JUCE with a bad
# length (a malformed string, a short buffer) would otherwise show only much later, as a corrupted
# heap far from the fault; they are built with clang and share no objects with the normal build.

add_library(tollomar_sanitizers INTERFACE)

set(_tollomar_sanitizers ${TOLLOMAR_SANITIZE})

if(TOLLOMAR_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "TOLLOMAR_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang)")
    endif()
    list(APPEND _tollomar_sanitizers address)
    # Coverage instrumentation in our code; only the fuzz programs link libFuzzer's main.
    target_compile_options(tollomar_sanitizers INTERFACE -fsanitize=fuzzer-no-link)
endif()

list(REMOVE_DUPLICATES _tollomar_sanitizers)

set(TOLLOMAR_SANITIZE_JUCE_FLAGS)
if("thread" IN_LIST _tollomar_sanitizers)
    set(TOLLOMAR_SANITIZE_JUCE_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
elseif(TOLLOMAR_FUZZ)
    set(TOLLOMAR_SANITIZE_JUCE_FLAGS -fsanitize=address -fno-omit-frame-pointer)
endif()

if(_tollomar_sanitizers)
    list(JOIN _tollomar_sanitizers "," _tollomar_sanitizer_list)
    target_compile_options(tollomar_sanitizers INTERFACE -fsanitize=${_tollomar_sanitizer_list} -fno-omit-frame-pointer)
    target_link_options(tollomar_sanitizers INTERFACE -fsanitize=${_tollomar_sanitizer_list})

    if("undefined" IN_LIST _tollomar_sanitizers)
        # Undefined behaviour stops the program, so a test run cannot pass over it.
        target_compile_options(tollomar_sanitizers INTERFACE -fno-sanitize-recover=undefined)
    endif()

    message(STATUS "Tollomar: sanitizers ${_tollomar_sanitizer_list}")
endif()
