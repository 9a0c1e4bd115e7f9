#pragma once

#include "core/exl/PluginProcessor.h"
#include "engine/TollomarAudioProcessor.h"

#include <atomic>
#include <memory>

/** The processor the plug-in wrappers create and drive. It runs the whole signal path of
    TollomarAudioProcessor in double precision, dispatches parameter changes once per block and
    records the last MIDI note-on for key tracking and the editor.
*/
class TollomarPluginProcessor : public exl::PluginProcessor
{
public:
    /** The note the band tracks and the editor shows before any note-on arrives. */
    static constexpr int initialMidiNote = 84;

    TollomarPluginProcessor();
    ~TollomarPluginProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    bool supportsDoublePrecisionProcessing() const override;
    bool acceptsMidi() const override;
    void reset() override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;

    juce::AudioBuffer<double> scratchBuffer;
    std::unique_ptr<TollomarAudioProcessor> audioProcessor;
    std::atomic<int> lastMidiNote { initialMidiNote };

private:
    /** The signal path for one block of at most the prepared length; only MIDI events whose sample
        position lies in [firstMidiSample, endMidiSample) belong to it. */
    void processChunk (juce::AudioBuffer<double>& chunk, const juce::MidiBuffer& midi, int firstMidiSample, int endMidiSample);

    /** Runs processChunk over a block of any length in pieces of at most the prepared length. */
    void processInChunks (juce::AudioBuffer<double>& buffer, const juce::MidiBuffer& midi);

    int preparedChannels = 0;
    int preparedBlockSize = 0;
    mutable std::atomic<juce::AudioProcessorParameter*> bypassParameter { nullptr };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TollomarPluginProcessor)
};
