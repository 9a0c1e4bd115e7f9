/*
 * Lays out one engine side's type box from its outer edge inward with small span helpers, and
 * shows the Type parameter's current text, refreshed by a callback on the parameter values tree.
 * The arrows step the type through their choice listeners. A left click on the click area builds a
 * DistortionTypeSelector with one button per step of the parameter and shows it in a popup centred
 * on the box.
 */
#include "editor/AttachedDistortionCbx.h"

#include "editor/DistortionTypeSelector.h"
#include "editor/Style.h"
#include "widgets/IComponentData.h"

#include <BinaryData.h>

namespace
{
constexpr int gap = 5;
constexpr int arrowWidth = 15;
constexpr int imageInset = 8;
constexpr float outlineCorner = 7.0f;
constexpr float disabledBrightening = 0.2f;
constexpr int captionLength = 1000;
constexpr int headerShadowKind = 1;

// Takes `amount` pixels (or what is left) from the left or right end of the span.
int takeFromLeft (int& left, int& width, int amount)
{
    // The amount is clamped to 0..width so the span never goes negative; returns the piece's x,
    // then moves the span's left edge past it.
    const auto taken = std::max (0, std::min (width, amount));
    const auto x = left;
    left += taken;
    width -= taken;
    return x;
}

int takeFromRight (int& left, int& width, int amount)
{
    // Shrinks the span from its right end and returns the piece's x: left 0, width 200, amount 15
    // gives x 185 and leaves width 185.
    const auto taken = std::max (0, std::min (width, amount));
    width -= taken;
    return left + width;
}

// The same clamp as the takes, called before a take because the take shrinks width.
int takenWidth (int width, int amount) { return std::max (0, std::min (width, amount)); }
} // namespace

AttachedDistortionCbx::AttachedDistortionCbx (IComponentData& data, const tollomar::DistortionEngineParameters& params)
    : popup (&data.getPopupHost()),
      nextImage (BinaryData::arrow_right_svg),
      nextListener (&nextImage, data.getParameter (params.type), false),
      previousImage (BinaryData::arrow_left_svg),
      previousListener (&previousImage, data.getParameter (params.type), false),
      openImage (BinaryData::open_cbx_svg),
      callbacks (data.getParameterValuesTree()),
      shadow (makeInnerShadow (headerShadowKind)),
      side ((int) params.side)
{
    // The icon lies over the click area, which was added first, so clicks on the icon fall through
    // to that area.
    openImage.setInterceptsMouseClicks (false, false);

    addAndMakeVisible (clickArea);
    addAndMakeVisible (nextImage);
    addAndMakeVisible (previousImage);
    addAndMakeVisible (openImage);

    auto* typeParameter = data.getParameter (params.type);
    callbacks.addCallback (
        params.type,
        [this, typeParameter] (juce::var)
        {
            // Without a Type parameter there is no name to show.
            if (typeParameter != nullptr)
                caption = typeParameter->getText (typeParameter->getValue(), captionLength);

            repaint();
        },
        true);

    // data is captured by reference, so it must outlive this box.
    clickListener.onClick = [this, &data, typeId = params.type] (const juce::ModifierKeys& mods)
    { openSelector (data, typeId, mods); };
}

AttachedDistortionCbx::~AttachedDistortionCbx() = default;

void AttachedDistortionCbx::openSelector (IComponentData& data, const juce::Identifier& typeId, const juce::ModifierKeys& mods)
{
    // Needs a left click and a popup host, and skips the click while a popup from this box is
    // already open.
    if (! mods.isLeftButtonDown() || popup.getHost() == nullptr || popup.exists())
        return;

    popup.createPopup();

    auto selector = std::make_unique<DistortionTypeSelector>();

    // Without the parameter, the popup gets no buttons and no size is set.
    if (auto* parameter = data.getParameter (typeId))
    {
        const auto numTypes = parameter->getNumSteps();

        for (int index = 0; index < numTypes; ++index)
            selector->addTypeButton (parameter, index, popup);

        const auto size = DistortionTypeSelector::sizeForTypes (numTypes);
        popup.setSize (size.getWidth(), size.getHeight());
    }

    popup.setContentComponent (std::move (selector));
    popup.setAlignment (exl::PopupAlignment::centred);
    popup.setRelativeComponent (*this, true);
    popup.show();
}

void AttachedDistortionCbx::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto imageHeight = std::max (0, h - 2 * imageInset);
    auto left = 0;
    auto width = std::max (0, w);

    // Left side, traced for w 200 and h 40: after a gap of 5, next sits at x 180 and previous at x
    // 160, and the click area spans x 0 to 155; the images are 24 high and the icon is 40 by 24 at
    // x 0.
    if (side == 0)
    {
        takeFromRight (left, width, gap);
        const auto nextWidth = takenWidth (width, arrowWidth);
        nextImage.setBounds (takeFromRight (left, width, arrowWidth), imageInset, nextWidth, imageHeight);
        takeFromRight (left, width, gap);
        const auto previousWidth = takenWidth (width, arrowWidth);
        previousImage.setBounds (takeFromRight (left, width, arrowWidth), imageInset, previousWidth, imageHeight);
        takeFromRight (left, width, gap);
        clickArea.setBounds (left, 0, width, std::max (0, h));

        const auto iconSize = std::max (0, std::min (w, h));
        openImage.setBounds (0, imageInset, iconSize, imageHeight);
    }
    else
    {
        takeFromLeft (left, width, gap);
        const auto previousWidth = takenWidth (width, arrowWidth);
        previousImage.setBounds (takeFromLeft (left, width, arrowWidth), imageInset, previousWidth, imageHeight);
        takeFromLeft (left, width, gap);
        const auto nextWidth = takenWidth (width, arrowWidth);
        nextImage.setBounds (takeFromLeft (left, width, arrowWidth), imageInset, nextWidth, imageHeight);
        takeFromLeft (left, width, gap);
        clickArea.setBounds (left, 0, width, std::max (0, h));

        const auto iconSize = std::max (0, std::min (w, h));
        // Mirrored: the icon goes against the right edge.
        openImage.setBounds (w - iconSize, imageInset, iconSize, imageHeight);
    }

    outline.clear();
    outline.addRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, outlineCorner);
}

juce::Colour AttachedDistortionCbx::getCaptionColour() const
{
    auto colour = palette::shadow;

    // Brightened twice while disabled.
    if (! isEnabled())
        colour = colour.brighter (disabledBrightening).brighter (disabledBrightening);

    return colour;
}

void AttachedDistortionCbx::paint (juce::Graphics& g)
{
    g.setColour (palette::foregroundDim);
    g.fillPath (outline);
    shadow.render (g, outline);

    g.setColour (getCaptionColour());
    // The caption is centred over the whole box, arrows and icon included, not just over the click
    // area.
    drawBoxText (g, caption, getLocalBounds(), juce::Justification::centred);
}
