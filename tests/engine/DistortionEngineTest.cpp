/*
 * Tests DistortionEngine as a whole: its parameter set, enabling, cutoff sources, dry/wet mix,
 * every distortion type, block sizes, channel counts, re-preparing and allocation-free processing.
 * It also tests DistortionEngineController, which maps one side's host parameters onto an engine.
 * Many checks compare against throughOversamplerAndLimiter, a reference built from JUCE's 2x
 * oversampler and a 0 dB limiter; the engine's output equals it when mix is 0. Long buffers go
 * through processInBlocks, which cuts them into prepared-sized views so engine state carries from
 * block to block. selectType both applies a type's preset and switches the node graph's chain.
 */
#include "core/DistortionType.h"
#include "core/exl/DummyAudioProcessor.h"
#include "core/exl/Parameter.h"
#include "core/exl/ParameterCreationHandler.h"
#include "core/exl/ParameterDirector.h"
#include "engine/DistortionEngine.h"
#include "engine/DistortionEngineController.h"
#include "engine/DistortionEngineParameters.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using tollomar::DistortionEngine;
using tollomar::DistortionType;
using tollomar::ModulationSource;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int numChannels = 2;

const juce::dsp::ProcessSpec stereoSpec { sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels };

/** A deterministic stereo signal rich enough to make every type audible. */
juce::AudioBuffer<double> makeInput (int numSamples, int channels = numChannels, int offset = 0)
{
    // Each channel gets 0.6 of a sine at 220 Hz plus 110 Hz per channel (220 or 330 Hz) and 0.2 of
    // a 3150 Hz sine, peaking at 0.8. offset continues the waveform, so consecutive blocks join
    // without a break.
    juce::AudioBuffer<double> buffer (channels, numSamples);

    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < numSamples; ++i)
        {
            const auto t = (double) (i + offset) / sampleRate;
            buffer.setSample (channel, i, 0.6 * std::sin (juce::MathConstants<double>::twoPi * (220.0 + 110.0 * channel) * t)
                                              + 0.2 * std::sin (juce::MathConstants<double>::twoPi * 3150.0 * t));
        }

    return buffer;
}

void selectType (DistortionEngine& engine, int type)
{
    // Both steps are needed: applyPreset loads the type's parameter values, and distortionType
    // selects which chain the graph runs.
    engine.configLoader->applyPreset (type);
    engine.nodeGraph->distortionType = type;
}

bool allFinite (const juce::AudioBuffer<double>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;

    return true;
}

bool identical (const juce::AudioBuffer<double>& a, const juce::AudioBuffer<double>& b)
{
    // Buffers of different sizes count as different. Otherwise values are compared with ==, so a
    // NaN never matches.
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        if (! std::equal (a.getReadPointer (channel), a.getReadPointer (channel) + a.getNumSamples(), b.getReadPointer (channel)))
            return false;

    return true;
}

/** The engine's path without its chain: 2x oversampler and 0 dB limiter only. */
juce::AudioBuffer<double> throughOversamplerAndLimiter (juce::AudioBuffer<double> buffer, int numBlocks)
{
    // One 2x stage, half-band polyphase IIR, highest quality and no integer latency. It is built
    // fresh for each call, so every reference starts from cleared filter state.
    juce::dsp::Oversampling<double> oversampling (numChannels, 1, juce::dsp::Oversampling<double>::filterHalfBandPolyphaseIIR, true, false);
    oversampling.initProcessing (blockSize);
    juce::dsp::Limiter<double> limiter;
    limiter.prepare (stereoSpec);
    // A threshold of 0 dB caps the output at full scale.
    limiter.setThreshold (0.0);

    for (int block = 0; block < numBlocks; ++block)
    {
        // Each blockSize piece is up- and down-sampled in place, as the engine receives it from
        // processInBlocks. buffer is a by-value copy, so the caller's input is untouched.
        auto audio = juce::dsp::AudioBlock<double> (buffer).getSubBlock ((size_t) (block * blockSize), (size_t) blockSize);
        oversampling.processSamplesUp (audio);
        oversampling.processSamplesDown (audio);
        limiter.process (juce::dsp::ProcessContextReplacing<double> (audio));
    }

    return buffer;
}

