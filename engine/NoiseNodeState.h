#pragma once

#include "core/INodeParameterFactory.h"

#include <cstddef>

namespace tollomar
{

/** Adds white noise uniform in [-level, level) to the signal: "NoiseLevel" (0..1, 0.1 at the
    control's middle). Every call advances the process-wide noise sequence, so channels and
    engines draw different noise.
*/
class NoiseNodeState
{
public:
    explicit NoiseNodeState (INodeParameterFactory& factory);

    /** Adds noise to count samples in place. */
    void process (double* samples, size_t count) noexcept;

    double getLevel() const noexcept { return level; }

private:
    double level = 0.0;
};

} // namespace tollomar
