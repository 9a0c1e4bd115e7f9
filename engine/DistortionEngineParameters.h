#pragma once

#include "engine/DistortionSide.h"

#include <juce_core/juce_core.h>

namespace tollomar
{
/** The host parameter ids of one engine side ("Left_Enable" ... "Right_Y"). */
struct DistortionEngineParameters
{
    explicit DistortionEngineParameters (const DistortionSide& side);

    /** The id of one parameter of a side: "Left_" for side 0, "Right_" for any other, then the suffix. */
    static juce::Identifier makeParameterId (const juce::String& suffix, const DistortionSide& side);

    juce::Identifier enable;
    juce::Identifier mix;
    juce::Identifier type;
    juce::Identifier x;
    juce::Identifier y;
    DistortionSide side;
};
} // namespace tollomar
