#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace exl
{
/** One drag in progress, from the press that created it to the release that destroys it. */
class IDragHandler
{
public:
    virtual ~IDragHandler() = default;

    /** Called for every drag event; delta is the pointer movement in pixels since the previous
        drag event of this press (or since the press).
    */
    virtual void drag (const juce::MouseEvent& event, juce::Point<float> delta) = 0;
};
} // namespace exl