void processInBlocks (DistortionEngine& engine, juce::AudioBuffer<double>& buffer)
{
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        // The view shares the buffer's memory from start onwards, so the engine writes in place.
        // The last view is shorter when the length is not a multiple of blockSize.
        juce::AudioBuffer<double> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, std::min (blockSize, buffer.getNumSamples() - start));
        engine.process (view);
    }
}

//==============================================================================
TEST (DistortionEngineConstruction, HasItsOwnSetOf146InternalParametersSortedById)
{
    // Two engines show that ids are shared while the parameter objects belong to each engine.
    DistortionEngine left, right;
    const auto ids = left.parameterManager.getParameterIds();

    // 146 ids, checked by first, last and code-point order. 20 of them are modulated bases, and
    // there is no Bypass parameter.
    ASSERT_EQ (ids.size(), 146u);
    EXPECT_EQ (ids.front(), "BitcrushAmount_0");
    EXPECT_EQ (ids.back(), "ShaperType_1");
    EXPECT_TRUE (std::is_sorted (ids.begin(), ids.end(), [] (const juce::String& a, const juce::String& b) { return a.compare (b) < 0; }));
    EXPECT_EQ (left.parameterManager.getModulatedParameters().size(), 20u);
    EXPECT_EQ (left.parameterManager.getParameter ("Bypass"), nullptr);

    // Same ids, independent objects.
    EXPECT_EQ (right.parameterManager.getParameterIds(), ids);
    // A value set on left must not reach right.
    left.parameterManager.getParameter ("ShaperDrive_0")->setValue (0.9f);
    EXPECT_NE (right.parameterManager.getParameter ("ShaperDrive_0")->getValue(), 0.9f);
    EXPECT_EQ (left.nodeGraph->distortionType, 0);
}

//==============================================================================
class PreparedEngine : public ::testing::Test
{
protected:
    // Each test starts from an engine prepared with the 48 kHz, 256-sample stereo spec.
    void SetUp() override { engine.prepare (stereoSpec); }

    DistortionEngine engine;
};

TEST_F (PreparedEngine, WhenDisabledLeavesTheBufferUntouchedAndKeepsSourceChangesForLater)
{
    // While disabled, process must leave the samples bit-identical and the CutoffLow change
    // pending. The first enabled block then consumes it and clears changedSources.
    engine.enabled = false;
    engine.setCutoffLow (500.0f);
    auto buffer = makeInput (blockSize);
    const auto input = buffer;

    engine.process (buffer);

    EXPECT_TRUE (identical (buffer, input));
    EXPECT_NE (engine.changedSources & tollomar::toBit (ModulationSource::CutoffLow), 0u);

    engine.enabled = true;
    engine.process (buffer);
    EXPECT_EQ (engine.changedSources, 0u);
}

TEST_F (PreparedEngine, CutSettersMarkTheirSourceOnlyWhenTheFrequencyChanges)
{
    // 1000 Hz becomes a source value of about 0.4838, and only the two cutoff bits are set.
    engine.setCutoffLow (1000.0f);
    engine.setCutoffHigh (5000.0f);
    EXPECT_EQ (engine.changedSources, tollomar::toBit (ModulationSource::CutoffLow) | tollomar::toBit (ModulationSource::CutoffHigh));
    EXPECT_NEAR (engine.sources[tollomar::toIndex (ModulationSource::CutoffLow)], 0.4838, 1.0e-4);

    // After the bits are cleared, the same frequencies set no bit because nothing changed. A 1 Hz
    // move of the high cut then marks only its own bit.
    engine.changedSources = 0;
    engine.setCutoffLow (1000.0f);
    engine.setCutoffHigh (5000.0f);
    EXPECT_EQ (engine.changedSources, 0u);

    engine.setCutoffHigh (5001.0f);
    EXPECT_EQ (engine.changedSources, tollomar::toBit (ModulationSource::CutoffHigh));
}

TEST (DistortionEngineMix, ZeroLeavesOnlyTheOversamplerAndTheLimiter)
{
    for (int type = 0; type < tollomar::numDistortionTypes; ++type)
    {
        SCOPED_TRACE (tollomar::distortionTypeNames[type]);
        DistortionEngine engine;
        // Mix is set on the engine and on its dry/wet mixer before prepare, so even the first
        // block runs fully dry.
        engine.mix = 0.0f;
        engine.dryWetMixer.setWetMixProportion (0.0);
        engine.prepare (stereoSpec);
        selectType (engine, type);

        constexpr int numBlocks = 4;
        auto buffer = makeInput (numBlocks * blockSize);
        const auto expected = throughOversamplerAndLimiter (buffer, numBlocks);
        // For every type the output must equal the reference exactly, so at mix 0 the chain
        // contributes nothing.
        processInBlocks (engine, buffer);

        EXPECT_TRUE (identical (buffer, expected));
    }
}

