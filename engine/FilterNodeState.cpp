/*
 * Holds one two-section filter per node channel. The parameter callbacks update type, cutoff and
 * resonance. Type changes reach the filters at once; every change sets dirty. process redesigns
 * every channel's filter once when dirty, with the cutoff capped against the node rate. It then
 * runs the channels in groups of up to maxLanes through DirectFormLanes.
 */
#include "engine/FilterNodeState.h"

#include "core/FrequencyRange.h"
#include "engine/NodeParameterValues.h"

#include <algorithm>

namespace tollomar
{

namespace
{
constexpr size_t numSections = 2; // 4th order
// Resonance maps as v * 0.999 + 0.001, so 0 gives 0.001 and 1 gives 1.0, never zero.
constexpr float resonanceScale = 0.999f;
constexpr float minimumResonance = 0.001f;
// For example, a 96000 Hz node rate caps the design cutoff at 43200 Hz.
constexpr double maximumCutoffRatio = 0.45; // of the node rate
} // namespace

FilterNodeState::FilterNodeState (INodeParameterFactory& factory)
{
    factory.createChoiceParameter ("FilterType", { "LowPass", "HighPass", "BandPass", "BandStop" },
                                   [this] (float v)
                                   {
                                       setChoiceIndex (type, v);
                                       // The type reaches the existing filters at once, and
                                       // prepare sets it again on newly built ones.
                                       for (auto& filter : filters)
                                           filter->filter.setFilterType (type);
                                       dirty = true;
                                   });

    factory.createModulatedParameter ("FilterCutoff", { 0.0f, 1.0f, 0.0f, 1.0f }, 0.5f,
                                      [this] (float v)
                                      {
                                          // The 0..1 value is mapped to Hz on frequencyRange.
                                          cutoffHz = frequencyRange.convertFrom0to1 (v);
                                          dirty = true;
                                      });

    factory.createModulatedParameter ("FilterResonance", { 0.0f, 1.0f, 0.0f, 1.0f }, 0.5f,
                                      [this] (float v)
                                      {
                                          resonance = v * resonanceScale + minimumResonance;
                                          dirty = true;
                                      });
}

void FilterNodeState::prepare (const juce::dsp::ProcessSpec& spec)
{
    // Old filters are discarded, so each prepare starts with fresh filter state.
    filters.clear();
    sampleRate = spec.sampleRate;

    for (uint32_t channel = 0; channel < spec.numChannels; ++channel)
    {
        auto filter = std::make_unique<ChannelFilter>();
        filter->filter.setNumStages (numSections);
        filter->filter.prepare (sampleRate);
        filters.push_back (std::move (filter));
    }

    for (auto& filter : filters)
        filter->filter.setFilterType (type);

    // Forces a design on the first block, since new filters carry no coefficients from earlier
    // parameter changes.
    dirty = true;
}

double FilterNodeState::getDesignCutoffHz() const noexcept
{
    // For example, a host rate of 22050 Hz gives a 44100 Hz node rate and a 19845 Hz cap, so a 20
    // kHz cutoff is designed at 19845 Hz.
    return std::min (static_cast<double> (cutoffHz), maximumCutoffRatio * sampleRate);
}

void FilterNodeState::redesign() noexcept
{
    const auto designCutoffHz = getDesignCutoffHz();
    for (auto& filter : filters)
        filter->filter.design (designCutoffHz, static_cast<double> (resonance));

    dirty = false;
}

void FilterNodeState::process (double* const* samples, size_t numChannels, size_t count) noexcept
{
    jassert (numChannels <= filters.size());
    // In release builds, extra channels are dropped rather than indexing past the filters.
    numChannels = std::min (numChannels, filters.size());

    if (dirty)
        redesign();

    constexpr auto lanes = static_cast<size_t> (exl::dsp::DirectFormLanes::maxLanes);

    // Channels go in groups of maxLanes, then a last group with the remainder.
    for (size_t first = 0; first < numChannels; first += lanes)
    {
        const auto numLanes = std::min (lanes, numChannels - first);
        // Lanes beyond numLanes stay null, and only numLanes of them are passed on.
        exl::dsp::CascadedIIRFilter* cascades[lanes] {};

        for (size_t lane = 0; lane < numLanes; ++lane)
            cascades[lane] = &filters[first + lane]->filter;

        // samples + first points to the group's own slice of channel pointers.
        exl::dsp::DirectFormLanes::process (cascades, samples + first, static_cast<int> (numLanes), static_cast<int> (count));
    }
}

} // namespace tollomar
