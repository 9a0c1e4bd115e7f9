#include "FilterNodeReference.h"
#include "NodeTestFactory.h"
#include "core/DistortionType.h"
#include "engine/NodeGraph.h"
#include "engine/SharedNoiseSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

/*  Each distortion type's chain, traced against the table of nodes it must run.

    Node graphs get the same settings and the same preparation. The first runs its chain on every
    channel at once as the engine does; for each channel the test walks a graph of its own through
    the table below, node by node, on the copies the table names, and blends the copies the table
    names as dry and as wet. The walk filters one channel at a time with a plain reference of the
    filter node, and replays the noise the chain drew, channel after channel, from a sequence the
    chain's noise node was given.

    The settings make every node change the signal and put clippers and quantisers between the
    linear and time-varying nodes, with a mix far from one half, so a node dropped, added, moved,
    run on the wrong copy or a dry/wet swap changes the output. (Where the gain meets the filter
    both are linear: only the filter's single-precision rounding, which the tolerance here still
    sees, tells their order apart.)
*/

namespace
{
using tollomar::DistortionType;
using tollomar::NodeGraph;
using tollomar::SharedNoiseSource;

constexpr double nodeRateHz = 96000.0;
constexpr uint32_t maxNodeBlock = 1024;
constexpr uint32_t numChannels = 2;
constexpr double twoPi = 6.283185307179586;

enum class Node { shaper0, shaper1, crusher0, crusher1, noise, ring, delay, gain, filter };
enum class Path { x, a, b };

const char* nameOf (Node node)
{
    switch (node)
    {
        case Node::shaper0: return "shaper 0";
        case Node::shaper1: return "shaper 1";
        case Node::crusher0: return "bitcrusher 0";
        case Node::crusher1: return "bitcrusher 1";
        case Node::noise: return "noise";
        case Node::ring: return "ring";
        case Node::delay: return "delay";
        case Node::gain: return "gain";
        case Node::filter: return "filter";
    }
    return "?";
}

struct Step
{
    enum Kind { run, copyToA, copyToB, mix } kind;
    Node node = Node::shaper0;
    Path path = Path::x; // what a node runs on
    Path dry = Path::x, wet = Path::x; // what mixer 0 blends into x
};

Step on (Node node, Path path) { return { Step::run, node, path, Path::x, Path::x }; }
Step onX (Node node) { return on (node, Path::x); }
const Step aIsX { Step::copyToA, Node::shaper0, Path::x, Path::x, Path::x };
const Step bIsX { Step::copyToB, Node::shaper0, Path::x, Path::x, Path::x };
Step mix0 (Path dry, Path wet) { return { Step::mix, Node::shaper0, Path::x, dry, wet }; }

struct ChainCase
{
    int type;
    std::string name;
    std::vector<Step> steps;
};

void PrintTo (const ChainCase& c, std::ostream* os) { *os << c.name; }

std::vector<ChainCase> chainTable()
{
    using N = Node;
    using P = Path;
    const std::vector<Step> crushedBlend { aIsX, bIsX, on (N::crusher0, P::b), mix0 (P::a, P::b), onX (N::filter) };

    const auto row = [] (DistortionType type, std::vector<Step> steps)
    {
        return ChainCase { (int) type, tollomar::distortionTypeEnumeratorNames[(int) type], std::move (steps) };
    };

    return {
        row (DistortionType::Harsh, { onX (N::shaper0), onX (N::shaper1) }),
        row (DistortionType::Clip, { onX (N::shaper0) }),
        row (DistortionType::Fold, { onX (N::shaper0) }),
        row (DistortionType::Sample_and_Hold, { onX (N::crusher0) }),
        row (DistortionType::Decay, { onX (N::noise), aIsX, bIsX, on (N::crusher0, P::a), mix0 (P::b, P::a),
                                      onX (N::crusher1), onX (N::filter) }),
        row (DistortionType::Warble, { onX (N::ring), aIsX, bIsX, on (N::shaper0, P::b), mix0 (P::a, P::b),
                                       onX (N::shaper1), onX (N::filter) }),
        row (DistortionType::Crush, { onX (N::noise), aIsX, bIsX, on (N::crusher0, P::b), mix0 (P::a, P::b),
                                      onX (N::crusher1), onX (N::shaper0), onX (N::gain), onX (N::filter) }),
        row (DistortionType::Foil, { aIsX, bIsX, on (N::ring, P::b), on (N::delay, P::b), mix0 (P::a, P::b),
                                     onX (N::crusher0), onX (N::shaper0) }),
        row (DistortionType::Drive, { onX (N::shaper0), onX (N::shaper1), onX (N::gain) }),
        row (DistortionType::Flutter, { aIsX, on (N::delay, P::a), bIsX, on (N::ring, P::b), mix0 (P::a, P::b) }),
        row (DistortionType::Smash, { onX (N::noise), onX (N::shaper0), aIsX, bIsX, on (N::crusher0, P::b),
                                      mix0 (P::a, P::b), onX (N::shaper1), onX (N::gain) }),
        row (DistortionType::Chaos, crushedBlend),
        row (DistortionType::Tune, crushedBlend),
        row (DistortionType::Chip, { onX (N::noise), onX (N::crusher0), aIsX, bIsX, on (N::crusher1, P::b),
                                     mix0 (P::a, P::b) }),
        row (DistortionType::Spin, crushedBlend),
        row (DistortionType::Muffler, crushedBlend),
        row (DistortionType::Math, { onX (N::ring), onX (N::crusher0), onX (N::shaper0), onX (N::filter) }),
        row (DistortionType::Fuzz_Drive, { onX (N::noise), onX (N::shaper0), onX (N::shaper1), onX (N::gain) }),
        row (DistortionType::Crust, { aIsX, bIsX, on (N::delay, P::b), mix0 (P::a, P::b), onX (N::shaper0) }),
        row (DistortionType::Thunk, { onX (N::shaper0), onX (N::gain), aIsX, bIsX, on (N::crusher0, P::b),
                                      mix0 (P::a, P::b), onX (N::shaper1), onX (N::filter) }),
        ChainCase { tollomar::numDistortionTypes, "OutOfRangeAbove", {} },
        ChainCase { -1, "OutOfRangeBelow", {} },
    };
}

/** A node graph with settings under which every node changes its input and the nodes of a chain
    do not commute with their neighbours. */
struct SetGraph
{
    SetGraph()
    {
        const std::pair<const char*, float> settings[] = {
            { "ShaperType_0", 0.0f },        // hard clip ...
            { "ShaperDrive_0", 6.0f },       // ... of twice the input ...
            { "ShaperThreshold_0", 0.35f },  // ... at 0.65
            { "ShaperType_1", 1.0f },        // soft clip
            { "ShaperDrive_1", 4.0f },
            { "BitcrushType_0", 1.0f },      // 21 odd levels
            { "BitcrushAmount_0", 0.2f },
            { "BitcrushType_1", 3.0f },      // sample and hold, 9 samples
            { "BitcrushAmount_1", 0.1f },
            { "NoiseLevel", 0.05f },
            { "RingModFrequency", 700.0f },
            { "RingModDepth", 0.8f },
            { "DelayLength", 40.0f },
            { "DryWetMix_0", 0.3f },
            { "DryWetMix_1", 0.8f },         // never heard: no chain runs mixer 1
            { "GainAmount", 4.0f },
            { "FilterType", 0.0f },
            { "FilterCutoff", 0.6f },
            { "FilterResonance", 0.7f },
        };

        for (const auto& [id, value] : settings)
            factory.deliver (id, value);

        graph.prepare ({ nodeRateHz, maxNodeBlock, numChannels });
    }

