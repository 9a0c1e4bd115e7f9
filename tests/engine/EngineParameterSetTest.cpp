/*
 * Tests the parameter set that an engine's node states and modulators declare through a
 * ParameterManager, without building the engine. EngineParameterSet builds each node state and
 * Modulators through one factory, then createParameters creates the parameters on the manager's
 * processor. The tests check id order, the host order of floats and choices, depth parameters, and
 * defaults before and after the first dispatch. They also check that a full run of modulation plus
 * every node allocates nothing. In that run each block processes the modulators, dispatches host
 * changes and applies modulation before the node chain runs per channel and the filter runs on all
 * channels.
 */
#include "core/ParameterManager.h"
#include "engine/BitcrushNodeState.h"
#include "engine/DelayNodeState.h"
#include "engine/FilterNodeState.h"
#include "engine/GainNodeState.h"
#include "engine/MixerNodeState.h"
#include "engine/ModulatedParameter.h"
#include "engine/Modulators.h"
#include "engine/NoiseNodeState.h"
#include "engine/RingModulatorNodeState.h"
#include "engine/WaveshaperNodeState.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using namespace tollomar;

/** Every node state and modulator of one engine, declared in the engine's order. */
struct EngineParameterSet
{
    EngineParameterSet()
    {
        // Every state registers through the factory first; createParameters runs last, once all
        // registrations are in.
        exl::ParameterDirector director;
        ParameterManager::Factory factory (director, manager);
        shaper0 = std::make_unique<WaveshaperNodeState> (factory, 0);
        shaper1 = std::make_unique<WaveshaperNodeState> (factory, 1);
        crusher0 = std::make_unique<BitcrushNodeState> (factory, 0);
        crusher1 = std::make_unique<BitcrushNodeState> (factory, 1);
        delay = std::make_unique<DelayNodeState> (factory);
        ringModulator = std::make_unique<RingModulatorNodeState> (factory);
        mixer0 = std::make_unique<MixerNodeState> (factory, 0);
        mixer1 = std::make_unique<MixerNodeState> (factory, 1);
        gain = std::make_unique<GainNodeState> (factory);
        noise = std::make_unique<NoiseNodeState> (factory);
        filter = std::make_unique<FilterNodeState> (factory);
        modulators = std::make_unique<Modulators> (factory);
        manager.createParameters (director);
    }

    ParameterManager manager;
    std::unique_ptr<WaveshaperNodeState> shaper0, shaper1;
    std::unique_ptr<BitcrushNodeState> crusher0, crusher1;
    std::unique_ptr<DelayNodeState> delay;
    std::unique_ptr<RingModulatorNodeState> ringModulator;
    std::unique_ptr<MixerNodeState> mixer0, mixer1;
    std::unique_ptr<GainNodeState> gain;
    std::unique_ptr<NoiseNodeState> noise;
    std::unique_ptr<FilterNodeState> filter;
    std::unique_ptr<Modulators> modulators;
};

TEST (EngineParameterSet, HoldsOneHundredFortySixParametersInCodePointOrder)
{
    EngineParameterSet set;
    const auto ids = set.manager.getParameterIds();
    // 146 ids in code-point order. Each modulated base is followed by its depths:
    // BitcrushAmount_0, then its _CutoffHigh, _CutoffLow, _Env, _Lfo, _ParamX and _ParamY, before
    // BitcrushAmount_1.
    ASSERT_EQ (ids.size(), 146u);

    const std::vector<juce::String> firstIds { "BitcrushAmount_0",        "BitcrushAmount_0_CutoffHigh", "BitcrushAmount_0_CutoffLow",
                                               "BitcrushAmount_0_Env",    "BitcrushAmount_0_Lfo",        "BitcrushAmount_0_ParamX",
                                               "BitcrushAmount_0_ParamY", "BitcrushAmount_1" };
    EXPECT_EQ (std::vector<juce::String> (ids.begin(), ids.begin() + (long) firstIds.size()), firstIds);
    EXPECT_EQ (ids.back(), "ShaperType_1");
    // Each id must be strictly greater than the one before, which also rules out duplicates.
    for (size_t i = 1; i < ids.size(); ++i)
        EXPECT_LT (ids[i - 1].compare (ids[i]), 0) << ids[i];
}

