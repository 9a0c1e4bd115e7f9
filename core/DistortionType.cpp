/*
 * Defines the enumerator names and the display names derived from them at static initialisation by
 * replacing each underscore with a space.
 */
#include "core/DistortionType.h"

namespace tollomar
{
const char* const distortionTypeEnumeratorNames[numDistortionTypes] = {
    "Harsh", "Clip", "Fold", "Sample_and_Hold", "Decay", "Warble", "Crush", "Foil", "Drive", "Flutter",
    "Smash", "Chaos", "Tune", "Chip", "Spin", "Muffler", "Math", "Fuzz_Drive", "Crust", "Thunk"
};

namespace
{
juce::StringArray makeDisplayNames()
{
    juce::StringArray names;

    // Order follows the enumerator array, so the index equals the DistortionType value; for
    // example "Fuzz_Drive" becomes "Fuzz Drive".
    for (auto* enumeratorName : distortionTypeEnumeratorNames)
        names.add (juce::String (enumeratorName).replaceCharacter ('_', ' '));

    return names;
}
} // namespace

const juce::StringArray distortionTypeNames = makeDisplayNames();
} // namespace tollomar
