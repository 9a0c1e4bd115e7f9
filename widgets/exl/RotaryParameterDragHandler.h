#pragma once

#include "widgets/exl/ParameterDragHandler.h"

#include <algorithm>

namespace exl
{
/** Drags a parameter's normalised value along the axes in AxisMask (1 horizontal, 2 vertical,
    3 both): moving right or up raises it, and one travel length sweeps the whole 0..1 range.

    The travel is the larger of 250 pixels and the dragged component's extent along the used
    axes; holding ctrl makes it five times longer for fine adjustment.
*/
template <int AxisMask>
class RotaryParameterDragHandler : public ParameterDragHandler
{
public:
    static_assert (AxisMask >= 1 && AxisMask <= 3, "AxisMask is 1 (horizontal), 2 (vertical) or 3 (both)");

    /** Shortest travel for a full sweep, in pixels. */
    static constexpr float minimumTravelPixels = 250.0f;

    /** How much longer the travel is with ctrl held. */
    static constexpr float fineTravelFactor = 5.0f;

    using ParameterDragHandler::ParameterDragHandler;

    void drag (const juce::MouseEvent& event, juce::Point<float> delta) override
    {
        auto travel = minimumTravelPixels;

        if (auto* dragged = event.originalComponent)
        {
            if ((AxisMask & 1) != 0)
                travel = std::max (travel, (float) dragged->getWidth());

            if ((AxisMask & 2) != 0)
                travel = std::max (travel, (float) dragged->getHeight());
        }

        if (event.mods.isCtrlDown())
            travel *= fineTravelFactor;

        const auto horizontal = (AxisMask & 1) != 0 ? delta.x : 0.0f;
        const auto vertical = (AxisMask & 2) != 0 ? delta.y : 0.0f;
        const auto value = gesture.getNormalised() + horizontal / travel - vertical / travel;

        gesture.setNormalised (juce::jlimit (0.0f, 1.0f, value));
    }
};
} // namespace exl