TEST (EngineParameterSet, CreatesFloatsBeforeChoicesAndModulatedParametersInEngineOrder)
{
    EngineParameterSet set;
    const std::vector<juce::String> modulatedOrder { "ShaperDrive_0", "ShaperThreshold_0", "ShaperDrive_1", "ShaperThreshold_1",
                                                     "BitcrushAmount_0", "BitcrushAmount_1", "DelayLength", "RingModFrequency",
                                                     "RingModDepth", "DryWetMix_0", "DryWetMix_1", "GainAmount", "NoiseLevel",
                                                     "FilterCutoff", "FilterResonance", "LfoEnable", "LfoFrequency",
                                                     "EnvEnable", "EnvAmplitude", "EnvSmoothing" };
    // The 20 bases are returned in the order their node states were built.
    std::vector<juce::String> modulated;
    for (const auto& parameter : set.manager.getModulatedParameters())
        modulated.push_back (parameter->getId());
    EXPECT_EQ (modulated, modulatedOrder);

    const auto& hostOrder = set.manager.getProcessor().getParameters();
    ASSERT_EQ (hostOrder.size(), 146);
    // In host order each base is followed by its six depths in a fixed source order, so base m
    // sits at index m·7. That gives 20 × 7 = 140 float parameters; DelayLength, for example, sits
    // at 6·7 = 42.
    const char* suffixes[] = { "", "_ParamX", "_ParamY", "_CutoffLow", "_CutoffHigh", "_Lfo", "_Env" };
    for (size_t m = 0; m < modulatedOrder.size(); ++m)
        for (size_t s = 0; s < 7; ++s)
        {
            auto* parameter = dynamic_cast<exl::Parameter*> (hostOrder[(int) (m * 7 + s)]);
            ASSERT_NE (parameter, nullptr);
            EXPECT_EQ (parameter->getParameterID(), modulatedOrder[m] + suffixes[s]);
        }

    // The six choices follow at indices 140 to 145, each discrete and without a name.
    const char* choices[] = { "ShaperType_0", "ShaperType_1", "BitcrushType_0", "BitcrushType_1", "FilterType", "LfoType" };
    for (int c = 0; c < 6; ++c)
    {
        auto* parameter = dynamic_cast<exl::Parameter*> (hostOrder[140 + c]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterID(), juce::String (choices[c]));
        EXPECT_TRUE (parameter->isDiscrete());
        EXPECT_TRUE (parameter->getName (100).isEmpty());
    }
}

TEST (EngineParameterSet, DepthsAreNamedAfterTheirSourceAndStartAtZero)
{
    EngineParameterSet set;
    // A depth is named after its source only, spans -1 to 1, and starts at normalised 0.5, the
    // middle of that range.
    auto* depth = set.manager.getParameter ("ShaperDrive_0_Lfo");
    ASSERT_NE (depth, nullptr);
    EXPECT_EQ (depth->getName (100), "Lfo");
    EXPECT_EQ (depth->getNormalisableRange().start, -1.0f);
    EXPECT_EQ (depth->getNormalisableRange().end, 1.0f);
    EXPECT_EQ (depth->getValue(), 0.5f);
    // Bases carry an empty name.
    EXPECT_TRUE (set.manager.getParameter ("ShaperDrive_0")->getName (100).isEmpty());
    EXPECT_EQ (set.manager.getParameter ("Bypass"), nullptr);
}

TEST (EngineParameterSet, NodesHoldTheirDefaultsBeforeAndAfterTheFirstBlock)
{
    EngineParameterSet set;
    const auto checkDefaults = [&set]
    {
        // The default drive gain is 10^0.05 computed in float, the linear gain of +1 dB, then
        // widened to double.
        EXPECT_EQ (set.shaper0->getGain(), (double) std::pow (10.0f, 0.05f));
        EXPECT_EQ (set.shaper1->getThreshold(), 0.5);
        EXPECT_EQ (set.crusher1->getAmount(), 1.0);
        EXPECT_EQ (set.delay->getLength(), 0.0);
        // The frequency law maps 1 Hz to a position that maps back to 1.0201 Hz (its inverse only
        // holds from 1 Hz above the range's start), so the first block moves the default a little.
        EXPECT_NEAR (set.ringModulator->getFrequency(), 1.0f, 0.021f);
        EXPECT_EQ (set.mixer0->getMix(), 0.0f);
        EXPECT_EQ (set.gain->getGainDecibels(), 0.0f);
        EXPECT_EQ (set.noise->getLevel(), 0.0);
        EXPECT_NEAR (set.filter->getCutoffHz(), 1118.96f, 0.01f);
        EXPECT_EQ (set.modulators->env.getAmplitude(), 1.0);
    };
    checkDefaults();
    // checkDefaults runs twice: before any dispatch and after the first one.
    EXPECT_EQ (set.crusher0->getType(), 0);

    // The first block delivers every value; with all depths at 0 the nodes get their bases.
    set.manager.dispatchParameterChanges();
    // With no source values and no changed bits, the nodes receive only their bases.
    set.manager.applyModulation ({}, 0);
    checkDefaults();
    // 0x3f sets the six lowest bits; after the first apply, no modulated parameter may still
    // report a pending update for them.
    for (const auto& parameter : set.manager.getModulatedParameters())
        EXPECT_FALSE (parameter->needsUpdate (0x3f)) << parameter->getId();
}

