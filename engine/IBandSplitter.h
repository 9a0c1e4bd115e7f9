#pragma once

namespace tollomar
{
/** Where band cuts and steepness go: the band splitter itself, or a sink that ignores them. */
class IBandSplitter
{
public:
    virtual ~IBandSplitter() = default;

    /** Sets cut A in Hz (either cut may be the lower one). */
    virtual void setLowCut (float cutHz) = 0;

    /** Sets cut B in Hz. */
    virtual void setHighCut (float cutHz) = 0;

    /** Steepness index 0..3 (12, 24, 48, 96 dB per octave) of the lower cut. */
    virtual void setLowCutSteepness (int steepnessIndex) = 0;

    /** Steepness index 0..3 of the higher cut. */
    virtual void setHighCutSteepness (int steepnessIndex) = 0;
};
} // namespace tollomar