TEST (DistortionEngineMix, TheSidesMixRunsFromTheDryPathAtZeroToTheChainAtOne)
{
    for (const auto mix : { 0.0f, 1.0f })
    {
        DistortionEngine engine;
        // The controller registers the Left side's parameters on the director, and createAll turns
        // them into processor parameters. Dispatching then delivers Left_Mix to the engine before
        // prepare.
        exl::ParameterDirector director;
        tollomar::DistortionEngineController controller (director, tollomar::DistortionSide::Left, engine);
        exl::DummyAudioProcessor processor;
        exl::ParameterCreationHandler (processor).createAll (director);
        processor.getParameter (juce::String ("Left_Mix"))->setValue (mix);
        processor.dispatchParameterChanges();
        engine.prepare (stereoSpec);

        constexpr int numBlocks = 4;
        auto buffer = makeInput (numBlocks * blockSize);
        const auto dryPath = throughOversamplerAndLimiter (buffer, numBlocks);
        processInBlocks (engine, buffer);

        if (mix == 0.0f)
        {
            EXPECT_TRUE (identical (buffer, dryPath)) << "Mix 0 is the dry path";
            continue;
        }

        // At mix 1 the output must differ from the dry path by more than 0.1 somewhere, far above
        // any rounding.
        double difference = 0.0;
        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                difference = std::max (difference, std::abs (buffer.getSample (channel, i) - dryPath.getSample (channel, i)));
        EXPECT_GT (difference, 0.1) << "Mix 1 is the chain";
    }
}

class EveryType : public ::testing::TestWithParam<int>
{
};

TEST_P (EveryType, ProducesFiniteOutputThatDiffersFromTheDryPath)
{
    constexpr int numBlocks = 8;
    DistortionEngine engine;
    engine.prepare (stereoSpec);
    selectType (engine, GetParam());
    // X and Y are written directly and their bits set, so the first block applies 0.5 to both.
    engine.sources[tollomar::toIndex (ModulationSource::ParamX)] = 0.5;
    engine.sources[tollomar::toIndex (ModulationSource::ParamY)] = 0.5;
    engine.changedSources = tollomar::toBit (ModulationSource::ParamX) | tollomar::toBit (ModulationSource::ParamY);

    auto buffer = makeInput (numBlocks * blockSize);
    const auto dryPath = throughOversamplerAndLimiter (buffer, numBlocks);
    processInBlocks (engine, buffer);

    // The output must be finite and differ from the reference by more than 1e-3 somewhere, so each
    // type audibly changes the sound.
    EXPECT_TRUE (allFinite (buffer));
    double difference = 0.0;

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            difference = std::max (difference, std::abs (buffer.getSample (channel, i) - dryPath.getSample (channel, i)));

    EXPECT_GT (difference, 1.0e-3);
}

TEST_P (EveryType, RunsItsChainOnEveryChannelWithNodesOfItsOwn)
{
    // Both channels carry the same signal and noise is off, so any difference between them comes
    // from a channel that skipped its chain or shared another channel's node memories.
    constexpr int numBlocks = 8;
    DistortionEngine engine;
    engine.prepare (stereoSpec);
    selectType (engine, GetParam());
    // Every id starting with NoiseLevel is touched: the base itself is set to 0 and its depths to
    // 0.5.
    for (const auto& id : engine.parameterManager.getParameterIds())
        if (id.startsWith ("NoiseLevel"))
            engine.parameterManager.getParameter (id)->setValue (id == "NoiseLevel" ? 0.0f : 0.5f); // depths at 0

    // One channel is rendered, then resized to two with channel 0 kept, and copied into channel 1.
    auto buffer = makeInput (numBlocks * blockSize, 1);
    buffer.setSize (numChannels, buffer.getNumSamples(), true);
    buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());
    const auto dryPath = throughOversamplerAndLimiter (buffer, numBlocks);
    processInBlocks (engine, buffer);

    // The two channels must match sample for sample.
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        ASSERT_EQ (buffer.getSample (1, i), buffer.getSample (0, i)) << "sample " << i;

    // Channel 1 alone must also move away from the reference, or it never ran a chain.
    double difference = 0.0;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        difference = std::max (difference, std::abs (buffer.getSample (1, i) - dryPath.getSample (1, i)));
    EXPECT_GT (difference, 1.0e-3) << "channel 1 ran no chain";
}