TEST (EngineParameterSet, BlocksThroughModulationAndEveryNodeAllocateNothing)
{
    // Nodes run at twice the host rate and block size, 96 kHz and 512 samples.
    constexpr double hostRateHz = 48000.0, nodeRateHz = 2.0 * hostRateHz;
    constexpr uint32_t hostBlockSize = 256, nodeBlockSize = 2 * hostBlockSize, numChannels = 2;

    EngineParameterSet set;
    const juce::dsp::ProcessSpec nodeSpec { nodeRateHz, nodeBlockSize, numChannels };
    // Modulators run at the host rate. Node states are prepared at the node rate, and the delay
    // and ring modulator also get the channel count.
    set.modulators->prepare (hostRateHz);
    set.crusher0->prepare (nodeRateHz);
    set.crusher1->prepare (nodeRateHz);
    set.delay->prepare (nodeRateHz, (int) numChannels);
    set.ringModulator->prepare (nodeRateHz, (int) numChannels);
    set.mixer0->prepare (nodeSpec);
    set.mixer1->prepare (nodeSpec);
    set.gain->prepare (nodeSpec);
    set.filter->prepare (nodeSpec);
    // The BitcrushNode wrappers are built before counting starts.
    BitcrushNode crusher0 (*set.crusher0), crusher1 (*set.crusher1);

    // Every buffer is sized up front, so the copies into a and b inside the counted loop reuse
    // existing storage.
    std::vector<double> hostBlock (hostBlockSize, 0.25), a (nodeBlockSize), b (nodeBlockSize);
    std::vector<double> channelBlocks[numChannels] = { std::vector<double> (nodeBlockSize), std::vector<double> (nodeBlockSize) };
    double* const channelPointers[numChannels] = { channelBlocks[0].data(), channelBlocks[1].data() };
    ModulationSourceValues sources {};
    uint32_t changedSources = 0;

    // Changes arrive during the counted blocks: choices, bases and depths.
    const std::pair<const char*, float> changes[] = { { "BitcrushType_0", 2.0f / 3.0f }, { "FilterType", 1.0f / 3.0f },
                                                      { "ShaperDrive_0_Lfo", 0.9f }, { "DelayLength", 0.3f },
                                                      { "NoiseLevel", 0.5f }, { "EnvSmoothing", 0.5f },
                                                      { "DryWetMix_0", 0.5f }, { "LfoType", 1.0f } };

    std::vector<std::pair<exl::Parameter*, float>> changed;
    // Parameters are looked up once here, so the counted loop only calls setValue on them.
    for (const auto& [id, value] : changes)
        changed.emplace_back (set.manager.getParameter (id), value);

    // Counting covers the whole loop: setValue, the modulators, dispatch, modulation and every
    // node.
    tollomar::testing::ScopedAllocationCounter counter;
    for (int block = 0; block < 4; ++block)
    {
        for (const auto& [parameter, value] : changed)
            parameter->setValue (block % 2 == 0 ? value : value * 0.5f);

        // In each block the modulators fill sources and changed bits from the host block, host
        // changes are dispatched, and modulation is applied. The bits are then cleared for the
        // next block.
        set.modulators->process (hostBlock.data(), (int) hostBlockSize, sources, changedSources);
        set.manager.dispatchParameterChanges();
        set.manager.applyModulation (sources, changedSources);
        changedSources = 0;

        for (uint32_t channel = 0; channel < numChannels; ++channel)
        {
            auto& x = channelBlocks[channel];
            // Each channel restarts from a constant 0.5 in every block.
            std::fill (x.begin(), x.end(), 0.5);
            set.noise->process (x.data(), x.size());
            set.shaper0->process (x.data(), x.size());
            crusher0.process (x.data(), x.size());
            // The noisy, shaped and crushed signal is split: a goes through the delay and b
            // through the ring modulator, and mixer 0 writes their mix back into x.
            a = x;
            b = x;
            set.delay->process ((int) channel, a.data(), a.size());
            set.ringModulator->process ((int) channel, b.data(), b.size());
            MixerNode (*set.mixer0, channel).process (a.data(), a.size(), b.data(), b.size(), x.data());
            // Crusher 1 and the gain finish the per-channel part of the chain.
            crusher1.process (x.data(), x.size());
            set.gain->process ((int) channel, x.data(), x.size());
        }

        // The filter ends the chain for every channel at once, as in the engine.
        set.filter->process (channelPointers, numChannels, nodeBlockSize);
        // After the filter, every sample of every channel must be finite.
        for (const auto& x : channelBlocks)
            for (auto v : x)
                ASSERT_TRUE (std::isfinite (v));
    }
    EXPECT_EQ (counter.getCount(), 0);
}

} // namespace
