/*
 * Holds every child of the about panel in a pimpl Impl, adds them in the constructor and lays them
 * out in resized(). The layout takes the product logo and the signatures from the top, and the
 * optional trademark notice, info line, company line and maker logo from the bottom, then centres
 * the scale chooser in what is left. Each scale button writes its scale into the GUI state tree,
 * and a callback on that same property marks the matching button selected, so the selection
 * follows the tree rather than the last click. A left click on the company line goes through a
 * launcher that can be replaced.
 */
#include "editor/AboutPopup.h"

#include "editor/Style.h"
#include "widgets/IComponentData.h"
#include "widgets/Image.h"
#include "widgets/exl/MouseClickListener.h"
#include "widgets/exl/MouseEventRepaint.h"
#include "widgets/exl/ValueTreeCallbacks.h"

#include <BinaryData.h>

#include <array>

#ifndef TOLLOMAR_BUILD_ID
 #define TOLLOMAR_BUILD_ID "0000000"
#endif

namespace
{
// Property names in the GUI state tree: ScaleFactor is written by the scale buttons and watched by
// the popup; WrapperType is read once in the constructor and WrapperTypeDesc once when the info
// line is built.
const juce::Identifier scaleFactorId ("ScaleFactor");
const juce::Identifier wrapperTypeId ("WrapperType");
const juce::Identifier wrapperTypeDescId ("WrapperTypeDesc");
// Joins the five fields of the info line: version, system name, CPU model, build identifier and
// format description.
const char* const infoSeparator = " / ";

constexpr float backgroundCornerSize = 25.0f;
constexpr int contentMargin = 50;
constexpr float productLogoHeightPerWidth = 0.13333334f; // 2/15 of the panel's width
constexpr int signatureGap = 15;
constexpr int signatureHeight = 25;
constexpr int signatureWidth = 69;
constexpr int lineHeight = 20;
constexpr int lineGap = 5;
constexpr int makerLogoHeight = 50;
// The scale box holds the label (lineHeight 20), a lineGap of 5 and the button row (25), which
// adds up to exactly its height of 50.
constexpr int scaleBoxWidth = 400;
constexpr int scaleBoxHeight = 50;
constexpr int scaleButtonHeight = 25;
constexpr int scaleButtonGap = 5;

constexpr float buttonCornerSize = 5.0f;
constexpr int buttonShadowKind = 1;
// The selected fill is darker than the hover fill, and paint checks selected first, so a selected
// button under the mouse still shows as selected.
constexpr float selectedDarker = 0.6f;
constexpr float hoverDarker = 0.15f;

// Both click handlers ignore any button other than the left one.
bool isLeftClick (const juce::ModifierKeys& mods) { return mods.isLeftButtonDown(); }

juce::String versionText()
{
    // The size bounds the read, so the resource needs no terminating zero.
    return juce::String::fromUTF8 (BinaryData::VERSION, BinaryData::VERSIONSize);
}
} // namespace

const char* const AboutPopup::companyText = "Quon Audio - quon.audio";
const char* const AboutPopup::trademarkText = "VST is a registered trademark of Steinberg Media Technologies GmbH";

juce::URL AboutPopup::makerWebPage() { return juce::URL ("https://quon.audio"); }

juce::String AboutPopup::buildIdentifier() { return TOLLOMAR_BUILD_ID; }

class AboutPopup::Impl
{
public:
    /** One line of text, centred, in palette::text. */
    class Label : public juce::Component
    {
    public:
        Label (const juce::String& id, juce::String textToShow) : text (std::move (textToShow))
        {
            setComponentID (id);
            setTitle (text);
            // Clicks on the label reach the label itself, which the company line's click listener
            // relies on.
            setInterceptsMouseClicks (true, false);
        }

        ~Label() override = default;

        void paint (juce::Graphics& g) override
        {
            g.setColour (palette::text);
            drawBoxText (g, text, getLocalBounds(), juce::Justification::centred);
        }

        const juce::String text;
    };

    /** One of the seven user scales; a left click writes it into "ScaleFactor". */
    class ScaleButton : public juce::Component
    {
    public:
        // index goes unchecked into scales, so it must lie in 0 to numScales - 1.
        ScaleButton (int index, IComponentData& data)
            : scaleValue (scales[index]),
              clickListener (*this),
              repaintListener (*this),
              buttonShadow (makeInnerShadow (buttonShadowKind)),
              guiState (data.getGuiStateTree())
        {
            setComponentID ("scaleButton" + juce::String (index));
            setTitle (getText());
            // guiState is a ValueTree handle sharing the panel's tree, so this write reaches the
            // popup's own ScaleFactor callback.
            clickListener.onClick = [this] (const juce::ModifierKeys& mods)
            {
                // Setting the selected scale again notifies nobody: the tree sends no change.
                if (isLeftClick (mods))
                    guiState.setProperty (scaleFactorId, (double) scaleValue, nullptr);
            };
            setMouseCursor (juce::MouseCursor::PointingHandCursor);
        }

