#pragma once

#include "widgets/IComponentData.h"
#include "widgets/exl/MouseEventRepaint.h"
#include "widgets/exl/ParameterToggleButtonListener.h"
#include "widgets/exl/ToggleButtonVisualizer.h"

/** An on/off control for one bool host parameter: shows the value the "ParameterValuesModel"
    tree carries, flips the parameter on a left click (one change gesture) and repaints on every
    mouse event for its hover look. Subclasses draw it by overriding paintValue (bool).
*/
class AttachedToggleButton : public exl::ToggleButtonVisualizer
{
public:
    /** A button for the parameter with that id, which must exist. */
    AttachedToggleButton (IComponentData& data, const juce::Identifier& id);
    ~AttachedToggleButton() override;

    void enablementChanged() override;

private:
    exl::ParameterToggleButtonListener toggleListener;
    exl::MouseEventRepaint repaintListener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AttachedToggleButton)
};
