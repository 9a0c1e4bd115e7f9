#pragma once

#include "core/INodeParameterFactory.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tollomar
{

/** The shared settings of one bitcrusher: its type and amount, and the mapping of the amount to a
    hold length (0.1 ms at amount 0, 1 ms at 0.5, 10 ms at 1, in samples at the node rate).

    Parameters (suffix = index): "BitcrushType_i" ("BitReduction", "LevelReduction",
    "SampleRateReduction", "SampleAndHold"), "BitcrushAmount_i" (0..1).
*/
class BitcrushNodeState
{
public:
    enum Type : int
    {
        BitReduction = 0,
        LevelReduction = 1,
        SampleRateReduction = 2,
        SampleAndHold = 3
    };

    BitcrushNodeState (INodeParameterFactory& factory, int index);

    /** "BitcrushType_i", "BitcrushAmount_i". */
    static std::array<juce::String, 2> makeParameterIds (int index);

    /** Maps the amount onto hold lengths for the node sample rate in Hz. */
    void prepare (double sampleRate);

    /** The hold length in samples for the current amount, before truncation. */
    double getHoldLength() const noexcept;

    int getType() const noexcept { return type; }
    double getAmount() const noexcept { return amount; }
    const juce::NormalisableRange<double>& getHoldRange() const noexcept { return holdRange; }

private:
    int type = BitReduction;
    double amount = 1.0;
    juce::NormalisableRange<double> holdRange { 0.0, 1.0, 0.0, 1.0 };
};

/** One channel's bitcrusher: the hold counter, held sample and glide that carry over between
    blocks, over the shared settings of a BitcrushNodeState.
*/
class BitcrushNode
{
public:
    explicit BitcrushNode (BitcrushNodeState& state);

    /** Crushes count samples in place with the state's current type and amount. */
    void process (double* samples, size_t count) noexcept;

private:
    void holdSamples (double* samples, size_t count) noexcept;
    void glideSamples (double* samples, size_t count) noexcept;

    BitcrushNodeState* state;
    double lastAmount = 0.0;
    uint64_t holdCounter = 0;
    double heldSample = 0.0;
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> glide;
};

} // namespace tollomar
