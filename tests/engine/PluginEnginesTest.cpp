/*
 * Runs the whole plug-in at 48 kHz in stereo with the right engine switched on, through every
 * distortion type on both sides. One test sets random X, Y, mix and gain values each block and
 * requires finite output. The other switches types and block lengths and requires processBlock to
 * allocate nothing. PreparedPlugin holds the shared setup and a running sample position, so blocks
 * continue one signal.
 */
#include "core/DistortionType.h"
#include "tests/support/AllocationCounter.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// Linear search by parameter ID. It throws std::runtime_error when no parameter has that ID, so a
// renamed parameter fails the test loudly.
juce::AudioProcessorParameter& parameter (juce::AudioProcessor& processor, const juce::String& id)
{
    for (auto* candidate : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (candidate); withId != nullptr && withId->getParameterID() == id)
            return *candidate;

    throw std::runtime_error ("no parameter " + id.toStdString());
}

// Spreads type indices evenly over 0 to 1: index 0 gives 0 and the last index gives 1.
float typeValue (int type) { return (float) type / (float) (tollomar::numDistortionTypes - 1); }

/** The whole plug-in, prepared for stereo at 48 kHz, with both engines on. */
struct PreparedPlugin
{
    PreparedPlugin()
    {
        // Two inputs and two outputs are set before preparing, matching the stereo buffers the
        // tests pass.
        plugin->setPlayConfigDetails (2, 2, sampleRate, blockSize);
        plugin->prepareToPlay (sampleRate, blockSize);
        parameter (*plugin, "Right_Enable").setValue (1.0f);
    }

    void fill (juce::AudioBuffer<float>& buffer)
    {
        // position carries over between calls, so consecutive blocks continue the sines instead of
        // restarting them.
        for (int i = 0; i < buffer.getNumSamples(); ++i, ++position)
        {
            const auto value = (float) (0.7 * std::sin (position * 0.031) + 0.2 * std::sin (position * 0.41));
            buffer.setSample (0, i, value);
            // The right channel is the inverted left, so the two engines get different input.
            buffer.setSample (1, i, -value);
        }
    }

    std::unique_ptr<juce::AudioProcessor> plugin { createPluginFilter() };
    juce::MidiBuffer midi;
    int64_t position = 0;
};

TEST (PluginEngines, EveryTypeOnBothSidesStaysFiniteUnderRandomParameterChanges)
{
    PreparedPlugin prepared;
    auto& plugin = *prepared.plugin;
    juce::Random random (1234);
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (int type = 0; type < tollomar::numDistortionTypes; ++type)
    {
        parameter (plugin, "Left_Type").setValue (typeValue (type));
        // The offset of 5 pairs each left type with another type, wrapping past the end of the
        // list.
        parameter (plugin, "Right_Type").setValue (typeValue ((type + 5) % tollomar::numDistortionTypes));

        for (int block = 0; block < 6; ++block)
        {
            for (const auto* id : { "Left_X", "Left_Y", "Right_X", "Right_Y", "Left_Mix", "Right_Mix", "PreGain", "PostGain" })
                parameter (plugin, id).setValue (random.nextFloat());

            prepared.fill (buffer);
            plugin.processBlock (buffer, prepared.midi);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i))) << tollomar::distortionTypeNames[type] << " block " << block;
        }
    }
}

TEST (PluginEngines, AllocateNothingPerBlockAcrossTypeChanges)
{
    PreparedPlugin prepared;
    auto& plugin = *prepared.plugin;
    juce::AudioBuffer<float> buffer;
    buffer.setSize (2, blockSize); // the capacity that later shrinking compares with

    for (int step = 0; step < 2 * tollomar::numDistortionTypes; ++step)
    {
        parameter (plugin, "Left_Type").setValue (typeValue (step % tollomar::numDistortionTypes));
        // Multiplying by 7 gives the right side a different type sequence from the left.
        parameter (plugin, "Right_Type").setValue (typeValue ((step * 7) % tollomar::numDistortionTypes));
        // Lengths stay between 1 and blockSize: step 0 gives 1, step 1 gives 38, and step 7 gives
        // 1 + 259 % 256 = 4.
        const auto length = 1 + (step * 37) % blockSize;
        // The last argument, avoidReallocating, keeps the existing storage, so shrinking the
        // buffer does not itself allocate.
        buffer.setSize (2, length, false, false, true);
        prepared.fill (buffer);

        // The counter starts after the parameter changes and the filling, so only processBlock is
        // measured.
        tollomar::testing::ScopedAllocationCounter counter;
        plugin.processBlock (buffer, prepared.midi);
        ASSERT_EQ (counter.getCount(), 0) << "step " << step << ", " << length << " samples";
    }
}
} // namespace
