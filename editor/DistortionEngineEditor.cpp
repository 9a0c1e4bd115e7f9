/*
 * Builds the header row of one engine column and keeps it in step with that side's Enable
 * parameter. The constructor gives each control its tooltip, adds all three as children, then
 * registers a value-tree callback on `params.enable` that turns the type box and the mix knob on
 * or off together. resized() places everything along one row, using `side` to decide whether the
 * row runs left to right or is mirrored.
 */
#include "editor/DistortionEngineEditor.h"

#include "editor/AttachedDistortionCbx.h"
#include "editor/EnableButton.h"
#include "editor/MixSlider.h"
#include "widgets/MultiTooltip.h"
#include "widgets/IComponentData.h"
#include "widgets/exl/ValueTreeCallbacks.h"

namespace
{
// Pixels between neighbouring items in the row, and between the row's ends and the edges.
constexpr int gap = 5;
} // namespace

struct DistortionEngineEditor::Impl
{
    Impl (IComponentData& data, const tollomar::DistortionEngineParameters& params)
        : enableButton (data, params.enable),
          mixSlider (data, params.mix),
          typeBox (data, params),
          callbacks (data.getParameterValuesTree()),
          side ((int) params.side)
    {
    }

    EnableButton enableButton;
    MixSlider mixSlider;
    AttachedDistortionCbx typeBox;
    MultiTooltip tooltips;
    exl::ValueTreeCallbacks callbacks;
    // 0 lays the row out from the left; any other value mirrors it in resized().
    int side;
};

DistortionEngineEditor::DistortionEngineEditor (IComponentData& data, const tollomar::DistortionEngineParameters& params)
    : impl (std::make_unique<Impl> (data, params))
{
    impl->tooltips.add (impl->enableButton, "Enable / Disable");
    impl->tooltips.add (impl->mixSlider, "Mix");
    impl->tooltips.add (impl->typeBox, "Distortion Type");

    addAndMakeVisible (impl->enableButton);
    addAndMakeVisible (impl->typeBox);
    addAndMakeVisible (impl->mixSlider);

    // Only the type box and the mix knob follow the Enable value; the enable button stays enabled,
    // so a switched-off side can still be switched back on.
    impl->callbacks.addCallback (
        params.enable,
        [this] (juce::var value)
        {
            const auto on = (bool) value;
            impl->typeBox.setEnabled (on);
            impl->mixSlider.setEnabled (on);
            repaint();
        },
        true);
}

DistortionEngineEditor::~DistortionEngineEditor() = default;

EnableButton& DistortionEngineEditor::getEnableButton() { return impl->enableButton; }
MixSlider& DistortionEngineEditor::getMixSlider() { return impl->mixSlider; }
AttachedDistortionCbx& DistortionEngineEditor::getTypeBox() { return impl->typeBox; }

void DistortionEngineEditor::resized()
{
    // Left side, from the left: empty square, empty square, type box, mix knob, enable button,
    // each 5 px apart; the right side mirrors it. Squares and knobs take what is left in turn.
    const auto mirrored = impl->side != 0;
    // Negative sizes are clamped to 0, so every width and height below stays non-negative.
    const auto rowHeight = std::max (0, getHeight());
    auto left = gap;
    auto width = std::max (0, getWidth() - 2 * gap);

    // Takes `amount` from the row's near end (the left for side 0) or its far end; returns x.
    const auto take = [&] (bool fromNearEnd, int amount)
    {
        // Never take more than is left, so `left` and `width` can't run past the row's end.
        const auto taken = std::max (0, std::min (width, amount));
        // The near end is the left unless the row is mirrored; comparing the two booleans with !=
        // flips the end for side 1.
        const auto fromLeft = fromNearEnd != mirrored;
        const auto x = fromLeft ? left : left + width - taken;

        if (fromLeft)
            left += taken;

        width -= taken;
        return x;
    };

    // The first empty square; its x is not needed, only the space it uses up.
    take (true, std::min (width, rowHeight));

    const auto enableSize = std::max (0, std::min (width, rowHeight));
    // Worked numbers for 300 x 40, side 0: left=5, width=290; the first square takes 5..45, and
    // the button takes x = 45 + 250 - 40 = 255, leaving width 210.
    impl->enableButton.setBounds (take (false, enableSize), 0, enableSize, rowHeight);

    // The rest loses 5 px at each end.
    left += gap;
    width = std::max (0, width - 2 * gap);

    // The second empty square. Continuing the example: after the 5 px ends, left=50 and width=200,
    // so this square takes 50..90.
    take (true, std::min (width, rowHeight));

    const auto mixSize = std::max (0, std::min (width, rowHeight));
    // In the example the mix knob lands at 90 + 160 - 40 = 210, leaving left=90 and width=120.
    impl->mixSlider.setBounds (take (false, mixSize), 0, mixSize, rowHeight);

    // The type box gets whatever is left, inset by gap at each end. In the example that is x=95
    // and width=110.
    impl->typeBox.setBounds (left + gap, 0, std::max (0, width - 2 * gap), rowHeight);
}
