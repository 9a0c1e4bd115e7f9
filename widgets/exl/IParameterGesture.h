#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace exl
{
/** A widget's write access to one parameter: counted change gestures and the value in normalised
    (0..1) or plain units. Callers begin a gesture, read and write, then end it.
*/
class IParameterGesture
{
public:
    virtual ~IParameterGesture() = default;

    /** Opens a change gesture; nested gestures reach the host as one. */
    virtual void beginGesture() = 0;

    /** The parameter's range of plain values. */
    virtual juce::NormalisableRange<float> getRange() = 0;

    /** Sets the normalised value (0..1, passed on unclamped) and notifies the host. */
    virtual void setNormalised (float normalisedValue) = 0;

    /** Sets the value in plain units, limited to the range, and notifies the host. */
    virtual void setValue (float plainValue) = 0;

    /** The normalised value (0..1). */
    virtual float getNormalised() = 0;

    /** The value in plain units. */
    virtual float getValue() = 0;

    /** Sets the parameter's default value; opens no gesture of its own. */
    virtual void resetToDefault() = 0;

    /** Closes a change gesture; the last of nested ends reaches the host. */
    virtual void endGesture() = 0;
};
} // namespace exl
