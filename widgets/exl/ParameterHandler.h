#pragma once

#include "widgets/exl/IParameterGesture.h"

namespace exl
{
/** The widgets' write path to one parameter, with counted change gestures.

    Only the first of nested beginGesture calls and the last endGesture reach the host. Without a
    parameter every operation is inert: gestures only count, reads give 0 (or the 0..1 range).
    Message thread only; the parameter must outlive the handler.
*/
class ParameterHandler : public IParameterGesture
{
public:
    /** Works on the given parameter, which may be null. */
    explicit ParameterHandler (juce::RangedAudioParameter* parameterToChange) noexcept;

    void beginGesture() override;
    juce::NormalisableRange<float> getRange() override;
    void setNormalised (float normalisedValue) override;
    void setValue (float plainValue) override;
    float getNormalised() override;
    float getValue() override;
    void resetToDefault() override;
    void endGesture() override;

    /** The parameter this handler changes (may be null). */
    juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }

    /** Number of begun and not yet ended gestures. */
    int getGestureCount() const noexcept { return gestureCount; }

private:
    int gestureCount = 0;
    juce::RangedAudioParameter* parameter = nullptr;
};
} // namespace exl
