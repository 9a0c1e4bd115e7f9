#pragma once

#include "core/INodeParameterFactory.h"
#include "engine/exl/dsp/ButterFilter.h"
#include "engine/exl/dsp/DirectFilterProcessor.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

namespace tollomar
{

/** A 4th-order Butterworth-family filter per channel: "FilterType" ("LowPass", "HighPass",
    "BandPass", "BandStop"), "FilterCutoff" (0..1 on the 20 Hz..20 kHz frequency range),
    "FilterResonance" (0..1, passed to the design as 0.001..1).

    Parameter changes only mark the design dirty; the next processed block redesigns every
    channel once. A new design applies from the next sample (direct form, no coefficient ramp).
*/
class FilterNodeState
{
public:
    explicit FilterNodeState (INodeParameterFactory& factory);

    /** Rebuilds one two-section filter per channel of the node spec and marks the design dirty. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Filters count samples of each of the first numChannels channels in place, samples[c] for
        channel c (at most the prepared channels), each sample rounded to single precision on the
        way in and out. The channels run side by side, each exactly as it would alone. */
    void process (double* const* samples, size_t numChannels, size_t count) noexcept;

    int getType() const noexcept { return type; }
    float getCutoffHz() const noexcept { return cutoffHz; }
    float getResonance() const noexcept { return resonance; }
    bool isDirty() const noexcept { return dirty; }

    /** The cutoff the design uses: kept below 0.45 times the node rate so low host rates cannot
        make the filter unstable.
    */
    double getDesignCutoffHz() const noexcept;

    using ChannelFilter = exl::dsp::DirectFilterProcessor<exl::dsp::ButterFilter>;
    const ChannelFilter& getFilter (size_t channel) const noexcept { return *filters[channel]; }

private:
    void redesign() noexcept;

    std::vector<std::unique_ptr<ChannelFilter>> filters;
    int type = 0;
    float cutoffHz = 0.0f;
    float resonance = 0.0f;
    bool dirty = false;
    double sampleRate = 0.0;
};

} // namespace tollomar
