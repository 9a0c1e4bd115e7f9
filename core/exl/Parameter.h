#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace exl
{

/** A host- or engine-side parameter: a normalised value with a range, text conversions and the
    callback through which a changed value reaches the DSP once per block.

    The normalised value is stored exactly as set (hosts may restore values outside 0..1); it is
    limited only where the range converts it. It is written by the host's or the editor's thread and
    read by the audio thread, so it lives in a relaxed atomic.
*/
class Parameter : public juce::RangedAudioParameter
{
public:
    using StringFromValue = std::function<juce::String (const Parameter&, float)>;
    using ValueFromString = std::function<float (const Parameter&, const juce::String&)>;
    using OnChange = std::function<void (float)>;

    /** Creates a parameter; plainDefault is a plain value in range, stored normalised and limited. */
    Parameter (const juce::Identifier& id,
               const juce::String& name,
               const juce::String& thirdText,
               const juce::String& label,
               juce::NormalisableRange<float> range,
               float plainDefault,
               StringFromValue stringFromValue,
               ValueFromString valueFromString,
               OnChange onChange,
               int versionHint);

    ~Parameter() override;

    /** The parameter id, as the registry keys it. */
    const juce::Identifier& getId() const noexcept { return id; }

    /** The text given at construction that no operation reads. */
    const juce::String& getThirdText() const noexcept { return thirdText; }

    /** The plain value the callback receives for a normalised value: limited to 0..1, mapped
        through the range, not snapped. */
    float toPlainValue (float normalisedValue) const noexcept;

    /** Calls the callback with the plain value of the current value when it changed since the last
        dispatch; a non-finite value is never dispatched (the last dispatched value stays). */
    void dispatchIfChanged();

    /** The value at the last dispatch; -1 before the first one. */
    float getLastDispatchedValue() const noexcept { return lastDispatched; }

    /** The callback bound at declaration, possibly empty. */
    const OnChange& getOnChange() const noexcept { return onChange; }

    //==============================================================================
    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override;

private:
    juce::Identifier id;
    juce::String thirdText;
    juce::NormalisableRange<float> range;
    float defaultValue;
    std::atomic<float> value;
    float lastDispatched = -1.0f;
    StringFromValue stringFromValue;
    ValueFromString valueFromString;
    OnChange onChange;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Parameter)
};

} // namespace exl
