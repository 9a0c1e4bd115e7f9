/*
 * Oversamples by two with half-band polyphase all-pass IIR filters, split into a direct and a
 * delayed path of first-order all-pass stages. Upsampling runs each input sample through the
 * direct path for the even output and through the delayed path for the odd output. Downsampling
 * feeds the even samples to the direct path and the odd ones to the delayed path. It then averages
 * each direct output with the delayed output of the previous sample. The constructor designs the
 * coefficients once; prepare() sizes the buffer and per-channel state. processSamplesUp() fills an
 * internal buffer and returns a view of it, and processSamplesDown() reads that buffer back.
 * Channels run in pairs, through SSE2 registers when the design has the expected stage counts, and
 * a last odd channel runs alone.
 */
#include "engine/TwoTimesOversampler.h"

#include "engine/exl/dsp/SideBySide.h"

#if EXL_DSP_SSE2_LANES
 #include <emmintrin.h>
#endif

namespace tollomar
{
namespace
{
// The framework's design parameters for its single maximum-quality stage; passed as floats, as
// the framework does, so the designs come out identical.
constexpr float transitionWidthUp = 0.10f * 0.5f;
constexpr float stopbandUpDb = -90.0f;
constexpr float transitionWidthDown = 0.12f * 0.5f;
constexpr float stopbandDownDb = -75.0f;

// Flattens the design into one list: every direct-path stage, then the delayed-path stages from
// index 1 on. Only each stage's first coefficient is kept, so every stage is treated as a
// one-coefficient all-pass.
std::vector<double> designAllPassCoefficients (float transitionWidth, float stopbandDb)
{
    auto structure = juce::dsp::FilterDesign<double>::designIIRLowpassHalfBandPolyphaseAllpassMethod ((double) transitionWidth, (double) stopbandDb);
    std::vector<double> coefficients;

    for (int i = 0; i < structure.directPath.size(); ++i)
        coefficients.push_back (structure.directPath.getObjectPointer (i)->coefficients[0]);

    for (int i = 1; i < structure.delayedPath.size(); ++i)
        coefficients.push_back (structure.delayedPath.getObjectPointer (i)->coefficients[0]);

    return coefficients;
}
/** Runs first-order all-pass stages [firstStage, endStage) over one sample of every lane. */
template <int lanes>
inline void runAllpassStages (double* value, double* const* state, const double* coefficients, size_t firstStage, size_t endStage) noexcept
{
    // First-order all-pass in transposed form: y = a·x + s, then s = x − a·y, and y feeds the next
    // stage. With a = 0.5, s = 0 and x = 1 this gives y = 0.5 and s = 0.75. State slot n belongs
    // to stage n of the combined list, one slot per lane.
    for (size_t n = firstStage; n < endStage; ++n)
        for (int lane = 0; lane < lanes; ++lane)
        {
            const auto alpha = coefficients[n];
            const auto filtered = alpha * value[lane] + state[lane][n];
            state[lane][n] = value[lane] - alpha * filtered;
            value[lane] = filtered;
        }
}

#if EXL_DSP_SSE2_LANES
/** Stages [firstStage, endStage) of one path for a pair of channels in one register: the
    lanes compute exactly what runAllpassStages computes per lane. */
template <size_t firstStage, size_t endStage>
inline __m128d runAllpassStagePairs (__m128d value, __m128d* state, const __m128d* alphas) noexcept
{
#pragma GCC unroll 8
    // The same recurrence as the scalar version on both doubles of a register, low lane for the
    // first channel and high lane for the second.
    for (size_t n = firstStage; n < endStage; ++n)
    {
        const auto filtered = _mm_add_pd (_mm_mul_pd (alphas[n], value), state[n]);
        state[n] = _mm_sub_pd (value, _mm_mul_pd (alphas[n], filtered));
        value = filtered;
    }

    return value;
}
#endif

// The stage counts of the maximum-quality designs: direct and delayed all-pass stages.
constexpr size_t upDirectStages = 4, upDelayedStages = 3;
constexpr size_t downDirectStages = 3, downDelayedStages = 3;
} // namespace

// Each design is made once here and read without change afterwards.
TwoTimesOversampler::TwoTimesOversampler()
    : coefficientsUp (designAllPassCoefficients (transitionWidthUp, stopbandUpDb)),
      coefficientsDown (designAllPassCoefficients (transitionWidthDown, stopbandDownDb))
{
}

void TwoTimesOversampler::prepare (size_t numChannels, size_t maximumBlockSize)
{
    // The buffer holds twice the largest block, with one state slot per coefficient and channel.
    // The closing reset() zeroes all filter memory.
    oversampled.setSize ((int) numChannels, (int) (maximumBlockSize * 2));
    statesUp.setSize ((int) numChannels, (int) coefficientsUp.size());
    statesDown.setSize ((int) numChannels, (int) coefficientsDown.size());
    delaysDown.assign (numChannels, 0.0);
    reset();
}

void TwoTimesOversampler::reset() noexcept
{
    oversampled.clear();
    statesUp.clear();
    statesDown.clear();
    std::fill (delaysDown.begin(), delaysDown.end(), 0.0);
}

template <int lanes>
void TwoTimesOversampler::upsample (const double* const* input, double* const* output, double* const* state, size_t numSamples) const noexcept
{
    const auto* coefficients = coefficientsUp.data();
    const auto numStages = coefficientsUp.size();
    // The direct path gets the larger half: 7 upsampling coefficients split into 4 direct and 3
    // delayed, 6 downsampling ones into 3 and 3.
    const auto directStages = numStages - numStages / 2;

    for (size_t i = 0; i < numSamples; ++i)
    {
        double value[lanes];

        for (int lane = 0; lane < lanes; ++lane)
            value[lane] = input[lane][i];

        runAllpassStages<lanes> (value, state, coefficients, 0, directStages);

        for (int lane = 0; lane < lanes; ++lane)
        {
            // The even output comes from the direct path. value is then reloaded with the same
            // input sample, so the delayed path also starts from the unfiltered input.
            output[lane][i << 1] = value[lane];
            value[lane] = input[lane][i];
        }

        runAllpassStages<lanes> (value, state, coefficients, directStages, numStages);

        for (int lane = 0; lane < lanes; ++lane)
            output[lane][(i << 1) + 1] = value[lane];
    }
}

template <int lanes>
void TwoTimesOversampler::downsample (const double* const* input, double* const* output, double* const* state, double* delays, size_t numSamples) const noexcept
{
    const auto* coefficients = coefficientsDown.data();
    const auto numStages = coefficientsDown.size();
    const auto directStages = numStages - numStages / 2;

    for (size_t i = 0; i < numSamples; ++i)
    {
        double value[lanes], directOut[lanes];

        for (int lane = 0; lane < lanes; ++lane)
            value[lane] = input[lane][i << 1];

        runAllpassStages<lanes> (value, state, coefficients, 0, directStages);

        for (int lane = 0; lane < lanes; ++lane)
        {
            directOut[lane] = value[lane];
            value[lane] = input[lane][(i << 1) + 1];
        }

        runAllpassStages<lanes> (value, state, coefficients, directStages, numStages);

        for (int lane = 0; lane < lanes; ++lane)
        {
            // The stored delayed output of the previous sample is added to the current direct
            // output and halved; the new delayed output is stored for the next sample. This gives
            // the one-sample offset between the paths.
            output[lane][i] = (delays[lane] + directOut[lane]) * 0.5;
            delays[lane] = value[lane];
        }
    }
}

#if EXL_DSP_SSE2_LANES
template <size_t numDirect, size_t numDelayed>
void TwoTimesOversampler::upsamplePair (const double* const* input, double* const* output, double* const* state, size_t numSamples) const noexcept
{
    constexpr auto numStages = numDirect + numDelayed;
    // The state is copied into registers for the block and written back only after the loop.
    __m128d alphas[numStages], states[numStages];

    for (size_t n = 0; n < numStages; ++n)
    {
        alphas[n] = _mm_set1_pd (coefficientsUp[n]);
        // _mm_set_pd takes the high lane first, so channel 0 goes into the low lane and channel 1
        // into the high one.
        states[n] = _mm_set_pd (state[1][n], state[0][n]);
    }

    for (size_t i = 0; i < numSamples; ++i)
    {
        // Channel 0's sample goes into the low lane and channel 1's into the high one.
        const auto in = _mm_loadh_pd (_mm_load_sd (input[0] + i), input[1] + i);
        const auto even = runAllpassStagePairs<0, numDirect> (in, states, alphas);
        const auto odd = runAllpassStagePairs<numDirect, numStages> (in, states, alphas);

        // unpacklo places channel 0's even and odd results next to each other at outputs 2i and
        // 2i+1; unpackhi does the same for channel 1.
        _mm_storeu_pd (output[0] + (i << 1), _mm_unpacklo_pd (even, odd));
        _mm_storeu_pd (output[1] + (i << 1), _mm_unpackhi_pd (even, odd));
    }

    for (size_t n = 0; n < numStages; ++n)
    {
        _mm_storel_pd (state[0] + n, states[n]);
        _mm_storeh_pd (state[1] + n, states[n]);
    }
}

template <size_t numDirect, size_t numDelayed>
void TwoTimesOversampler::downsamplePair (const double* const* input, double* const* output, double* const* state, double* delays, size_t numSamples) const noexcept
{
    constexpr auto numStages = numDirect + numDelayed;
    __m128d alphas[numStages], states[numStages];

    for (size_t n = 0; n < numStages; ++n)
    {
        alphas[n] = _mm_set1_pd (coefficientsDown[n]);
        states[n] = _mm_set_pd (state[1][n], state[0][n]);
    }

    auto delay = _mm_set_pd (delays[1], delays[0]);
    const auto half = _mm_set1_pd (0.5);

    for (size_t i = 0; i < numSamples; ++i)
    {
        // Two consecutive oversampled samples, even then odd, are loaded per channel. unpacklo
        // gathers both channels' even samples for the direct path, and unpackhi their odd samples
        // for the delayed path.
        const auto first = _mm_loadu_pd (input[0] + (i << 1));
        const auto second = _mm_loadu_pd (input[1] + (i << 1));
        const auto directOut = runAllpassStagePairs<0, numDirect> (_mm_unpacklo_pd (first, second), states, alphas);
        const auto delayedOut = runAllpassStagePairs<numDirect, numStages> (_mm_unpackhi_pd (first, second), states, alphas);

        const auto out = _mm_mul_pd (_mm_add_pd (delay, directOut), half);
        _mm_storel_pd (output[0] + i, out);
        _mm_storeh_pd (output[1] + i, out);
        delay = delayedOut;
    }

    for (size_t n = 0; n < numStages; ++n)
    {
        _mm_storel_pd (state[0] + n, states[n]);
        _mm_storeh_pd (state[1] + n, states[n]);
    }

    // The last delayed outputs are kept for the first sample of the next block.
    _mm_storel_pd (delays, delay);
    _mm_storeh_pd (delays + 1, delay);
}
#endif

// snapToZero sets values too small to matter to exactly 0.
void TwoTimesOversampler::snapStatesToZero (juce::AudioBuffer<double>& states) noexcept
{
    // As the framework does after every block, so that decaying filter memory ends exactly at 0.
    for (int channel = 0; channel < states.getNumChannels(); ++channel)
    {
        auto* values = states.getWritePointer (channel);

        for (int n = 0; n < states.getNumSamples(); ++n)
            juce::dsp::util::snapToZero (values[n]);
    }
}

juce::dsp::AudioBlock<double> TwoTimesOversampler::processSamplesUp (const juce::dsp::AudioBlock<const double>& input) noexcept
{
    // Channels beyond those prepared are ignored. The doubled block must fit the buffer sized from
    // maximumBlockSize.
    const auto numChannels = std::min (input.getNumChannels(), (size_t) oversampled.getNumChannels());
    const auto numSamples = input.getNumSamples();
    jassert (numSamples * 2 <= (size_t) oversampled.getNumSamples());

    size_t channel = 0;

    // Channels go in pairs first; if the count is odd, the last one goes through the single-lane
    // loop below.
    for (; channel + 2 <= numChannels; channel += 2)
    {
        const double* in[] = { input.getChannelPointer (channel), input.getChannelPointer (channel + 1) };
        double* out[] = { oversampled.getWritePointer ((int) channel), oversampled.getWritePointer ((int) channel + 1) };
        double* state[] = { statesUp.getWritePointer ((int) channel), statesUp.getWritePointer ((int) channel + 1) };

#if EXL_DSP_SSE2_LANES
        if (coefficientsUp.size() == upDirectStages + upDelayedStages)
        {
            upsamplePair<upDirectStages, upDelayedStages> (in, out, state, numSamples);
            // Skips the generic pair code, which would otherwise run the same channels a second
            // time.
            continue;
        }
#endif
        upsample<2> (in, out, state, numSamples);
    }

    for (; channel < numChannels; ++channel)
    {
        const double* in[] = { input.getChannelPointer (channel) };
        double* out[] = { oversampled.getWritePointer ((int) channel) };
        double* state[] = { statesUp.getWritePointer ((int) channel) };
        upsample<1> (in, out, state, numSamples);
    }

    snapStatesToZero (statesUp);

    // The view covers only the first 2·numSamples samples of the internal buffer. The next call to
    // this method or to prepare() overwrites it.
    return juce::dsp::AudioBlock<double> (oversampled).getSubBlock (0, numSamples * 2);
}

void TwoTimesOversampler::processSamplesDown (juce::dsp::AudioBlock<double>& output) noexcept
{
    const auto numChannels = std::min (output.getNumChannels(), (size_t) oversampled.getNumChannels());
    const auto numSamples = output.getNumSamples();
    // The output's length sets how much is read: 2·numSamples samples from the start of the
    // buffer, so it should match the length given to the preceding upsampling call.
    jassert (numSamples * 2 <= (size_t) oversampled.getNumSamples());

    size_t channel = 0;

    for (; channel + 2 <= numChannels; channel += 2)
    {
        const double* in[] = { oversampled.getReadPointer ((int) channel), oversampled.getReadPointer ((int) channel + 1) };
        double* out[] = { output.getChannelPointer (channel), output.getChannelPointer (channel + 1) };
        double* state[] = { statesDown.getWritePointer ((int) channel), statesDown.getWritePointer ((int) channel + 1) };

#if EXL_DSP_SSE2_LANES
        if (coefficientsDown.size() == downDirectStages + downDelayedStages)
        {
            // Offsetting by channel gives the pair its own two consecutive delay slots.
            downsamplePair<downDirectStages, downDelayedStages> (in, out, state, delaysDown.data() + channel, numSamples);
            continue;
        }
#endif
        downsample<2> (in, out, state, delaysDown.data() + channel, numSamples);
    }

    for (; channel < numChannels; ++channel)
    {
        const double* in[] = { oversampled.getReadPointer ((int) channel) };
        double* out[] = { output.getChannelPointer (channel) };
        double* state[] = { statesDown.getWritePointer ((int) channel) };
        downsample<1> (in, out, state, delaysDown.data() + channel, numSamples);
    }

    snapStatesToZero (statesDown);
}
} // namespace tollomar
