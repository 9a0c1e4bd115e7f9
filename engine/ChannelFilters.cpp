#include "engine/ChannelFilters.h"

#include "engine/exl/dsp/Constants.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tollomar
{
namespace
{
constexpr double pi = 3.141592653589793;

// The Butterworth Q in single precision, as the cut filters' sections carry it.
constexpr double allPassQ = (double) (float) exl::dsp::invSqrt2;

constexpr double largestFloat = (double) std::numeric_limits<float>::max();

/** Samples per pass of the side-by-side all-pass: its scratch sits on the stack. */
constexpr int chunkLength = 128;
constexpr int lanes = 2;

/** One all-pass section of two channels (low and high lane) with parameters that hold still:
    the values the state-variable form derives from them every sample, and its state. */
struct AllPassPair
{
    alignas (16) double feedback[lanes];    // 2 r + g
    alignas (16) double denominator[lanes]; // 1 + 2 r g + g g
    alignas (16) double gain[lanes];        // g
    alignas (16) double doubleGain[lanes];  // 2 g
    alignas (16) double highMix[lanes];
    alignas (16) double bandMix[lanes];
    alignas (16) double lowMix[lanes];
    alignas (16) double state1[lanes];
    alignas (16) double state2[lanes];
    alignas (16) double lastInput[lanes];
    alignas (16) double lastOutput[lanes];
};

void loadAllPassLane (AllPassPair& pair, int lane, const exl::dsp::CascadedIIRFilter::Stage& stage) noexcept
{
    // As processStateVariable computes them from parameters that are not gliding.
    const auto gain = stage.g.getTargetValue();
    const auto damping = stage.r.getTargetValue();
    pair.feedback[lane] = 2.0 * damping + gain;
    pair.denominator[lane] = 1.0 + 2.0 * damping * gain + gain * gain;
    pair.gain[lane] = gain;
    pair.doubleGain[lane] = 2.0 * gain;
    pair.highMix[lane] = stage.highMix.getTargetValue();
    pair.bandMix[lane] = stage.bandMix.getTargetValue();
    pair.lowMix[lane] = stage.lowMix.getTargetValue();
    pair.state1[lane] = stage.x[1];
    pair.state2[lane] = stage.x[2];
    pair.lastInput[lane] = stage.x[0];
    pair.lastOutput[lane] = stage.y[0];
}

void storeAllPassLane (const AllPassPair& pair, int lane, exl::dsp::CascadedIIRFilter::Stage& stage) noexcept
{
    stage.x = { pair.lastInput[lane], pair.state1[lane], pair.state2[lane] };
    stage.y[0] = pair.lastOutput[lane];
}

void copyAllPassState (const AllPassPair& from, AllPassPair& to, int lane) noexcept
{
    to.state1[lane] = from.state1[lane];
    to.state2[lane] = from.state2[lane];
    to.lastInput[lane] = from.lastInput[lane];
    to.lastOutput[lane] = from.lastOutput[lane];
}

/** Both lanes through every section, in the operations of processStateVariable and in its
    order. Each section's state waits on a division every sample, so the sections run skewed:
    while section s works on sample k, section s + 1 works on sample k - 1, and the work of one
    step is independent for the processor to overlap. Writes the results rounded to single
    precision and returns the lanes (bits 0 and 1) with a result that is not a finite
    single-precision value. */
int runAllPass (AllPassPair* pairs, __m128d* handOver, size_t numStages, const double* const* inputs, double* frames, int numSamples) noexcept
{
    const auto signBit = _mm_set1_pd (-0.0);
    const auto largest = _mm_set1_pd (largestFloat);
    auto notFinite = _mm_setzero_pd();
    const auto lastStage = (int) numStages - 1;

    // handOver[s] is the output of section s - 1 that section s takes at the next step.

    for (int step = 0; step < numSamples + lastStage; ++step)
    {
        for (int stage = std::min (lastStage, step); stage >= 0; --stage)
        {
            const auto sample = step - stage;

            if (sample >= numSamples)
                break;

            auto value = stage == 0 ? _mm_cvtps_pd (_mm_cvtpd_ps (_mm_loadh_pd (_mm_load_sd (inputs[0] + sample), inputs[1] + sample)))
                                    : handOver[stage];

            auto& pair = pairs[stage];
            const auto state1 = _mm_load_pd (pair.state1);
            const auto state2 = _mm_load_pd (pair.state2);
            const auto gain = _mm_load_pd (pair.gain);
            const auto doubleGain = _mm_load_pd (pair.doubleGain);

            _mm_store_pd (pair.lastInput, value);
            const auto high = _mm_div_pd (_mm_sub_pd (_mm_sub_pd (value, _mm_mul_pd (_mm_load_pd (pair.feedback), state1)), state2),
                                          _mm_load_pd (pair.denominator));
            const auto band = _mm_add_pd (_mm_mul_pd (gain, high), state1);
            const auto low = _mm_add_pd (_mm_mul_pd (gain, band), state2);
            _mm_store_pd (pair.state1, _mm_add_pd (state1, _mm_mul_pd (doubleGain, high)));
            _mm_store_pd (pair.state2, _mm_add_pd (state2, _mm_mul_pd (doubleGain, band)));

            value = _mm_add_pd (_mm_add_pd (_mm_mul_pd (_mm_load_pd (pair.bandMix), band), _mm_mul_pd (_mm_load_pd (pair.highMix), high)),
                                _mm_mul_pd (_mm_load_pd (pair.lowMix), low));
            _mm_store_pd (pair.lastOutput, value);

            if (stage < lastStage)
            {
                handOver[stage + 1] = value;
                continue;
            }

            // Not-less-or-equal is also true for NaN.
            notFinite = _mm_or_pd (notFinite, _mm_cmpnle_pd (_mm_andnot_pd (signBit, value), largest));
            _mm_store_pd (frames + sample * lanes, _mm_cvtps_pd (_mm_cvtpd_ps (value)));
        }
    }

    return _mm_movemask_pd (notFinite);
}
} // namespace

ChannelFilters::ChannelFilters()
{
    allPassStages.reserve (maxAllPassStages);
}

void ChannelFilters::prepare (double sampleRate) noexcept
{
    lowCutLowPass.prepare (sampleRate);
    lowCutHighPass.prepare (sampleRate);
    allPassSampleRate = sampleRate;
    highCutLowPass.prepare (sampleRate);
    highCutHighPass.prepare (sampleRate);
}

void ChannelFilters::setNumAllPassStages (size_t numStages) noexcept
{
    allPassStages.resize (numStages);
}

void ChannelFilters::setAllPassCutoff (float cutoffHz) noexcept
{
    if (allPassStages.empty())
        return;

    // Limited exactly as the high-cut pairs limit their design, so the phases stay matched.
    const auto limitedHz = exl::dsp::CascadedIIRFilter::limitDesignFrequency ((double) cutoffHz, allPassSampleRate);
    const auto k = std::tan (limitedHz * pi / allPassSampleRate);

    auto a0 = 1.0 + k / allPassQ + k * k;
    auto a1 = 2.0 * k * k - 2.0;
    auto a2 = 1.0 - k / allPassQ + k * k;

    if (a0 != 0.0)
    {
        const auto scale = 1.0 / a0;
        a0 *= scale;
        a1 *= scale;
        a2 *= scale;
    }

    for (auto& stage : allPassStages)
        stage.setCoefficients ({ a2, a1, a0 }, { a0, a1, a2 });
}

void ChannelFilters::processAllPass (double* samples, int numSamples) noexcept
{
    if (allPassStages.empty())
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        auto sample = (double) (float) samples[i];

        for (auto& stage : allPassStages)
            sample = stage.processStateVariable (sample);

        // Also catches NaN; a bad sample must not leave the integrators broken for good.
        if (! (std::abs (sample) <= (double) std::numeric_limits<float>::max()))
        {
            for (auto& stage : allPassStages)
                stage.clearHistory();

            sample = 0.0;
        }

        samples[i] = (double) (float) sample;
    }
}

