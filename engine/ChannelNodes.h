#pragma once

#include "engine/BitcrushNodeState.h"
#include "engine/MixerNodeState.h"

#include <cstdint>

namespace tollomar
{
class WaveshaperNodeState;
class DelayNodeState;
class RingModulatorNodeState;
class GainNodeState;
class NoiseNodeState;
class FilterNodeState;

/** The nodes one channel of the oversampled signal runs through: its own bitcrusher memory and
    handles that select this channel's object inside each shared node state. */
struct ChannelNodes
{
    WaveshaperNodeState* shaper0 = nullptr;
    WaveshaperNodeState* shaper1 = nullptr;
    BitcrushNode crusher0;
    BitcrushNode crusher1;
    DelayNodeState* delay = nullptr;
    uint32_t delayChannel = 0;
    RingModulatorNodeState* ringModulator = nullptr;
    uint32_t ringModulatorChannel = 0;
    MixerNode mixer0;
    MixerNode mixer1;
    GainNodeState* gain = nullptr;
    int32_t gainChannel = 0;
    NoiseNodeState* noise = nullptr;
    FilterNodeState* filter = nullptr;
    int32_t filterChannel = 0;
};
} // namespace tollomar
