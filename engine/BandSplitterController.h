#pragma once

#include "engine/BandSplitterStaticController.h"
#include "engine/BandSplitterTrackingController.h"

namespace tollomar
{
/**
    Declares the band's parameters and routes them: EnableKeyTracking decides whether the static
    cuts or the tracked band reach the splitter; the other source keeps receiving its parameters
    but sends them into this object, whose splitter operations do nothing. Steepness goes straight
    to the splitter.

    Until the first EnableKeyTracking callback neither source reaches the splitter.
*/
class BandSplitterController : public IBandSplitter
{
public:
    /** Declares StaticA, StaticB, TrackingIsCentered, TrackingOffset, TrackingWidth,
        TrackingOctaveShift, TrackingSemitoneShift, EnableKeyTracking, SteepnessA and SteepnessB. */
    BandSplitterController (exl::ParameterDirector& director, IBandSplitter& splitter);
    ~BandSplitterController() override;

    /** Routes the tracked band (on) or the static cuts (off) to the splitter and sends the newly
        active source's values at once. */
    void setKeyTrackingEnabled (bool shouldTrack);

    /** The sink's operations: ignored. */
    void setLowCut (float) override {}
    void setHighCut (float) override {}
    void setLowCutSteepness (int) override {}
    void setHighCutSteepness (int) override {}

    BandSplitterStaticController& getStaticController() noexcept { return staticController; }
    BandSplitterTrackingController& getTrackingController() noexcept { return trackingController; }

private:
    IBandSplitter& splitter;
    BandSplitterStaticController staticController;
    BandSplitterTrackingController trackingController;

    JUCE_DECLARE_NON_COPYABLE (BandSplitterController)
};
} // namespace tollomar
