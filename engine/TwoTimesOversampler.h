#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace tollomar
{
/** 2x up- and down-sampling with half-band polyphase IIR filters at maximum quality: sample for
    sample what juce::dsp::Oversampling<double> (one filterHalfBandPolyphaseIIR stage, maximum
    quality, no integer latency) produces, but running two channels' all-pass recurrences side by
    side, which keeps the processor busy while each waits on its own previous result.
*/
class TwoTimesOversampler
{
public:
    /** Designs the up- and down-sampling filters. */
    TwoTimesOversampler();

    /** Sizes the oversampled buffer for numChannels and blocks of up to maximumBlockSize input
        samples, and clears all filter memory. */
    void prepare (size_t numChannels, size_t maximumBlockSize);

    /** Clears the filter memory and the oversampled buffer. */
    void reset() noexcept;

    /** Up-samples the block (at most the prepared channels and block size); returns the
        oversampled signal, twice as long, over all prepared channels. */
    juce::dsp::AudioBlock<double> processSamplesUp (const juce::dsp::AudioBlock<const double>& input) noexcept;

    /** Down-samples the oversampled signal into the block (at most the prepared channels). */
    void processSamplesDown (juce::dsp::AudioBlock<double>& output) noexcept;

private:
    template <int lanes>
    void upsample (const double* const* input, double* const* output, double* const* state, size_t numSamples) const noexcept;

    template <int lanes>
    void downsample (const double* const* input, double* const* output, double* const* state, double* delays, size_t numSamples) const noexcept;

    template <size_t numDirect, size_t numDelayed>
    void upsamplePair (const double* const* input, double* const* output, double* const* state, size_t numSamples) const noexcept;

    template <size_t numDirect, size_t numDelayed>
    void downsamplePair (const double* const* input, double* const* output, double* const* state, double* delays, size_t numSamples) const noexcept;

    void snapStatesToZero (juce::AudioBuffer<double>& states) noexcept;

    std::vector<double> coefficientsUp, coefficientsDown;
    juce::AudioBuffer<double> oversampled, statesUp, statesDown;
    std::vector<double> delaysDown;
};
} // namespace tollomar
