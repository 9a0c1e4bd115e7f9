#pragma once

#include "engine/EnvModulator.h"
#include "engine/LfoModulator.h"
#include "engine/ModulationSource.h"

namespace tollomar
{

/** The two modulators of a distortion engine, producing sources "Lfo" and "Env". */
class Modulators
{
public:
    /** Declares the LFO's parameters, then the envelope's. */
    explicit Modulators (INodeParameterFactory& factory);

    /** Prepares both modulators at the host sample rate in Hz. */
    void prepare (double sampleRate);

    /** The per-block update: runs the LFO for numSamples host-rate samples and feeds the envelope
        from channel0, then stores sources "Lfo" and "Env" (setting their bits in changedSources
        when they changed). Audio thread; allocates nothing.
    */
    void process (const double* channel0,
                  int numSamples,
                  ModulationSourceValues& sources,
                  uint32_t& changedSources) noexcept;

    LfoModulator lfo;
    EnvModulator env;
};

} // namespace tollomar
