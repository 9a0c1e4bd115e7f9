#pragma once

#include "widgets/IComponentData.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A soft accent glow on the top edge of the front plate under the band the middle band passes,
    as if the band's light spilled onto the plate. Rebuilt and blurred off screen by a 16 ms
    timer only after the band ("SplitterLowCut", "SplitterHighCut") or the size changed; painting
    only draws the finished image. The timer runs only while a rebuild is due, so a glow that
    does not change costs no ticks. Message thread only.
*/
class VisualizerGlow : public juce::Component, public juce::Timer
{
public:
    explicit VisualizerGlow (IComponentData& data);
    ~VisualizerGlow() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    /** How many times the glow was drawn and blurred (once per change, not per tick). */
    int getNumberOfRebuilds() const noexcept;

private:
    void scheduleRebuild();

    struct Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VisualizerGlow)
};
