#pragma once

#include <juce_core/juce_core.h>

namespace tollomar
{
/** The distortion types of an engine; the value indexes the embedded configurations and the
    host's Type choices. */
enum class DistortionType : int
{
    Harsh = 0,
    Clip,
    Fold,
    Sample_and_Hold,
    Decay,
    Warble,
    Crush,
    Foil,
    Drive,
    Flutter,
    Smash,
    Chaos,
    Tune,
    Chip,
    Spin,
    Muffler,
    Math,
    Fuzz_Drive,
    Crust,
    Thunk
};

/** Number of distortion types. */
constexpr int numDistortionTypes = 20;

/** The enumerators' names, in value order ("Sample_and_Hold"); they name the embedded
    configurations ("<name>_xml"). */
extern const char* const distortionTypeEnumeratorNames[numDistortionTypes];

/** The display names, in value order: the enumerator names with every "_" shown as a space.
    Built when the library is loaded. */
extern const juce::StringArray distortionTypeNames;
} // namespace tollomar