// Each instance is named after its type's enumerator name.
INSTANTIATE_TEST_SUITE_P (AllTypes, EveryType, ::testing::Range (0, tollomar::numDistortionTypes),
                          [] (const auto& info) { return std::string (tollomar::distortionTypeEnumeratorNames[info.param]); });

TEST_F (PreparedEngine, ATypeChangeReachesTheNodesInTheSameBlock)
{
    auto buffer = makeInput (blockSize);
    // A first block runs with the default type before any switch.
    engine.process (buffer);

    // Harsh's settings reach the nodes in the very next process call. Shaper 0 becomes type 2 with
    // threshold 1 - 0.94125, computed in float and widened, so the comparison can be exact.
    selectType (engine, (int) DistortionType::Harsh);
    engine.process (buffer);
    EXPECT_EQ (engine.nodeGraph->shapers[0].getType(), 2); // Fold
    EXPECT_EQ (engine.nodeGraph->shapers[0].getThreshold(), (double) (1.0f - 0.94125f));

    // Clip then sets type 0 with threshold 1.0.
    selectType (engine, (int) DistortionType::Clip);
    engine.process (buffer);
    EXPECT_EQ (engine.nodeGraph->shapers[0].getType(), 0); // HardClip
    EXPECT_EQ (engine.nodeGraph->shapers[0].getThreshold(), 1.0);
}

TEST (DistortionEngineTypes, SharingAChainWithTheSameSettingsSoundTheSame)
{
    // Chaos, Tune, Spin and Muffler run one chain; with Chaos's values they must sound as Chaos.
    const auto render = [] (int type)
    {
        // Every render applies Chaos's preset and changes only the graph's chain type, so any
        // difference would come from the chain selection alone.
        DistortionEngine engine;
        engine.prepare (stereoSpec);
        engine.configLoader->applyPreset ((int) DistortionType::Chaos);
        engine.nodeGraph->distortionType = type;
        // The chain's LFO draws random values; hold it still so the comparison is exact.
        engine.parameterManager.getParameter ("LfoEnable")->setValue (0.0f);
        // The X depth of the LFO frequency is set to 0.5 normalised as well.
        engine.parameterManager.getParameter ("LfoFrequency_ParamX")->setValue (0.5f);
        auto buffer = makeInput (4 * blockSize);
        processInBlocks (engine, buffer);
        return buffer;
    };

    // Tune, Spin and Muffler must each give output bit-identical to Chaos.
    const auto chaos = render ((int) DistortionType::Chaos);

    for (const auto type : { DistortionType::Tune, DistortionType::Spin, DistortionType::Muffler })
        EXPECT_TRUE (identical (render ((int) type), chaos)) << tollomar::distortionTypeNames[(int) type];
}

TEST (DistortionEngineBlocks, ALongerBlockThanPreparedSoundsLikePreparedSizedBlocks)
{
    // Renders 1024 samples of Drive either as one block four times the prepared size, or as four
    // 256-sample blocks.
    const auto render = [] (int hostBlockSize)
    {
        DistortionEngine engine;
        engine.prepare (stereoSpec);
        selectType (engine, (int) DistortionType::Drive);
        auto buffer = makeInput (4 * blockSize);

        // 1024 divides evenly by both host sizes used, so no view runs past the buffer.
        for (int start = 0; start < buffer.getNumSamples(); start += hostBlockSize)
        {
            juce::AudioBuffer<double> view (buffer.getArrayOfWritePointers(), numChannels, start, hostBlockSize);
            engine.process (view);
        }

        return buffer;
    };

    // Bit-identical output means a long block is processed as if it were cut into prepared-sized
    // pieces.
    EXPECT_TRUE (identical (render (4 * blockSize), render (blockSize)));
}

