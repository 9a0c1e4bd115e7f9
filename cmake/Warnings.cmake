# Warnings for our own code; JUCE's headers come in as system headers' equivalents and stay quiet.
add_library(tollomar_warnings INTERFACE)
target_compile_options(tollomar_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow=compatible-local -Wnon-virtual-dtor -Woverloaded-virtual
    -Wno-unused-parameter -Wno-missing-field-initializers)
