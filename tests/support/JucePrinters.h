#pragma once

// Lets GoogleTest print JUCE values in failure messages instead of their addresses.
#include <juce_core/juce_core.h>

#include <ostream>

namespace juce
{
inline void PrintTo (const String& text, std::ostream* stream) { *stream << '"' << text.toStdString() << '"'; }
inline void PrintTo (const Identifier& id, std::ostream* stream) { *stream << id.toString().toStdString(); }
} // namespace juce
