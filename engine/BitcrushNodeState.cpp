/*
 * Implements a four-mode bitcrusher. BitcrushNodeState keeps the type and amount parameters shared
 * by all channels and maps the amount to a hold length. Each BitcrushNode holds one channel's
 * running hold and glide state and reads the shared state on every block. Bit and level reduction
 * quantise each sample to a level count picked from a table by amount. Sample-and-hold repeats one
 * sample for the hold length, and sample-rate reduction also glides linearly toward each held
 * value. Until prepare() runs, hold lengths come from the default 0..1 range rather than samples.
 */
#include "engine/BitcrushNodeState.h"

#include "engine/NodeParameterValues.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tollomar
{

namespace
{
// Level counts of the two quantisers, selected by amount.
constexpr std::array<uint64_t, 12> bitLevels { 3, 7, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191 };

// Builds the odd level counts 3, 5, 7, and so on up to 101, so every level quantiser has a middle
// level.
constexpr std::array<double, 50> makeOddLevels()
{
    std::array<double, 50> levels {};
    for (size_t k = 0; k < levels.size(); ++k)
        levels[k] = static_cast<double> (2 * k + 3);
    return levels;
}
constexpr auto oddLevels = makeOddLevels();

constexpr double samplesPerMillisecondPerHz = 1.0 / 1000.0;
constexpr double shortestHoldMs = 0.1;
constexpr double longestHoldMs = 10.0;
constexpr double centreHoldMs = 1.0;

// Picks a table entry by amount: 0 gives the first entry and 1 the last. For example, 0.5 over 12
// entries floors 5.5 to index 5. Negative or NaN amounts fall to 0, and amounts above 1 clamp to
// the last entry.
size_t tableIndex (double amount, size_t tableSize) noexcept
{
    const auto scaled = std::floor (amount * static_cast<double> (tableSize - 1));
    if (! (scaled >= 0.0))
        return 0;
    return std::min (static_cast<size_t> (scaled), tableSize - 1);
}

// The level number is a 32-bit integer; saturate instead of overflowing on wild inputs.
int32_t toLevelNumber (double value) noexcept
{
    constexpr auto lowest = static_cast<double> (std::numeric_limits<int32_t>::min());
    constexpr auto highest = static_cast<double> (std::numeric_limits<int32_t>::max());
    if (! (value >= lowest))
        return std::numeric_limits<int32_t>::min();
    if (value > highest)
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t> (value);
}
} // namespace

std::array<juce::String, 2> BitcrushNodeState::makeParameterIds (int index)
{
    const auto suffix = "_" + juce::String (index);
    return { "BitcrushType" + suffix, "BitcrushAmount" + suffix };
}

BitcrushNodeState::BitcrushNodeState (INodeParameterFactory& factory, int index)
{
    const auto ids = makeParameterIds (index);
    factory.createChoiceParameter (ids[0], { "BitReduction", "LevelReduction", "SampleRateReduction", "SampleAndHold" },
                                   [this] (float v) { setChoiceIndex (type, v); });
    factory.createModulatedParameter (ids[1], { 0.0f, 1.0f, 0.0f, 1.0f }, 1.0f,
                                      [this] (float v) { amount = static_cast<double> (v); });
}

void BitcrushNodeState::prepare (double sampleRate)
{
    const auto samplesPerMs = sampleRate * samplesPerMillisecondPerHz;
    // At 48000 Hz there are 48 samples per ms, so holds run from 4.8 to 480 samples, with the skew
    // putting 48 samples at amount 0.5.
    holdRange = juce::NormalisableRange<double> (shortestHoldMs * samplesPerMs, longestHoldMs * samplesPerMs, 0.0, 1.0);
    holdRange.setSkewForCentre (centreHoldMs * samplesPerMs);
}

double BitcrushNodeState::getHoldLength() const noexcept
{
    // The result is not truncated here; holdSamples() and glideSamples() each turn it into a whole
    // count.
    return holdRange.convertFrom0to1 (amount);
}

//==============================================================================
BitcrushNode::BitcrushNode (BitcrushNodeState& stateToUse)
    : state (&stateToUse)
{
}

void BitcrushNode::process (double* samples, size_t count) noexcept
{
    switch (state->getType())
    {
        case BitcrushNodeState::BitReduction:
        {
            // Higher amounts pick more levels, so amount 1 is the finest quantiser (8191 levels)
            // and amount 0 the coarsest (3).
            const auto levels = bitLevels[tableIndex (state->getAmount(), bitLevels.size())];
            const auto steps = static_cast<double> (levels - 1);
            for (size_t i = 0; i < count; ++i)
            {
                // Maps -1..1 to level numbers 1..levels and back. For example, with 3 levels
                // (steps 2) a sample of 0.2 gives round(2.2) = 2, which maps back to (2 - 1) * 2 /
                // 2 - 1 = 0.
                const auto level = toLevelNumber (std::round ((samples[i] + 1.0) * steps * 0.5 + 1.0));
                samples[i] = (static_cast<double> (level) - 1.0) * 2.0 / steps - 1.0;
            }
            break;
        }

        case BitcrushNodeState::LevelReduction:
        {
            // The divisor is the level count itself, so 0 is never an output value.
            const auto levels = oddLevels[tableIndex (state->getAmount(), oddLevels.size())];
            // With 3 levels, a sample of 0.2 gives round(1.8) = 2 and then 2 * 2 / 3 - 1 = 1/3.
            // Outputs are always of the form 2j / levels - 1.
            for (size_t i = 0; i < count; ++i)
                samples[i] = 2.0 * std::round ((samples[i] + 1.0) * levels * 0.5) / levels - 1.0;
            break;
        }

        case BitcrushNodeState::SampleRateReduction:
            // Holds first, then smooths the stepped result, so each step becomes a linear ramp
            // over the hold length.
            holdSamples (samples, count);
            glideSamples (samples, count);
            break;

        case BitcrushNodeState::SampleAndHold:
            holdSamples (samples, count);
            break;

        default:
            break;
    }
}

void BitcrushNode::holdSamples (double* samples, size_t count) noexcept
{
    // Below 10 kHz node rates the shortest hold is under one sample: hold for one.
    const auto holdLength = std::max<uint64_t> (1, static_cast<uint64_t> (std::max (0.0, state->getHoldLength())));

    // With a hold of 3, counter values 0, 1 and 2 all output the sample taken at 0. The counter
    // and held sample persist between calls, so a hold can span block boundaries.
    for (size_t i = 0; i < count; ++i)
    {
        // ">=" rather than "==": a shorter hold after an amount change ends the current one.
        if (holdCounter >= holdLength)
            holdCounter = 0;

        if (holdCounter == 0)
            heldSample = samples[i];

        samples[i] = heldSample;
        ++holdCounter;
    }
}

void BitcrushNode::glideSamples (double* samples, size_t count) noexcept
{
    const auto amount = state->getAmount();
    if (amount != lastAmount)
    {
        // A new glide length must not cut a glide short: restart it from where it stands.
        const auto current = glide.getCurrentValue();
        const auto target = glide.getTargetValue();
        // reset() also snaps the current value to the target, which is why current and target are
        // saved before it and put back after.
        glide.reset (static_cast<int> (state->getHoldLength()));
        glide.setCurrentAndTargetValue (current);
        glide.setTargetValue (target);
        lastAmount = amount;
    }

    for (size_t i = 0; i < count; ++i)
    {
        // Each input sample becomes the new target, and the output moves toward it from wherever
        // it stands. Behind a hold, the target only changes at hold boundaries.
        glide.setTargetValue (samples[i]);
        samples[i] = glide.getNextValue();
    }
}

} // namespace tollomar
