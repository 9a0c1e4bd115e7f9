# Warnings for our own code; JUCE's headers come in as system headers and stay quiet.
add_library(tollomar_warnings INTERFACE)
target_compile_options(tollomar_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual
    -Wno-unused-parameter -Wno-missing-field-initializers
    # gcc's plain -Wshadow fires on every constructor parameter named like a JUCE base member.
    $<$<CXX_COMPILER_ID:GNU>:-Wshadow=compatible-local>
    $<$<CXX_COMPILER_ID:Clang>:-Wshadow-uncaptured-local>)