bool ChannelFilters::hasSteadyAllPass() const noexcept
{
    return std::none_of (allPassStages.begin(), allPassStages.end(), [] (const auto& stage)
                         {
                             return stage.g.isSmoothing() || stage.r.isSmoothing() || stage.highMix.isSmoothing()
                                    || stage.bandMix.isSmoothing() || stage.lowMix.isSmoothing();
                         });
}

void ChannelFilters::processAllPass (ChannelFilters* const* channels, double* const* blocks, int numChannels, int numSamples) noexcept
{
    for (int first = 0; first < numChannels; first += lanes)
    {
        const auto count = std::min (lanes, numChannels - first);
        const auto numStages = channels[first]->allPassStages.size();
        auto sideBySide = numStages > 0 && numStages <= maxAllPassStages;

        for (int lane = 0; lane < count; ++lane)
            sideBySide = sideBySide && channels[first + lane]->allPassStages.size() == numStages
                         && channels[first + lane]->hasSteadyAllPass();

        if (! sideBySide)
        {
            for (int lane = 0; lane < count; ++lane)
                channels[first + lane]->processAllPass (blocks[first + lane], numSamples);

            continue;
        }

        // A missing second lane runs silence through zero parameters (a denominator of 1).
        AllPassPair committed[maxAllPassStages] {};
        AllPassPair working[maxAllPassStages];

        for (int lane = 0; lane < count; ++lane)
            for (size_t stage = 0; stage < numStages; ++stage)
                loadAllPassLane (committed[stage], lane, channels[first + lane]->allPassStages[stage]);

        alignas (16) double frames[chunkLength * lanes];
        __m128d handOver[maxAllPassStages];
        static constexpr double silence[chunkLength] {};

        for (int start = 0; start < numSamples; start += chunkLength)
        {
            const auto length = std::min (chunkLength, numSamples - start);
            const double* inputs[lanes];

            for (int lane = 0; lane < lanes; ++lane)
                inputs[lane] = lane < count ? blocks[first + lane] + start : silence;

            std::copy (committed, committed + numStages, working);
            const auto badLanes = runAllPass (working, handOver, numStages, inputs, frames, length);

            for (int lane = 0; lane < count; ++lane)
            {
                auto& channel = *channels[first + lane];
                auto* block = blocks[first + lane] + start;

                if ((badLanes & (1 << lane)) == 0)
                {
                    for (size_t stage = 0; stage < numStages; ++stage)
                        copyAllPassState (working[stage], committed[stage], lane);

                    for (int i = 0; i < length; ++i)
                        block[i] = frames[i * lanes + lane];

                    continue;
                }

                // Rare: this stretch of the channel goes again one sample at a time from where
                // it started, so that the states clear exactly where the bad sample is.
                for (size_t stage = 0; stage < numStages; ++stage)
                    storeAllPassLane (committed[stage], lane, channel.allPassStages[stage]);

                channel.processAllPass (block, length);

                for (size_t stage = 0; stage < numStages; ++stage)
                    loadAllPassLane (committed[stage], lane, channel.allPassStages[stage]);
            }
        }

        for (int lane = 0; lane < count; ++lane)
            for (size_t stage = 0; stage < numStages; ++stage)
                storeAllPassLane (committed[stage], lane, channels[first + lane]->allPassStages[stage]);
    }
}
} // namespace tollomar
