#include "core/TollomarPluginProcessor.h"

#include "editor/TollomarPluginEditor.h"

#include "core/exl/ParameterCreationHandler.h"

#include <limits>

namespace
{
constexpr juce::uint8 noteOnStatus = 0x90;
constexpr juce::uint8 statusTypeMask = 0xf0;

/** The note number of a note-on message (any velocity), or -1 for any other or a truncated one. */
int noteOnNumber (const juce::MidiMessageMetadata& event) noexcept
{
    if (event.numBytes < 2 || (event.data[0] & statusTypeMask) != noteOnStatus)
        return -1;

    return event.data[1];
}

/** A view of channels and samples of a buffer: no copy, no allocation (up to 32 channels). */
juce::AudioBuffer<double> makeView (juce::AudioBuffer<double>& buffer, int numChannels, int startSample, int numSamples)
{
    return { buffer.getArrayOfWritePointers(), numChannels, startSample, numSamples };
}
} // namespace

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto processor = std::make_unique<TollomarPluginProcessor>();

    exl::ParameterDirector director;
    processor->audioProcessor = std::make_unique<TollomarAudioProcessor> (director);

    exl::ParameterCreationHandler creationHandler (*processor);
    creationHandler.createAll (director);

    return processor.release();
}

//==============================================================================
TollomarPluginProcessor::TollomarPluginProcessor() = default;

TollomarPluginProcessor::~TollomarPluginProcessor()
{
    // The DSP object goes before the parameters whose callbacks point into it.
    audioProcessor.reset();
}

const juce::String TollomarPluginProcessor::getName() const { return "Tollomar"; }

void TollomarPluginProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const auto numChannels = juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels());
    const juce::dsp::ProcessSpec spec { sampleRate,
                                        static_cast<juce::uint32> (juce::jmax (1, samplesPerBlock)),
                                        static_cast<juce::uint32> (numChannels) };

    preparedChannels = numChannels;
    preparedBlockSize = juce::jmax (1, samplesPerBlock);

    scratchBuffer.setSize (numChannels, preparedBlockSize);

    auto& dsp = *audioProcessor;
    dsp.preGain.prepare (spec);
    dsp.leftEngine.prepare (spec);
    dsp.rightEngine.prepare (spec);
    dsp.bandSplitter.prepare (sampleRate, preparedBlockSize, numChannels);
    dsp.globalMixer.prepare (spec);
    dsp.postGain.prepare (spec);

    for (auto& sampleBuffer : dsp.sampleBuffers)
        sampleBuffer.prepare (sampleRate);

    setLatencySamples (0);
}

void TollomarPluginProcessor::releaseResources() {}

void TollomarPluginProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    processInChunks (buffer, midi);
}

void TollomarPluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numChannels = juce::jmin (buffer.getNumChannels(), scratchBuffer.getNumChannels());
    const auto numSamples = buffer.getNumSamples();

    // The scratch buffer only ever shrinks here (to fewer channels); longer host blocks go through
    // it in pieces of its prepared length instead of reallocating on the audio thread.
    const auto chunkLength = juce::jmax (1, preparedBlockSize);

    for (int start = 0; start < numSamples || start == 0; start += chunkLength)
    {
        const auto length = juce::jmin (chunkLength, numSamples - start);
        // Not keeping the content: JUCE reallocates to keep it whenever a block is longer than
        // the previous one, and every channel used is overwritten just below anyway.
        scratchBuffer.setSize (numChannels, length, false, false, true);

        for (int channel = 0; channel < numChannels; ++channel)
        {
            const auto* source = buffer.getReadPointer (channel, start);
            auto* destination = scratchBuffer.getWritePointer (channel);

            for (int i = 0; i < length; ++i)
                destination[i] = static_cast<double> (source[i]);
        }

        const auto firstMidi = start == 0 ? std::numeric_limits<int>::min() : start;
        const auto endMidi = start + length >= numSamples ? std::numeric_limits<int>::max() : start + length;
        processChunk (scratchBuffer, midi, firstMidi, endMidi);

        for (int channel = 0; channel < numChannels; ++channel)
        {
            const auto* source = scratchBuffer.getReadPointer (channel);
            auto* destination = buffer.getWritePointer (channel, start);

            for (int i = 0; i < length; ++i)
                destination[i] = static_cast<float> (source[i]);
        }

        if (length <= 0)
            break;
    }
}

