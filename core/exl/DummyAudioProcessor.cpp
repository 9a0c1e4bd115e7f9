/*
 * Gives the processor that only holds parameters empty bodies: it names itself "Dummy", ignores
 * preparation and every block, and createEditor returns null.
 */
#include "core/exl/DummyAudioProcessor.h"

namespace exl
{

DummyAudioProcessor::DummyAudioProcessor() = default;
DummyAudioProcessor::~DummyAudioProcessor() = default;

const juce::String DummyAudioProcessor::getName() const { return "Dummy"; }
void DummyAudioProcessor::prepareToPlay (double, int) {}
void DummyAudioProcessor::releaseResources() {}
void DummyAudioProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) {}
void DummyAudioProcessor::processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) {}
juce::AudioProcessorEditor* DummyAudioProcessor::createEditor() { return nullptr; }

} // namespace exl
