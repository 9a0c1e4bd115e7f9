/*
 * Builds one OptionSelectionButton per child of the model's option tree and stacks them
 * vertically. A click sets a selection request on the option node. The button's callbacks mirror
 * the node's selected flag and text into its highlight and name. The model's timer is started
 * last, so the highlight tracks parameter changes while the selector lives.
 */
#include "widgets/exl/ChoiceSelector.h"

#include "widgets/exl/UiIdentifiers.h"

namespace exl
{
namespace
{
constexpr float optionCornerSize = 5.0f;
}

const juce::Colour ChoiceSelector::hoveredColour { juce::Colour::fromRGB (145, 62, 67) };
const juce::Colour ChoiceSelector::selectedColour { juce::Colour::fromRGB (125, 53, 57) };

ChoiceSelector::ChoiceSelector (juce::RangedAudioParameter* parameter)
    : model (std::make_unique<ModelRecord> (parameter))
{
    auto tree = model->model.getTree();

    for (int i = 0; i < tree.getNumChildren(); ++i)
    {
        auto button = std::make_unique<OptionSelectionButton> (tree.getChild (i), *this);
        button->setVisible (true);
        // Made visible first and then added, so each button shows as soon as it is a child.
        addChildComponent (button.get());
        buttons.push_back (std::move (button));
    }

    model->model.startTimer (ChoiceParameterModel::timerIntervalMs);
}

// Buttons, which watch nodes of the model's tree, are destroyed before the model.
ChoiceSelector::~ChoiceSelector()
{
    for (auto& button : buttons)
        button.reset();

    buttons.clear();
    model.reset();
}

ChoiceSelector::OptionSelectionButton* ChoiceSelector::getButton (int index) const
{
    // An out-of-range index gives null.
    return juce::isPositiveAndBelow (index, buttons.size()) ? buttons[(size_t) index].get() : nullptr;
}

void ChoiceSelector::paint (juce::Graphics& g)
{
    paintBackground (g, getLocalBounds().toFloat());
}

void ChoiceSelector::resized()
{
    const auto count = (int) buttons.size();
    const auto innerWidth = std::max (0, getWidth() - 2 * margin);
    auto remaining = std::max (0, getHeight() - 2 * margin);
    // Example: height 100, margin 0, gap 4, three buttons give each = 30, y at 0, 34 and 68, with
    // 2 units unused. With fewer than two buttons the only button takes all the space.
    const auto each = count < 2 ? remaining : (remaining - (count - 1) * gap) / count;

    auto y = margin;

    for (auto& button : buttons)
    {
        // The min calls keep buttons inside the bounds when the gaps do not fit.
        const auto height = std::min (remaining, each);
        button->setBounds (margin, y, innerWidth, height);
        remaining -= height;
        const auto space = std::min (remaining, gap);
        y += height + space;
        remaining -= space;
    }
}

void ChoiceSelector::paintBackground (juce::Graphics&, juce::Rectangle<float>)
{
}

void ChoiceSelector::paintOption (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& text,
                                  bool hovered, bool selected)
{
    // Hover beats selection in choosing the fill.
    g.setColour (hovered ? hoveredColour : (selected ? selectedColour : accentColour));
    g.fillRoundedRectangle (bounds, optionCornerSize);
    g.setColour (juce::Colours::white);
    g.drawText (text, bounds, juce::Justification::centred, true);
}

//==============================================================================
ChoiceSelector::OptionSelectionButton::OptionSelectionButton (juce::ValueTree optionNode, IChoiceSelectorPaint& painterToUse)
    : painter (painterToUse),
      clickListener (*this),
      repaintListener (*this),
      callbacks (optionNode)
{
    // The button's highlight follows the node's selected flag.
    callbacks.addCallback (SelectionModel_Selected, [this] (juce::var value)
    {
        selected = static_cast<bool> (value);
        repaint();
    }, true);

    callbacks.addCallback (ChoiceParameterModel_Choice_Text, [this] (juce::var value)
    {
        setName (value.toString());
    }, true);

    // The click only requests selection through the node's property; the selection model then sets
    // the flags and ParameterSync writes the parameter.
    clickListener.onClick = [node = optionNode] (const juce::ModifierKeys& mods) mutable
    {
        if (mods.isLeftButtonDown())
            node.setProperty (SelectionModel_RequestSelection, true, nullptr);
    };
}

ChoiceSelector::OptionSelectionButton::~OptionSelectionButton() = default;

void ChoiceSelector::OptionSelectionButton::paint (juce::Graphics& g)
{
    // The text painted is the component name, which the text callback keeps in step with the
    // option.
    painter.paintOption (g, getLocalBounds().toFloat(), getName(), isMouseOver (true), selected);
}
} // namespace exl