    NodeTestFactory factory;
    NodeGraph graph { factory };
};

/** Walks a chain's table on the reference graph's nodes for one channel. */
class ChainWalker
{
public:
    ChainWalker (NodeGraph& graphToUse, size_t channelToUse, FilterNodeReference& filterToUse)
        : graph (graphToUse), channel (channelToUse), filter (filterToUse) {}

    void walk (const std::vector<Step>& steps, std::vector<double>& x, SharedNoiseSource::Run& noise)
    {
        const auto n = x.size();
        a.assign (n, 0.0);
        b.assign (n, 0.0);

        for (const auto& step : steps)
        {
            switch (step.kind)
            {
                case Step::copyToA: a = x; break;
                case Step::copyToB: b = x; break;
                case Step::mix: graph.channels[channel].mixer0.process (pick (step.dry, x).data(), n, pick (step.wet, x).data(), n, x.data()); break;
                case Step::run:
                {
                    auto& samples = pick (step.path, x);
                    const auto before = samples;
                    runNode (step.node, samples, noise);
                    EXPECT_NE (samples, before) << nameOf (step.node) << " leaves its input alone, so the trace cannot see it";
                    break;
                }
            }
        }
    }

private:
    std::vector<double>& pick (Path path, std::vector<double>& x) { return path == Path::a ? a : path == Path::b ? b : x; }