void TollomarPluginProcessor::processInChunks (juce::AudioBuffer<double>& buffer, const juce::MidiBuffer& midi)
{
    // Channels beyond those prepared pass through untouched.
    const auto numChannels = juce::jmin (buffer.getNumChannels(), preparedChannels);
    const auto numSamples = buffer.getNumSamples();
    const auto chunkLength = juce::jmax (1, preparedBlockSize);

    for (int start = 0; start < numSamples || start == 0; start += chunkLength)
    {
        const auto length = juce::jmax (0, juce::jmin (chunkLength, numSamples - start));
        auto chunk = makeView (buffer, numChannels, start, length);

        const auto firstMidi = start == 0 ? std::numeric_limits<int>::min() : start;
        const auto endMidi = start + length >= numSamples ? std::numeric_limits<int>::max() : start + length;
        processChunk (chunk, midi, firstMidi, endMidi);

        if (length <= 0)
            break;
    }
}

void TollomarPluginProcessor::processChunk (juce::AudioBuffer<double>& buffer,
                                            const juce::MidiBuffer& midi,
                                            int firstMidiSample,
                                            int endMidiSample)
{
    auto& dsp = *audioProcessor;

    dispatchParameterChanges();

    auto lastNoteInChunk = -1;

    for (const auto event : midi)
    {
        if (event.samplePosition < firstMidiSample || event.samplePosition >= endMidiSample)
            continue;

        if (const auto note = noteOnNumber (event); note >= 0)
        {
            lastMidiNote.exchange (note);
            lastNoteInChunk = note;
        }
    }

    if (dsp.bypass || buffer.getNumChannels() == 0 || buffer.getNumSamples() == 0)
        return;

    // The engines' cut sources are read here, before this block's note-ons move the band.
    for (auto* engine : { &dsp.leftEngine, &dsp.rightEngine })
    {
        engine->setCutoffLow (dsp.bandSplitter.getCurrentLowCut());
        engine->setCutoffHigh (dsp.bandSplitter.getCurrentHighCut());
    }

    dsp.sampleBuffers[0].append (buffer.getReadPointer (0), buffer.getNumSamples());

    juce::dsp::AudioBlock<double> block (buffer);
    dsp.preGain.process (juce::dsp::ProcessContextReplacing<double> (block));
    dsp.globalMixer.pushDrySamples (block);

    if (lastNoteInChunk >= 0)
        dsp.bandSplitterController.getTrackingController().setNote (lastNoteInChunk);

    dsp.bandSplitter.process (buffer);

    auto& middleBand = dsp.bandSplitter.getMiddleBand();
    juce::dsp::AudioBlock<double> middleBlock (middleBand);
    dsp.preGain.process (juce::dsp::ProcessContextReplacing<double> (middleBlock));
    dsp.sampleBuffers[1].append (middleBand.getReadPointer (0), middleBand.getNumSamples());

    dsp.leftEngine.process (middleBand);
    dsp.rightEngine.process (middleBand);

    dsp.postGain.process (juce::dsp::ProcessContextReplacing<double> (middleBlock));
    dsp.sampleBuffers[2].append (middleBand.getReadPointer (0), middleBand.getNumSamples());

    dsp.bandSplitter.recombine (buffer, dsp.solo);
    dsp.globalMixer.mixWetSamples (block);
}

bool TollomarPluginProcessor::supportsDoublePrecisionProcessing() const { return true; }

bool TollomarPluginProcessor::acceptsMidi() const { return true; }

void TollomarPluginProcessor::reset()
{
    // A host reset (transport jump, start of an offline render) should not ring the previous
    // material out of the oversamplers' filters; every other state is kept.
    if (audioProcessor != nullptr)
    {
        audioProcessor->leftEngine.resetOversampling();
        audioProcessor->rightEngine.resetOversampling();
    }
}

juce::AudioProcessorParameter* TollomarPluginProcessor::getBypassParameter() const
{
    // Wrappers ask for this on the audio thread, every block: the lookup by id (a string and the
    // identifier pool's lock) runs only until the parameter exists, and the answer is kept.
    if (auto* known = bypassParameter.load (std::memory_order_acquire))
        return known;

    auto* found = getParameter (juce::String ("Bypass"));
    bypassParameter.store (found, std::memory_order_release);
    return found;
}

juce::AudioProcessorEditor* TollomarPluginProcessor::createEditor()
{
    return new TollomarPluginEditor (*this);
}
