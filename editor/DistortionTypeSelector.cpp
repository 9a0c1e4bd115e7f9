/*
 * Builds the popup list of distortion types. The opener creates the selector empty and then calls
 * addTypeButton once per type. Each Button binds a click to setting the Type parameter to its
 * index, and a left click to destroying the popup. resized() splits the buttons into two columns,
 * with the first n / 2 on the left. A button's name and its selected flag are read from the
 * parameter once, when the button is made.
 */
#include "editor/DistortionTypeSelector.h"

#include "editor/Style.h"
#include "widgets/exl/ChoiceSetListener.h"
#include "widgets/exl/MouseClickListener.h"
#include "widgets/exl/MouseEventRepaint.h"

#include <cmath>
#include <vector>

namespace
{
constexpr int spacing = 5;
// Height of one row in sizeForTypes: a 25 px button plus a 5 px gap.
constexpr int rowPitch = 30;
constexpr int popupWidth = 300;
constexpr float hoverAlpha = 0.1f;
constexpr float selectedAlpha = 0.2f;
constexpr float buttonCorner = 2.0f;
// Maximum length of the type text asked of the parameter.
constexpr int nameLength = 100;
} // namespace

struct DistortionTypeSelector::Impl
{
    class Button : public juce::Component
    {
    public:
        Button (juce::RangedAudioParameter* parameter, int index, exl::IPopupHandle& popup)
            : setListener (this, parameter, index),
              closeListener (*this),
              repaintListener (*this)
        {
            // The lambda keeps a reference to `popup`, so the popup handle must outlive this
            // button. Only a left button closes it.
            closeListener.onClick = [&popup] (const juce::ModifierKeys& mods)
            {
                if (mods.isLeftButtonDown())
                    popup.destroy();
            };

            // The type's text is the parameter's text at the normalised position of `index`.
            setName (parameter->getText (parameter->convertTo0to1 ((float) index), nameLength));
            // The current index is the denormalised parameter value rounded to the nearest
            // integer. The highlight is fixed here and is not updated while the popup stays open.
            const auto current = (int) std::lround (parameter->convertFrom0to1 (parameter->getValue()));
            selected = index == current;
        }

        void paint (juce::Graphics& g) override
        {
            // Hover and selection add up: a hovered current type gets 0.1 + 0.2 = 0.3 alpha.
            const auto alpha = (isMouseOver (false) ? hoverAlpha : 0.0f) + (selected ? selectedAlpha : 0.0f);
            g.setColour (palette::text.withAlpha (alpha));
            g.fillRoundedRectangle (getLocalBounds().toFloat(), buttonCorner);

            g.setColour (palette::text);
            drawBoxText (g, getName(), getLocalBounds(), juce::Justification::centred);
        }

        // Declared in this order so that the type is set before the popup is asked to close.
        exl::ChoiceSetListener setListener;
        exl::MouseClickListener closeListener;
        exl::MouseEventRepaint repaintListener;
        bool selected = false;
    };

    // Buttons in the order they were added; a button's position is its type index.
    std::vector<std::unique_ptr<Button>> buttons;
};

DistortionTypeSelector::DistortionTypeSelector()
    : impl (std::make_unique<Impl>())
{
}

DistortionTypeSelector::~DistortionTypeSelector() = default;

void DistortionTypeSelector::addTypeButton (juce::RangedAudioParameter* parameter, int index, exl::IPopupHandle& popup)
{
    auto button = std::make_unique<Impl::Button> (parameter, index, popup);
    addAndMakeVisible (*button);
    impl->buttons.push_back (std::move (button));
}

int DistortionTypeSelector::getNumButtons() const noexcept
{
    return (int) impl->buttons.size();
}

juce::Component& DistortionTypeSelector::getButton (int index)
{
    // No range check: `index` must be in 0..getNumButtons()-1.
    return *impl->buttons[(size_t) index];
}

bool DistortionTypeSelector::isButtonSelected (int index) const
{
    return impl->buttons[(size_t) index]->selected;
}

juce::Rectangle<int> DistortionTypeSelector::sizeForTypes (int numTypes)
{
    // Sized for numTypes / 2 rows. For 8 types: 300 x (4 * 30 + 5) = 300 x 125.
    return { popupWidth, (numTypes / 2) * rowPitch + spacing };
}

void DistortionTypeSelector::paint (juce::Graphics& g)
{
    fillPanelGradient (g, getLocalBounds().toFloat());
}

void DistortionTypeSelector::resized()
{
    const auto n = getNumButtons();
    const auto half = n / 2;
    const auto innerWidth = std::max (0, getWidth() - 2 * spacing);
    const auto innerHeight = std::max (0, getHeight() - 2 * spacing);
    // This splits the inner height into `half` rows with spacing between them. For a 125 px high
    // popup with 8 buttons: inner 115, rowHeight=(115-20+5)/4=25, and 4 * 25 + 3 * 5 = 115 fills
    // it exactly. With fewer than two rows, one row takes the whole inner height.
    const auto rowHeight = half < 2 ? innerHeight : (innerHeight - spacing * half + spacing) / half;
    const auto columnWidth = (innerWidth - spacing) / 2;

    const auto layColumn = [&] (int first, int last, int x, int width)
    {
        // `remaining` caps every height and gap, so no button in the column reaches below the
        // inner area. Once the area is used up, the buttons that follow get zero height.
        auto remaining = innerHeight;
        auto y = spacing;

        for (int i = first; i < last; ++i)
        {
            const auto height = std::min (remaining, rowHeight);
            impl->buttons[(size_t) i]->setBounds (x, y, width, std::max (0, height));
            remaining -= height;
            const auto gap = std::min (remaining, spacing);
            y += height + gap;
            remaining -= gap;
        }
    };

    // For a 300 px popup: inner width 290 and columnWidth (290-5)/2=142. The left column is 142
    // wide at x=5. The right column is min(143,142)=142 wide at x=152.
    const auto leftWidth = std::max (0, std::min (innerWidth, columnWidth));
    layColumn (0, half, spacing, leftWidth);

    const auto columnGap = std::min (innerWidth - leftWidth, spacing);
    const auto rightWidth = std::max (0, std::min (innerWidth - leftWidth - columnGap, columnWidth));
    layColumn (half, n, spacing + leftWidth + columnGap, rightWidth);
}
