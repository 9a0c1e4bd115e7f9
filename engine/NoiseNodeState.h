#pragma once

#include "core/INodeParameterFactory.h"

#include <cstddef>

namespace tollomar
{
class SharedNoiseSource;

/** Adds white noise uniform in [-level, level) to the signal: "NoiseLevel" (0..1, 0.1 at the
    control's middle). Every call advances the process-wide noise sequence (unless drawFrom()
    gave the node another), so channels and engines draw different noise.
*/
class NoiseNodeState
{
public:
    explicit NoiseNodeState (INodeParameterFactory& factory);

    /** Adds noise to count samples in place. */
    void process (double* samples, size_t count) noexcept;

    /** Makes this node draw from source instead of the process-wide sequence, so that a render
        can repeat exactly without moving the noise of any other node. The source must outlive
        the node's processing; call it while the node is not processing. */
    void drawFrom (SharedNoiseSource& source) noexcept { noiseSource = &source; }

    double getLevel() const noexcept { return level; }

private:
    SharedNoiseSource* noiseSource;
    double level = 0.0;
};

} // namespace tollomar
