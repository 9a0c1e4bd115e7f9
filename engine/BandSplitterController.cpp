/*
 * Wires the band's parameters. The constructor declares the switch and both steepness choices and
 * hands the same director to the static and tracking controllers. setKeyTrackingEnabled points one
 * of those controllers at the real splitter and the other at this object's empty operations.
 */
#include "engine/BandSplitterController.h"

#include "engine/BandSplitterParameters.h"

#include <cmath>

namespace tollomar
{
BandSplitterController::BandSplitterController (exl::ParameterDirector& director, IBandSplitter& splitterToControl)
    : splitter (splitterToControl),
      staticController (director),
      trackingController (director)
{
    auto* keyTracking = director.addBool ("EnableKeyTracking", false);
    keyTracking->name = "MIDI";
    keyTracking->onChange = [this] (float value) { setKeyTrackingEnabled (value != 0.0f); };

    auto* steepnessA = director.addChoice ("SteepnessA", BandSplitterParameters::createSteepnessChoices(), 0);
    steepnessA->name = "Low Frequency Steepness";
    // The choice value is rounded to the nearest index before it reaches the splitter.
    steepnessA->onChange = [this] (float value) { splitter.setLowCutSteepness ((int) std::roundf (value)); };

    auto* steepnessB = director.addChoice ("SteepnessB", BandSplitterParameters::createSteepnessChoices(), 0);
    steepnessB->name = "High Frequency Steepness";
    steepnessB->onChange = [this] (float value) { splitter.setHighCutSteepness ((int) std::roundf (value)); };
}

BandSplitterController::~BandSplitterController() = default;

void BandSplitterController::setKeyTrackingEnabled (bool shouldTrack)
{
    // The two targets are always opposite, so exactly one controller reaches the splitter.
    staticController.setTarget (shouldTrack ? static_cast<IBandSplitter*> (this) : &splitter);
    trackingController.setTarget (shouldTrack ? &splitter : static_cast<IBandSplitter*> (this));

    // Both controllers resend their current values; this object drops the values of the inactive
    // one.
    staticController.sendCuts();
    trackingController.sendTrackedBand();
}
} // namespace tollomar