        ~ScaleButton() override = default;

        // Rounds the scale to whole percent, e.g. 1.25 becomes 125 and the text "125%".
        juce::String getText() const { return juce::String (juce::roundToInt (scaleValue * 100.0f)) + "%"; }

        // Only stores the flag and repaints; the popup's ScaleFactor callback is what calls this.
        void setSelected (bool shouldBeSelected)
        {
            selected = shouldBeSelected;
            repaint();
        }

        // paint() fills and shadows this path, so it has to be rebuilt at every size change.
        void resized() override
        {
            buttonPath.clear();
            buttonPath.addRoundedRectangle (0.0f, 0.0f, (float) getWidth(), (float) getHeight(), buttonCornerSize);
        }

        void paint (juce::Graphics& g) override
        {
            // Selected beats hover, and hover beats the plain fill.
            const auto fill = selected ? palette::foreground.darker (selectedDarker)
                                       : (isMouseOver (false) ? palette::foreground.darker (hoverDarker) : palette::foreground);
            g.setColour (fill);
            g.fillPath (buttonPath);
            buttonShadow.render (g, buttonPath);

            g.setColour (selected ? palette::text : palette::shadow);
            drawBoxText (g, getText(), getLocalBounds(), juce::Justification::centred);
        }

        // Compared against the tree's ScaleFactor to decide which button is selected.
        const float scaleValue;
        bool selected = false;

    private:
        exl::MouseClickListener clickListener;
        exl::MouseEventRepaint repaintListener;
        juce::Path buttonPath;
        blur::InnerShadow buttonShadow;
        juce::ValueTree guiState;
    };

    // Members are built in declaration order, which companyClick (made from companyLabel) depends
    // on; the info text is built once here, so later tree changes do not update it.
    explicit Impl (IComponentData& data)
        : makerLogo (BinaryData::quon_logo_svg),
          signatureA (BinaryData::signature_a_svg),
          signatureB (BinaryData::signature_b_svg),
          productLogo (BinaryData::tollomar_logo_svg),
          companyLabel ("companyLabel", companyText),
          trademarkLabel ("trademarkLabel", trademarkText),
          infoLabel ("infoLabel", makeInfoText (data.getGuiStateTree())),
          companyClick (companyLabel),
          scaleFactorLabel ("scaleFactorLabel", "Scale Factor"),
          scaleButtons (makeButtons (data)),
          guiStateCallbacks (data.getGuiStateTree())
    {
        makerLogo.setComponentID ("makerLogo");
        signatureA.setComponentID ("signatureA");
        signatureB.setComponentID ("signatureB");
        productLogo.setComponentID ("productLogo");
    }

    // A missing WrapperTypeDesc converts to an empty text, which leaves the line ending with the
    // separator.
    static juce::String makeInfoText (const juce::ValueTree& guiState)
    {
        return juce::StringArray { versionText(), juce::SystemStats::getOperatingSystemName(), juce::SystemStats::getCpuModel(),
                                   buildIdentifier(), guiState[wrapperTypeDescId].toString() }
            .joinIntoString (infoSeparator);
    }

    static std::array<std::unique_ptr<ScaleButton>, numScales> makeButtons (IComponentData& data)
    {
        std::array<std::unique_ptr<ScaleButton>, numScales> buttons;
        for (int index = 0; index < numScales; ++index)
            buttons[(size_t) index] = std::make_unique<ScaleButton> (index, data);
        return buttons;
    }

    Image makerLogo;
    Image signatureA;
    Image signatureB;
    Image productLogo;
    Label companyLabel;
    Label trademarkLabel;
    Label infoLabel;
    // Declared after companyLabel because it is constructed from it.
    exl::MouseClickListener companyClick;
    Label scaleFactorLabel;
    std::array<std::unique_ptr<ScaleButton>, numScales> scaleButtons;
    // Declared after scaleButtons, so it is destroyed before them; its callback walks those
    // buttons.
    exl::ValueTreeCallbacks guiStateCallbacks;
    // By default opens the page in the system browser; setUrlLauncher may swap it for another
    // function or an empty one.
    UrlLauncher launchUrl = [] (const juce::URL& url) { url.launchInDefaultBrowser(); };
};

