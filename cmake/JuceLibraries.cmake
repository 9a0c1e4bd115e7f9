# JUCE's modules compiled once into static libraries: every target links these instead of
# compiling JUCE again.

set(TOLLOMAR_JUCE_DEFINITIONS
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_MODAL_LOOPS_PERMITTED=0
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1)

# Builds one static library of JUCE modules; extra arguments are further compile definitions.
function(tollomar_add_juce_library name)
    add_library(${name} STATIC "${PROJECT_SOURCE_DIR}/cmake/empty.cpp")
    target_link_libraries(${name}
        PRIVATE
            juce::juce_core
            juce::juce_events
            juce::juce_data_structures
            juce::juce_graphics
            juce::juce_gui_basics
            juce::juce_gui_extra
            juce::juce_audio_basics
            juce::juce_audio_processors
            juce::juce_dsp
        PUBLIC
            juce::juce_recommended_config_flags)
    target_compile_definitions(${name} PUBLIC ${TOLLOMAR_JUCE_DEFINITIONS} ${ARGN})
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    # ThreadSanitizer only understands the synchronisation it has seen compiled: JUCE's fifos,
    # locks, threads and message queue hand data to our code, so in a thread-sanitized build
    # JUCE is instrumented too, as it is with AddressSanitizer in a fuzzing build (the other
    # sanitizers leave JUCE's objects as in the normal build).
    if(TOLLOMAR_SANITIZE_JUCE_FLAGS)
        target_compile_options(${name} PRIVATE ${TOLLOMAR_SANITIZE_JUCE_FLAGS})
    endif()
    # Consumers see JUCE's module headers and the module configuration as if they linked the
    # modules themselves.
    target_include_directories(${name} SYSTEM INTERFACE $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${name} INTERFACE $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
    # System libraries the modules need at link time (X11 is loaded at run time by JUCE).
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(TOLLOMAR_SYSTEM_LIBS REQUIRED IMPORTED_TARGET freetype2 fontconfig libpng libjpeg zlib)
    target_link_libraries(${name} PUBLIC PkgConfig::TOLLOMAR_SYSTEM_LIBS ${CMAKE_DL_LIBS} pthread rt)
endfunction()

tollomar_add_juce_library(tollomar_juce)