TEST_F (PreparedEngine, AMonoBufferRunsOnChannelZeroOnly)
{
    // Channel 0 of a mono block sounds exactly as channel 0 of a stereo block does.
    selectType (engine, (int) DistortionType::Drive);
    // A second engine, prepared for stereo with the same type, serves as the reference.
    DistortionEngine stereoEngine;
    stereoEngine.prepare (stereoSpec);
    selectType (stereoEngine, (int) DistortionType::Drive);

    for (int block = 0; block < 4; ++block)
    {
        // Both inputs use the same offset, so channel 0 is the same signal in mono and in stereo.
        auto mono = makeInput (blockSize, 1, block * blockSize);
        auto stereo = makeInput (blockSize, numChannels, block * blockSize);
        engine.process (mono);
        stereoEngine.process (stereo);

        // The mono buffer must keep one channel and match the stereo engine's channel 0 exactly.
        EXPECT_TRUE (allFinite (mono));
        ASSERT_EQ (mono.getNumChannels(), 1);
        for (int i = 0; i < blockSize; ++i)
            ASSERT_EQ (mono.getSample (0, i), stereo.getSample (0, i)) << "block " << block << ", sample " << i;
    }
}

TEST_F (PreparedEngine, PreparingAgainKeepsEverySetting)
{
    selectType (engine, (int) DistortionType::Crush);
    auto buffer = makeInput (blockSize);
    engine.process (buffer);
    // Shaper 0's type after one Crush block, when the preset has reached the nodes.
    const auto shaperType = engine.nodeGraph->shapers[0].getType();

    // Re-preparing at 44.1 kHz, 128 samples, mono must keep the type and node settings while
    // resizing per-channel state to one channel. Scratch storage becomes 256, twice the new
    // 128-sample block.
    engine.prepare ({ 44100.0, 128, 1 });

    EXPECT_EQ (engine.nodeGraph->distortionType, (int) DistortionType::Crush);
    EXPECT_EQ (engine.nodeGraph->shapers[0].getType(), shaperType);
    EXPECT_EQ (engine.nodeGraph->channels.size(), 1u);
    EXPECT_EQ (engine.nodeGraph->scratchStorageA.size(), 256u);
}

TEST_F (PreparedEngine, AllocatesNothingWhileProcessingAcrossTypeChangesAndBlockSizes)
{
    // One 256-sample buffer is reused for every length.
    juce::AudioBuffer<double> buffer = makeInput (blockSize);

    for (int length = 1; length <= blockSize; ++length)
    {
        // A view of the first length samples, from 1 up to 256.
        juce::AudioBuffer<double> view (buffer.getArrayOfWritePointers(), numChannels, length);
        // The counter exists before the type change and the setters, so applying a preset and
        // marking sources count too.
        tollomar::testing::ScopedAllocationCounter counter;

        // The type cycles with length and both cutoffs move on each iteration, so every block
        // carries a type change and two source changes.
        selectType (engine, length % tollomar::numDistortionTypes);
        engine.setCutoffLow ((float) (100 + length));
        engine.setCutoffHigh ((float) (5000 - length));
        engine.process (view);

        ASSERT_EQ (counter.getCount(), 0) << "block of " << length << " samples, type " << length % tollomar::numDistortionTypes;
    }
}

//==============================================================================
struct ControlledEngines
{
    ControlledEngines()
    {
        // Both controllers register with the director before createAll, so the processor ends up
        // with Left and Right parameters. The engines are never prepared here.
        exl::ParameterDirector director;
        left = std::make_unique<tollomar::DistortionEngineController> (director, tollomar::DistortionSide::Left, leftEngine);
        right = std::make_unique<tollomar::DistortionEngineController> (director, tollomar::DistortionSide::Right, rightEngine);
        exl::ParameterCreationHandler (processor).createAll (director);
    }

    // Declared before the controllers, so the engines are built before them and destroyed after
    // them.
    DistortionEngine leftEngine, rightEngine;
    std::unique_ptr<tollomar::DistortionEngineController> left, right;
    exl::DummyAudioProcessor processor;
};

