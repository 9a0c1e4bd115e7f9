#pragma once

#include "core/ConfigLoader.h"
#include "core/ParameterManager.h"
#include "engine/Modulators.h"
#include "engine/ModulationSource.h"
#include "engine/NodeGraph.h"
#include "engine/OutputLimiter.h"
#include "engine/TwoTimesOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>
#include <vector>

namespace tollomar
{
/** One distortion engine: the chain of its distortion type run at twice the host rate on the
    band it is given, blended with its own input by the side's Mix and limited at 0 dB.

    Its internal parameters (146, never seen by the host) are preset per type by its
    configuration loader and modulated by six sources: X, Y, the band's two cuts, an LFO and an
    envelope follower. The side's controller writes the public fields below on the audio thread.
*/
class DistortionEngine
{
public:
    /** Builds the node states and modulators, creates the internal parameters and reads the
        20 embedded configurations. */
    DistortionEngine();
    ~DistortionEngine();

    /** Prepares for a host rate, a maximum block size (samples) and a channel count: modulators
        at the host rate, oversampler, nodes and dry/wet mixer at twice the rate and block size,
        limiter at the host rate. Message thread, never while processing. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Processes the buffer in place; does nothing while disabled or for a block without channels
        (whatever its sample count). Longer blocks than prepared are processed in pieces of the
        prepared size; channels beyond the prepared count are left untouched. */
    void process (juce::AudioBuffer<double>& buffer) noexcept;

    /** Clears the oversampler's filter memory and compensation delay. */
    void resetOversampling() noexcept;

    /** Sets the CutoffLow source from the band's low cut (Hz). */
    void setCutoffLow (float hz) noexcept;

    /** Sets the CutoffHigh source from the band's high cut (Hz). */
    void setCutoffHigh (float hz) noexcept;

    ParameterManager parameterManager;
    ModulationSourceValues sources {};
    uint32_t changedSources = 0;
    juce::dsp::DryWetMixer<double> dryWetMixer;
    bool enabled = true;
    float mix = 1.0f;
    std::unique_ptr<TwoTimesOversampler> oversampling;
    std::vector<double*> channelPointers;
    std::unique_ptr<NodeGraph> nodeGraph;
    std::unique_ptr<Modulators> modulators;
    std::unique_ptr<ConfigLoader> configLoader;
    OutputLimiter limiter;

private:
    void processPiece (juce::AudioBuffer<double>& buffer, int startSample, int numSamples) noexcept;

    int maximumBlockSize = 0;

    JUCE_DECLARE_NON_COPYABLE (DistortionEngine)
    JUCE_DECLARE_NON_MOVEABLE (DistortionEngine)
};
} // namespace tollomar