// The trademark label and the scale chooser are added separately below; resized() lays out the
// trademark label only while it is visible.
AboutPopup::AboutPopup (IComponentData& data) : impl (std::make_unique<Impl> (data))
{
    for (auto* child : std::initializer_list<juce::Component*> { &impl->makerLogo, &impl->signatureA, &impl->signatureB,
                                                                 &impl->productLogo, &impl->companyLabel, &impl->infoLabel })
        addAndMakeVisible (child);

    // The notice belongs to the VST3 format only; other formats never show it.
    if (juce::roundToInt ((double) data.getGuiStateTree()[wrapperTypeId]) == (int) juce::AudioProcessor::wrapperType_VST3)
        addAndMakeVisible (impl->trademarkLabel);

    // The launcher may be empty after setUrlLauncher; a click then does nothing.
    impl->companyClick.onClick = [this] (const juce::ModifierKeys& mods)
    {
        if (isLeftClick (mods) && impl->launchUrl)
            impl->launchUrl (makerWebPage());
    };
    impl->companyLabel.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    for (auto& button : impl->scaleButtons)
        addAndMakeVisible (*button);
    addAndMakeVisible (impl->scaleFactorLabel);

    // The value goes through double to float, and each button is compared with approximatelyEqual:
    // 1.25 selects scaleButton3, while a value that is not one of the seven selects none.
    impl->guiStateCallbacks.addCallback (
        scaleFactorId,
        [this] (juce::var value)
        {
            const auto scale = (float) (double) value;
            for (auto& button : impl->scaleButtons)
                button->setSelected (juce::approximatelyEqual (button->scaleValue, scale));
        },
        true);
}

AboutPopup::~AboutPopup() = default;

void AboutPopup::setUrlLauncher (UrlLauncher launcher) { impl->launchUrl = std::move (launcher); }

void AboutPopup::paint (juce::Graphics& g)
{
    // The panel colour runs from fully opaque at the top to its own alpha at the bottom.
    g.setGradientFill (juce::ColourGradient (palette::panel.withAlpha ((juce::uint8) 0xff), 0.0f, 0.0f, palette::panel, 0.0f,
                                             (float) getHeight(), false));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), backgroundCornerSize);
}

void AboutPopup::resized()
{
    const auto w = getWidth();
    // Clamped at zero so that a panel smaller than twice the margin gets an empty area instead of
    // a negative size.
    juce::Rectangle<int> area (contentMargin, contentMargin, juce::jmax (0, w - 2 * contentMargin),
                               juce::jmax (0, getHeight() - 2 * contentMargin));

    // Uses the full width w, not the area's width: w = 600 gives a logo 80 pixels high.
    impl->productLogo.setBounds (area.removeFromTop ((int) ((float) w * productLogoHeightPerWidth)));

    area.removeFromTop (signatureGap);
    const auto row = area.removeFromTop (signatureHeight);
    // Centres the pair of 69-pixel signatures: a row at x 50 and 500 wide gives stripX = 50 + (500
    // - 138) / 2 = 231, with B on the left and A to its right.
    const auto stripX = row.getX() + (row.getWidth() - 2 * signatureWidth) / 2;
    impl->signatureB.setBounds (stripX, row.getY(), signatureWidth, signatureHeight);
    impl->signatureA.setBounds (stripX + signatureWidth, row.getY(), signatureWidth, signatureHeight);

    // A row is reserved only while the notice is visible, so in other formats the info line sits
    // at the very bottom.
    if (impl->trademarkLabel.isVisible())
    {
        impl->trademarkLabel.setBounds (area.removeFromBottom (lineHeight));
        area.removeFromBottom (lineGap);
    }

    impl->infoLabel.setBounds (area.removeFromBottom (lineHeight));
    area.removeFromBottom (lineGap);
    impl->companyLabel.setBounds (area.removeFromBottom (lineHeight));
    area.removeFromBottom (lineGap);
    impl->makerLogo.setBounds (area.removeFromBottom (makerLogoHeight));
    area.removeFromBottom (lineGap);

    // Centred in the remaining area at a fixed size; an area narrower than 400 or lower than 50
    // puts the box's start before the area's.
    juce::Rectangle<int> box (area.getX() + (area.getWidth() - scaleBoxWidth) / 2, area.getY() + (area.getHeight() - scaleBoxHeight) / 2,
                              scaleBoxWidth, scaleBoxHeight);
    impl->scaleFactorLabel.setBounds (box.removeFromTop (lineHeight));
    box.removeFromTop (lineGap);
    auto buttonRow = box.removeFromTop (scaleButtonHeight);
    // Integer division: (400 - 6 * 5) / 7 = 52, and 7 * 52 + 30 = 394, which leaves 6 pixels
    // unused at the right of the row.
    const auto buttonWidth = (scaleBoxWidth - (numScales - 1) * scaleButtonGap) / numScales;

    for (size_t index = 0; index < impl->scaleButtons.size(); ++index)
    {
        impl->scaleButtons[index]->setBounds (buttonRow.removeFromLeft (buttonWidth));
        // Gaps go only between buttons, not after the last one.
        if (index + 1 < impl->scaleButtons.size())
            buttonRow.removeFromLeft (scaleButtonGap);
    }
}