TEST (DistortionEngineController, DeclaresTheFiveParametersOfEachSide)
{
    ControlledEngines engines;
    const std::vector<juce::String> expectedIds { "Left_Enable", "Left_Mix", "Left_Type", "Left_X", "Left_Y",
                                                  "Right_Enable", "Right_Mix", "Right_Type", "Right_X", "Right_Y" };
    // Ten ids, five per side, each with its side prefix; display names put the side last instead.
    EXPECT_EQ (engines.processor.getParameterIds(), expectedIds);

    EXPECT_EQ (engines.processor.getParameter (juce::String ("Left_Enable"))->getName (100), "Enable Left");
    EXPECT_EQ (engines.processor.getParameter (juce::String ("Right_Type"))->getName (100), "Type Right");
    // The type choice has 20 steps.
    EXPECT_EQ (engines.processor.getParameter (juce::String ("Right_Type"))->getNumSteps(), 20);
    // Left starts enabled and Right disabled, and dispatching delivers these defaults to the
    // engines.
    EXPECT_EQ (engines.processor.getParameter (juce::String ("Left_Enable"))->getDefaultValue(), 1.0f);
    EXPECT_EQ (engines.processor.getParameter (juce::String ("Right_Enable"))->getDefaultValue(), 0.0f);

    engines.processor.dispatchParameterChanges();
    EXPECT_TRUE (engines.leftEngine.enabled);
    EXPECT_FALSE (engines.rightEngine.enabled);

    const tollomar::DistortionEngineParameters rightIds (tollomar::DistortionSide::Right);
    EXPECT_EQ (rightIds.y.toString(), "Right_Y");
    // A side value of 7, outside the named sides, yields the Right prefix.
    EXPECT_EQ (tollomar::DistortionEngineParameters::makeParameterId ("Mix", (tollomar::DistortionSide) 7).toString(), "Right_Mix");
}

TEST (DistortionEngineController, MarksXAndYOnlyWhenTheyReallyChange)
{
    ControlledEngines engines;
    // The first dispatch delivers the defaults; clearing changedSources afterwards isolates the
    // change under test.
    engines.processor.dispatchParameterChanges();
    engines.leftEngine.changedSources = 0;

    auto* x = engines.processor.getParameter (juce::String ("Left_X"));
    // 0.25 reaches sources[0] and marks only ParamX.
    x->setValue (0.25f);
    engines.processor.dispatchParameterChanges();
    EXPECT_EQ (engines.leftEngine.changedSources, tollomar::toBit (ModulationSource::ParamX));
    EXPECT_EQ (engines.leftEngine.sources[0], 0.25);

    // Back to a value the engine already holds (after another one that was never dispatched).
    engines.leftEngine.changedSources = 0;
    // Only the last value, 0.25, is dispatched. It equals what the engine already holds, so no bit
    // is set.
    x->setValue (0.5f);
    x->setValue (0.25f);
    engines.processor.dispatchParameterChanges();
    EXPECT_EQ (engines.leftEngine.changedSources, 0u);
}

TEST (DistortionEngineController, ATypeChangeAppliesItsConfigurationAndSwitchesTheChain)
{
    ControlledEngines engines;
    engines.processor.dispatchParameterChanges();
    // After the default dispatch, ShaperType_0 holds Harsh's preset value, compared as the float
    // parsed from "0.666667".
    EXPECT_EQ (engines.leftEngine.parameterManager.getParameter ("ShaperType_0")->getValue(), juce::String ("0.666667").getFloatValue()); // Harsh's

    // 16/19 on a 20-step choice selects index 16, Math, whose preset sets LfoType to 0.5. The
    // Right engine stays at type 0.
    engines.processor.getParameter (juce::String ("Left_Type"))->setValue (16.0f / 19.0f);
    engines.processor.dispatchParameterChanges();
    EXPECT_EQ (engines.leftEngine.nodeGraph->distortionType, (int) DistortionType::Math);
    EXPECT_EQ (engines.leftEngine.parameterManager.getParameter ("LfoType")->getValue(), 0.5f);
    EXPECT_EQ (engines.rightEngine.nodeGraph->distortionType, 0);
}

TEST (DistortionEngineController, IgnoresDamagedValues)
{
    ControlledEngines engines;
    // 3/19 first selects type 3.
    engines.processor.getParameter (juce::String ("Left_Type"))->setValue (3.0f / 19.0f);
    engines.processor.dispatchParameterChanges();

    // NaN for both type and mix must be ignored: the type stays 3 and mix keeps 1.0.
    engines.processor.getParameter (juce::String ("Left_Type"))->setValue (std::numeric_limits<float>::quiet_NaN());
    engines.processor.getParameter (juce::String ("Left_Mix"))->setValue (std::numeric_limits<float>::quiet_NaN());
    engines.processor.dispatchParameterChanges();

    EXPECT_EQ (engines.leftEngine.nodeGraph->distortionType, 3);
    EXPECT_EQ (engines.leftEngine.mix, 1.0f);
}
} // namespace
