#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace exl
{
/** The widgets' read path: every 16 ms copies each watched parameter's normalised value into
    one "ParameterValuesModel" tree, one double property per parameter id, written only when the
    value changed since the last write.

    The owner adds the parameters and starts the timer (startTimer (timerIntervalMs)); until the
    first tick the tree has no properties. Message thread only.
*/
class ParameterValuesModel : public juce::Timer
{
public:
    /** Interval at which the tree follows the parameters, in ms. */
    static constexpr int timerIntervalMs = 16;

    ParameterValuesModel();
    ~ParameterValuesModel() override;

    /** Watches a parameter; the next tick writes its value whatever it is. */
    void addParameter (juce::RangedAudioParameter* parameter);

    /** A new handle on the "ParameterValuesModel" tree. */
    juce::ValueTree getTree() const { return tree; }

    /** One tick: writes every watched parameter whose value changed since its last write.
        Exposed so that an owner can bring the tree up to date at once.
    */
    void timerCallback() override;

private:
    struct Entry
    {
        juce::RangedAudioParameter* parameter;
        float lastValue;
    };

    // No normalised value takes this, so the first tick writes every parameter.
    static constexpr float neverWrittenValue = -1.0f;

    std::vector<Entry> entries;
    juce::ValueTree tree;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterValuesModel)
};
} // namespace exl