    void runNode (Node node, std::vector<double>& s, SharedNoiseSource::Run& noise)
    {
        auto& nodes = graph.channels[channel];
        const auto c = (int) channel;

        switch (node)
        {
            case Node::shaper0: graph.shapers[0].process (s.data(), s.size()); break;
            case Node::shaper1: graph.shapers[1].process (s.data(), s.size()); break;
            case Node::crusher0: nodes.crusher0.process (s.data(), s.size()); break;
            case Node::crusher1: nodes.crusher1.process (s.data(), s.size()); break;
            case Node::ring: graph.ringModulator.process (c, s.data(), s.size()); break;
            case Node::delay: graph.delay.process (c, s.data(), s.size()); break;
            case Node::gain: graph.gain.process (c, s.data(), s.size()); break;
            case Node::filter: filter.process (graph.filter, s.data(), s.size()); break;
            case Node::noise:
                // White noise uniform in [-level, level), drawn from the values the chain's noise
                // node drew from its sequence.
                for (auto& v : s)
                    v += graph.noise.getLevel() * (2.0 * noise.nextDouble() - 1.0);
                break;
        }
    }

    NodeGraph& graph;
    size_t channel;
    FilterNodeReference& filter;
    std::vector<double> a, b;
};

std::vector<double> testSignal (size_t channel, size_t start, size_t numSamples)
{
    std::vector<double> x (numSamples);
    for (size_t i = 0; i < numSamples; ++i)
    {
        const auto t = (double) (start + i) / nodeRateHz;
        x[i] = 0.7 * std::sin (twoPi * 440.0 * (double) (channel + 1) * t + (double) channel)
               + 0.25 * std::sin (twoPi * 3100.0 * t);
    }
    return x;
}

class TypeChain : public ::testing::TestWithParam<ChainCase>
{
};

TEST_P (TypeChain, RunsItsNodesInOrderOnTheNamedCopiesAndBlendsTheNamedDryAndWet)
{
    const auto& c = GetParam();
    SetGraph chain;
    chain.graph.distortionType = c.type;
    SharedNoiseSource noise (0x7e57);
    chain.graph.noise.drawFrom (noise);

    // One reference graph per channel: a channel must sound as if it were alone, whatever the
    // other channel runs through the same node states.
    SetGraph references[numChannels];
    FilterNodeReference referenceFilters[numChannels] { FilterNodeReference (nodeRateHz), FilterNodeReference (nodeRateHz) };

    // Several blocks, the last one short, so that the nodes' memories carry over as they would.
    size_t start = 0;
    for (const size_t numSamples : { (size_t) maxNodeBlock, (size_t) maxNodeBlock, (size_t) 300 })
    {
        std::vector<double> x[numChannels], expected[numChannels];
        double* channels[numChannels];
        for (size_t channel = 0; channel < numChannels; ++channel)
        {
            x[channel] = testSignal (channel, start, numSamples);
            expected[channel] = x[channel];
            channels[channel] = x[channel].data();
        }

        auto drawn = noise.reserve (0);
        chain.graph.processChannels (channels, numChannels, numSamples);

        for (size_t channel = 0; channel < numChannels; ++channel)
        {
            ChainWalker (references[channel].graph, channel, referenceFilters[channel]).walk (c.steps, expected[channel], drawn);

            for (size_t i = 0; i < numSamples; ++i)
                ASSERT_NEAR (x[channel][i], expected[channel][i], 1.0e-9) << "channel " << channel << ", sample " << start + i;
        }
        start += numSamples;

        // Settings that glide change between blocks: each channel glides on its own.
        for (auto* graph : { &chain, &references[0], &references[1] })
        {
            graph->factory.deliver ("DryWetMix_0", 0.6f);
            graph->factory.deliver ("DelayLength", 25.0f);
            graph->factory.deliver ("RingModDepth", 0.5f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (EveryType, TypeChain, ::testing::ValuesIn (chainTable()),
                          [] (const auto& info) { return info.param.name; });

} // namespace
