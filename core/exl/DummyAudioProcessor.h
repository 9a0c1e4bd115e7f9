#pragma once

#include "core/exl/PluginProcessor.h"

namespace exl
{

/** A processor that processes nothing: the container of a parameter set that no host sees. */
class DummyAudioProcessor : public PluginProcessor
{
public:
    DummyAudioProcessor();
    ~DummyAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    juce::AudioProcessorEditor* createEditor() override;
};

} // namespace exl
