#include "engine/exl/dsp/StateVariableLanes.h"

#include "engine/exl/dsp/Constants.h"
#include "engine/exl/dsp/SideBySideChunks.h"

#include <algorithm>

namespace exl::dsp
{
namespace
{
#if EXL_DSP_SSE2_LANES
constexpr int lanes = StateVariableLanes::maxLanes;

/** One section of two cascades (low and high lane) with parameters that hold still: the values
    processStateVariable derives from them every sample, and its state. A lane nobody loads runs
    silence through zero parameters; its denominator of 1 keeps that from dividing zero by zero,
    which would raise the invalid-operation flag. */
struct SectionPair
{
    LanePair feedback;                     // 2 r + g
    LanePair denominator { { 1.0, 1.0 } }; // 1 + 2 r g + g g
    LanePair gain, doubleGain;             // g and 2 g
    LanePair highMix, bandMix, lowMix;
    LanePair state1, state2, lastInput, lastOutput;
};

/** Both lanes through every section, in the operations of processStateVariable and in its
    order. Each section's state waits on a division every sample, so the sections run skewed:
    while section s works on sample k, section s + 1 works on sample k - 1, and the work of one
    step is independent for the processor to overlap. Writes the results rounded to single
    precision and returns the lanes (bits 0 and 1) with a result that is not a finite
    single-precision value. */
int runSections (SectionPair (*rows)[1], size_t numSections, const double* const* inputs, double* frames, int numSamples) noexcept
{
    const auto signBit = _mm_set1_pd (-0.0);
    const auto largest = _mm_set1_pd (largestFloat);
    auto notFinite = _mm_setzero_pd();
    const auto lastSection = (int) numSections - 1;
    __m128d handOver[StateVariableLanes::maxSections];

    // handOver[s] is the output of section s - 1 that section s takes at the next step.

    for (int step = 0; step < numSamples + lastSection; ++step)
    {
        for (int section = std::min (lastSection, step); section >= 0; --section)
        {
            const auto sample = step - section;

            if (sample >= numSamples)
                break;

            auto value = section == 0 ? _mm_cvtps_pd (_mm_cvtpd_ps (_mm_loadh_pd (_mm_load_sd (inputs[0] + sample), inputs[1] + sample)))
                                      : handOver[section];

            auto& pair = rows[section][0];
            const auto state1 = _mm_load_pd (pair.state1.data());
            const auto state2 = _mm_load_pd (pair.state2.data());
            const auto gain = _mm_load_pd (pair.gain.data());
            const auto doubleGain = _mm_load_pd (pair.doubleGain.data());

            _mm_store_pd (pair.lastInput.data(), value);
            const auto high = _mm_div_pd (_mm_sub_pd (_mm_sub_pd (value, _mm_mul_pd (_mm_load_pd (pair.feedback.data()), state1)), state2),
                                          _mm_load_pd (pair.denominator.data()));
            const auto band = _mm_add_pd (_mm_mul_pd (gain, high), state1);
            const auto low = _mm_add_pd (_mm_mul_pd (gain, band), state2);
            _mm_store_pd (pair.state1.data(), _mm_add_pd (state1, _mm_mul_pd (doubleGain, high)));
            _mm_store_pd (pair.state2.data(), _mm_add_pd (state2, _mm_mul_pd (doubleGain, band)));

            value = _mm_add_pd (_mm_add_pd (_mm_mul_pd (_mm_load_pd (pair.bandMix.data()), band), _mm_mul_pd (_mm_load_pd (pair.highMix.data()), high)),
                                _mm_mul_pd (_mm_load_pd (pair.lowMix.data()), low));
            _mm_store_pd (pair.lastOutput.data(), value);

            if (section < lastSection)
            {
                handOver[section + 1] = value;
                continue;
            }

            // Not-less-or-equal is also true for NaN.
            notFinite = _mm_or_pd (notFinite, _mm_cmpnle_pd (_mm_andnot_pd (signBit, value), largest));
            _mm_store_pd (frames + sample * lanes, _mm_cvtps_pd (_mm_cvtpd_ps (value)));
        }
    }

    return _mm_movemask_pd (notFinite);
}

#endif

/** State-variable cascades for SideBySideChunks: two in one register. */
struct StateVariableKernel
{
    using Cascade = StateVariableLanes::Sections;
    static constexpr int maxLanes = StateVariableLanes::maxLanes;
    static constexpr size_t maxSections = StateVariableLanes::maxSections;

    static size_t getNumSections (const Cascade& sections) noexcept { return sections.size(); }

    /** Side by side only with parameters that hold still. */
    static bool canRunSideBySide (const Cascade& sections) noexcept
    {
        return std::none_of (sections.begin(), sections.end(), [] (const auto& section)
                             {
                                 return section.g.isSmoothing() || section.r.isSmoothing() || section.highMix.isSmoothing()
                                        || section.bandMix.isSmoothing() || section.lowMix.isSmoothing();
                             });
    }

    static double processSections (Cascade& sections, double sample) noexcept
    {
        for (auto& section : sections)
            sample = section.processStateVariable (sample);

        return sample;
    }

    static void clearHistory (Cascade& sections) noexcept
    {
        for (auto& section : sections)
            section.clearHistory();
    }

#if EXL_DSP_SSE2_LANES
    using SectionPair = dsp::SectionPair;

    static void loadSection (SectionPair& pair, int lane, const Cascade& sections, size_t index) noexcept
    {
        // As processStateVariable computes them from parameters that are not gliding.
        const auto& section = sections[index];
        const auto gain = section.g.getTargetValue();
        const auto damping = section.r.getTargetValue();
        pair.feedback[lane] = 2.0 * damping + gain;
        pair.denominator[lane] = 1.0 + 2.0 * damping * gain + gain * gain;
        pair.gain[lane] = gain;
        pair.doubleGain[lane] = 2.0 * gain;
        pair.highMix[lane] = section.highMix.getTargetValue();
        pair.bandMix[lane] = section.bandMix.getTargetValue();
        pair.lowMix[lane] = section.lowMix.getTargetValue();
        pair.state1[lane] = section.x[1];
        pair.state2[lane] = section.x[2];
        pair.lastInput[lane] = section.x[0];
        pair.lastOutput[lane] = section.y[0];
    }

    static void storeSection (const SectionPair& pair, int lane, Cascade& sections, size_t index) noexcept
    {
        auto& section = sections[index];
        section.x = { pair.lastInput[lane], pair.state1[lane], pair.state2[lane] };
        section.y[0] = pair.lastOutput[lane];
    }

    static void copySectionState (const SectionPair& from, SectionPair& to, int lane) noexcept
    {
        to.state1[lane] = from.state1[lane];
        to.state2[lane] = from.state2[lane];
        to.lastInput[lane] = from.lastInput[lane];
        to.lastOutput[lane] = from.lastOutput[lane];
    }

    static int run (SectionPair (*rows)[1], size_t numSections, int, const double* const* inputs, double* frames, int numSamples) noexcept
    {
        return runSections (rows, numSections, inputs, frames, numSamples);
    }
#endif
};
} // namespace

float StateVariableLanes::processSample (Sections& sections, float input) noexcept
{
    jassert (! sections.empty());
    return SideBySideChunks<StateVariableKernel>::processSample (sections, input);
}

void StateVariableLanes::process (Sections* const* cascades, double* const* blocks, int numLanes, int numSamples) noexcept
{
    SideBySideChunks<StateVariableKernel>::process (cascades, blocks, numLanes, numSamples);
}
} // namespace exl::dsp
