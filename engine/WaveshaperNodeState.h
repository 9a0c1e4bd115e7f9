#pragma once

#include "core/INodeParameterFactory.h"

#include <array>
#include <cstddef>

namespace tollomar
{

/** The memoryless shaping stage of a distortion engine. One object serves every channel.

    Parameters (suffix = index): "ShaperType_i" ("HardClip", "SoftClip", "Fold", "Sin"),
    "ShaperDrive_i" (1..50 dB), "ShaperThreshold_i" (0..1; the clip and fold threshold is
    1 - value). The output is not bounded: both rational approximations grow beyond their span.
*/
class WaveshaperNodeState
{
public:
    enum Type : int
    {
        HardClip = 0,
        SoftClip = 1,
        Fold = 2,
        Sin = 3
    };

    WaveshaperNodeState (INodeParameterFactory& factory, const int& index);

    /** "ShaperType_i", "ShaperDrive_i", "ShaperThreshold_i". */
    static std::array<juce::String, 3> makeParameterIds (int index);

    /** Shapes count samples in place with the current type, drive and threshold. */
    void process (double* samples, size_t count) const noexcept;

    int getType() const noexcept { return type; }
    double getGain() const noexcept { return gain; }
    double getThreshold() const noexcept { return threshold; }

private:
    int type = HardClip;
    double gain = 1.0;
    double threshold = 1.0;
};

} // namespace tollomar
