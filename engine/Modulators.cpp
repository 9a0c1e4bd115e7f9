/*
 * Advances the LFO and the input-following envelope once per block, then publishes both as
 * modulation sources, flagging each only when its value changed.
 */
#include "engine/Modulators.h"

namespace tollomar
{

Modulators::Modulators (INodeParameterFactory& factory)
    : lfo (factory), env (factory)
{
}

void Modulators::prepare (double sampleRate)
{
    lfo.prepare (sampleRate);
    env.prepare (sampleRate);
}

void Modulators::process (const double* channel0,
                          int numSamples,
                          ModulationSourceValues& sources,
                          uint32_t& changedSources) noexcept
{
    lfo.process (numSamples);
    env.process (channel0, numSamples);

    // Both values are stored only after both modulators ran on this block.
    updateModulationSource (sources, changedSources, ModulationSource::Lfo, lfo.getSourceValue());
    updateModulationSource (sources, changedSources, ModulationSource::Env, env.getSourceValue());
}

} // namespace tollomar
