/*
 * Builds the five host ids of one side by putting "Left_" or "Right_" before each parameter name,
 * and keeps the side with them.
 */
#include "engine/DistortionEngineParameters.h"

namespace tollomar
{
DistortionEngineParameters::DistortionEngineParameters (const DistortionSide& sideToUse)
    : enable (makeParameterId ("Enable", sideToUse)),
      mix (makeParameterId ("Mix", sideToUse)),
      type (makeParameterId ("Type", sideToUse)),
      x (makeParameterId ("X", sideToUse)),
      y (makeParameterId ("Y", sideToUse)),
      side (sideToUse)
{
}

juce::Identifier DistortionEngineParameters::makeParameterId (const juce::String& suffix, const DistortionSide& side)
{
    // Any side other than Left gets "Right_". For example, side Right with "Type" gives
    // "Right_Type".
    const juce::String prefix = side == DistortionSide::Left ? "Left_" : "Right_";
    return juce::Identifier (prefix + suffix);
}
} // namespace tollomar
