#include "engine/MixerNodeState.h"

#include <algorithm>

namespace tollomar
{

MixerNodeState::MixerNodeState (INodeParameterFactory& factory, const int& index)
{
    factory.createModulatedParameter ("DryWetMix_" + juce::String (index), { 0.0f, 1.0f, 0.0f, 1.0f }, 0.0f,
                                      [this] (float v)
                                      {
                                          mix = v;
                                          for (auto& mixer : mixers)
                                              mixer->setWetMixProportion (static_cast<double> (v));
                                      });
}

void MixerNodeState::prepare (const juce::dsp::ProcessSpec& spec)
{
    mixers.clear();
    const juce::dsp::ProcessSpec monoSpec { spec.sampleRate, spec.maximumBlockSize, 1 };

    for (uint32_t channel = 0; channel < spec.numChannels; ++channel)
    {
        // Set the proportion first: prepare() then starts the mixer at it. Set afterwards, a new
        // mixer would glide from fully wet to the mix for 50 ms after every preparation.
        auto mixer = std::make_unique<juce::dsp::DryWetMixer<double>>();
        mixer->setWetMixProportion (static_cast<double> (mix));
        mixer->prepare (monoSpec);
        mixers.push_back (std::move (mixer));
    }
}

//==============================================================================
MixerNode::MixerNode (MixerNodeState& stateToUse, uint32_t channelIndex)
    : state (&stateToUse), channel (channelIndex)
{
}

void MixerNode::process (const double* dry, size_t dryCount, const double* wet, size_t wetCount, double* out) noexcept
{
    jassert (dryCount == wetCount);
    jassert (channel < state->getNumChannels());
    if (channel >= state->getNumChannels())
        return;

    // The mixer's dry queue must be read exactly as far as it was written.
    const auto count = std::min (dryCount, wetCount);
    auto& mixer = state->getMixer (channel);

    const double* dryChannels[] = { dry };
    mixer.pushDrySamples (juce::dsp::AudioBlock<const double> (dryChannels, 1, count));

    if (out != wet)
        std::copy (wet, wet + count, out);

    double* outChannels[] = { out };
    mixer.mixWetSamples (juce::dsp::AudioBlock<double> (outChannels, 1, count));
}

} // namespace tollomar
