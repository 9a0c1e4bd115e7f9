#include "engine/NoiseNodeState.h"

#include "engine/SharedNoiseSource.h"

namespace tollomar
{

namespace
{
constexpr float levelSkew = 0.30103f; // log10 (2): a level of 0.1 sits at the middle of the control
} // namespace

// Reaching the process-wide sequence here seeds it on the thread that builds the engine, not on
// an audio thread.
NoiseNodeState::NoiseNodeState (INodeParameterFactory& factory)
    : noiseSource (&SharedNoiseSource::processWide())
{
    factory.createModulatedParameter ("NoiseLevel", { 0.0f, 1.0f, 0.0f, levelSkew }, 0.0f,
                                      [this] (float v) { level = static_cast<double> (v); });
}

void NoiseNodeState::process (double* samples, size_t count) noexcept
{
    auto noise = noiseSource->reserve (count);

    // At level 0 leave the samples untouched (adding a signed zero could flip -0.0).
    if (level == 0.0)
        return;

    for (size_t i = 0; i < count; ++i)
        samples[i] += level * (2.0 * noise.nextDouble() - 1.0);
}

} // namespace tollomar
