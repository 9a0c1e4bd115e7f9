/*
 * Tests the about popup alone, on fake component data whose GUI state stands in for the editor's.
 * The tests cover the layout for each wrapper type and the info, company and scale texts. They
 * also check which scale button is drawn as selected, judged by the brightness of snapshot pixels.
 * Real desktop clicks run against a GUI state model built on a VST3 processor, whose settings file
 * lives in a temporary home. The helpers read pixels from snapshots taken at scale 1, so popup
 * coordinates are also image coordinates.
 */
#include "core/TollomarPluginProcessor.h"
#include "editor/AboutPopup.h"
#include "editor/GuiStateModel.h"
#include "tests/editor/EditorTestSupport.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

using editor_test::DesktopMouse;
using editor_test::FakeComponentData;
using editor_test::haveDisplay;
using editor_test::TemporaryHome;

namespace
{
// The popup's size and place within its own parent in every test.
const juce::Rectangle<int> popupBounds (0, 0, 700, 450);

// Throws instead of returning null, so a missing id fails the test with the id in the message
// rather than through a null dereference.
juce::Component& child (juce::Component& popup, const juce::String& id)
{
    auto* found = popup.findChildWithID (id);
    if (found == nullptr)
        throw std::runtime_error (("no child " + id).toStdString());
    return *found;
}

// Ids run "scaleButton0" up to numScales - 1.
juce::String scaleButtonId (int index) { return "scaleButton" + juce::String (index); }

/** How many pixels of the area are drawn in a light (text) colour. */
int lightPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    // Counts pixels in the half-open area, from getY up to but not including getBottom and
    // likewise in x, whose brightness is above 0.5.
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.5f)
                ++count;
    return count;
}

/** The snapshot's pixel at the same place in each scale button, away from its text. */
std::vector<juce::Colour> buttonFills (AboutPopup& popup)
{
    // Samples each button 3 px in from its left edge at its vertical centre. That point is inside
    // the fill but clear of the centred label text.
    const auto snapshot = popup.createComponentSnapshot (popup.getLocalBounds(), true, 1.0f);
    std::vector<juce::Colour> fills;
    for (int index = 0; index < AboutPopup::numScales; ++index)
    {
        const auto bounds = child (popup, scaleButtonId (index)).getBoundsInParent();
        fills.push_back (snapshot.getPixelAt (bounds.getX() + 3, bounds.getCentreY()));
    }
    return fills;
}

/** Indices of the buttons drawn darker than the rest (the selected one). */
std::vector<int> darkerButtons (AboutPopup& popup)
{
    // Every fill is compared with the brightest one, and a button counts as darker only when it is
    // more than 0.15 below it. When no button is selected, all fills are alike, so the result is
    // empty.
    const auto fills = buttonFills (popup);
    const auto brightest = std::max_element (fills.begin(), fills.end(),
                                             [] (auto a, auto b) { return a.getBrightness() < b.getBrightness(); })
                               ->getBrightness();
    std::vector<int> darker;
    for (size_t index = 0; index < fills.size(); ++index)
        if (fills[index].getBrightness() < brightest - 0.15f)
            darker.push_back ((int) index);
    return darker;
}

struct LayoutCase
{
    // Stored as int because it is written into the GUI state as a property value.
    int wrapperType;
    bool trademark;
    // With the trademark line, the info, company and maker-logo rows move up by 25 px (info 380 to
    // 355), and the scale label and buttons move up by 13 px (214 to 201).
    int infoY, companyY, makerLogoY, scaleLabelY, buttonY;
};

class AboutPopupLayout : public ::testing::TestWithParam<LayoutCase>
{
protected:
    AboutPopupLayout()
    {
        // Set before the popup is constructed, so the popup is built for that wrapper type.
        data.guiState.setProperty ("WrapperType", GetParam().wrapperType, nullptr);
        popup = std::make_unique<AboutPopup> (data);
        popup->setBounds (popupBounds);
    }

    FakeComponentData data;
    std::unique_ptr<AboutPopup> popup;
};

TEST_P (AboutPopupLayout, PlacesEveryChildAndTheTrademarkLineOnlyForVst3)
{
    const auto& expected = GetParam();
    auto bounds = [this] (const char* id) { return child (*popup, id).getBoundsInParent(); };

    EXPECT_EQ (bounds ("productLogo"), juce::Rectangle<int> (50, 50, 600, 93));
    EXPECT_EQ (bounds ("signatureB"), juce::Rectangle<int> (281, 158, 69, 25));
    EXPECT_EQ (bounds ("signatureA"), juce::Rectangle<int> (350, 158, 69, 25));
    EXPECT_EQ (bounds ("infoLabel"), juce::Rectangle<int> (50, expected.infoY, 600, 20));
    EXPECT_EQ (bounds ("companyLabel"), juce::Rectangle<int> (50, expected.companyY, 600, 20));
    EXPECT_EQ (bounds ("makerLogo"), juce::Rectangle<int> (50, expected.makerLogoY, 600, 50));
    EXPECT_EQ (bounds ("scaleFactorLabel"), juce::Rectangle<int> (150, expected.scaleLabelY, 400, 20));

    for (int index = 0; index < AboutPopup::numScales; ++index)
        EXPECT_EQ (bounds (scaleButtonId (index).toRawUTF8()), juce::Rectangle<int> (150 + 57 * index, expected.buttonY, 52, 25))
            << "button " << index;

    auto* trademark = popup->findChildWithID ("trademarkLabel");
    EXPECT_EQ (trademark != nullptr, expected.trademark);

    const auto snapshot = popup->createComponentSnapshot (popup->getLocalBounds(), true, 1.0f);
    if (expected.trademark)
    {
        // The trademark line takes y 380, which is the place the info line has when there is no
        // trademark.
        EXPECT_EQ (trademark->getBoundsInParent(), juce::Rectangle<int> (50, 380, 600, 20));
        EXPECT_TRUE (trademark->isVisible());
        EXPECT_GT (lightPixels (snapshot, trademark->getBoundsInParent()), 50);
    }
    // Nothing is drawn below the lowest line.
    EXPECT_EQ (lightPixels (snapshot, { 0, 402, 700, 48 }), 0);

    for (const auto* id : { "infoLabel", "companyLabel", "scaleFactorLabel" })
        EXPECT_GT (lightPixels (snapshot, bounds (id)), 50) << id;
}

// The VST wrapper lays out like the undefined one; only VST3 gets the trademark line.
INSTANTIATE_TEST_SUITE_P (WrapperTypes, AboutPopupLayout,
                          ::testing::Values (LayoutCase { (int) juce::AudioProcessor::wrapperType_Undefined, false, 380, 355, 300, 214, 239 },
                                             LayoutCase { (int) juce::AudioProcessor::wrapperType_VST3, true, 355, 330, 275, 201, 226 },
                                             LayoutCase { (int) juce::AudioProcessor::wrapperType_VST, false, 380, 355, 300, 214, 239 }));

// Members are initialised in declaration order, so data exists before the popup. withFormat writes
// WrapperTypeDesc into data before the popup's constructor receives it.
struct AboutPopupTexts : ::testing::Test
{
    AboutPopupTexts() { popup.setBounds (popupBounds); }

    static FakeComponentData& withFormat (FakeComponentData& data)
    {
        data.guiState.setProperty ("WrapperTypeDesc", "VST3", nullptr);
        return data;
    }

    FakeComponentData data;
    AboutPopup popup { withFormat (data) };
};

TEST_F (AboutPopupTexts, InfoLineNamesVersionSystemProcessorBuildAndFormat)
{
    const auto info = child (popup, "infoLabel").getTitle();
    // The expected text starts with the version and a CRLF, followed by " / " and the other
    // fields.
    EXPECT_EQ (info, juce::String ("1.0.0\r\n") + " / " + juce::SystemStats::getOperatingSystemName() + " / "
                         + juce::SystemStats::getCpuModel() + " / " + AboutPopup::buildIdentifier() + " / VST3");

    const auto build = AboutPopup::buildIdentifier();
    // The build identifier must be exactly 7 lowercase hexadecimal characters.
    EXPECT_EQ (build.length(), 7);
    EXPECT_TRUE (build.containsOnly ("0123456789abcdef")) << build;
}

TEST_F (AboutPopupTexts, ScaleChooserReadsFromFiftyToTwoHundredPercent)
{
    EXPECT_EQ (child (popup, "scaleFactorLabel").getTitle(), "Scale Factor");

    const juce::StringArray expected { "50%", "75%", "100%", "125%", "150%", "175%", "200%" };
    // Index i reads 50 + 25·i percent, so 0 is 50% and 6 is 200%.
    for (int index = 0; index < AboutPopup::numScales; ++index)
        EXPECT_EQ (child (popup, scaleButtonId (index)).getTitle(), expected[index]);

    EXPECT_EQ (child (popup, "companyLabel").getTitle(), AboutPopup::companyText);
}

// A stored scale factor and the indices of the buttons expected to be drawn darker.
struct SelectionCase
{
    double scaleFactor;
    std::vector<int> selected;
};

// The same fixture as the text tests, with a selection case as its parameter.
class AboutPopupSelection : public AboutPopupTexts, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P (AboutPopupSelection, MarksTheButtonOfTheStoredScaleOnly)
{
    // Set after the popup exists, so the selection must follow a change to the GUI state.
    data.guiState.setProperty ("ScaleFactor", GetParam().scaleFactor, nullptr);
    EXPECT_EQ (darkerButtons (popup), GetParam().selected);
}

// A scale between two steps (1.1), or zero, matches no button, so none is drawn darker.
INSTANTIATE_TEST_SUITE_P (Scales, AboutPopupSelection,
                          ::testing::Values (SelectionCase { 0.5, { 0 } }, SelectionCase { 1.0, { 2 } },
                                             SelectionCase { (double) 1.5f, { 4 } }, SelectionCase { 2.0, { 6 } },
                                             SelectionCase { 1.1, {} }, SelectionCase { 0.0, {} }));

TEST_F (AboutPopupTexts, SelectionFollowsTheScaleWhileOpen)
{
    data.guiState.setProperty ("ScaleFactor", 1.0, nullptr);
    // Changing the property while the popup is open must move the mark, here from index 2 to index
    // 5 (175%).
    EXPECT_EQ (darkerButtons (popup), std::vector<int> { 2 });
    data.guiState.setProperty ("ScaleFactor", 1.75, nullptr);
    EXPECT_EQ (darkerButtons (popup), std::vector<int> { 5 });
}

// Real clicks through a desktop window, on the real GUI state model and its settings file.
class AboutPopupClicks : public ::testing::Test
{
protected:
    // The processor is built as under VST3, so the model's state carries WrapperTypeDesc "VST3".
    // The popup shares the model's state through data.guiState, so its clicks write to the real
    // model. The URL launcher is replaced so that links are recorded rather than opened.
    void SetUp() override
    {
        if (! haveDisplay())
            GTEST_SKIP() << "needs an X server (run under xvfb-run)";

        // As the VST3 wrapper creates the processor.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        processor.reset (dynamic_cast<TollomarPluginProcessor*> (createPluginFilter()));
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        model = std::make_unique<GuiStateModel> (values, *processor);
        data.guiState = model->getState();
        popup = std::make_unique<AboutPopup> (data);
        popup->setBounds (popupBounds);
        popup->setUrlLauncher ([this] (const juce::URL& url) { launched.add (url.toString (false)); });
        mouse = std::make_unique<DesktopMouse> (*popup);
    }

    // The mouse goes before the popup, because it takes the popup off the desktop.
    void TearDown() override
    {
        mouse.reset();
        popup.reset();
    }

    juce::Component& button (int index) { return child (*popup, scaleButtonId (index)); }

    // Modifier sets passed to click to tell a left click from a right one.
    const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };
    const juce::ModifierKeys right { juce::ModifierKeys::rightButtonModifier };

    // Declared first, so the temporary home outlives the model that saves settings into it. values
    // is declared before model, so it is created before it and destroyed after it.
    TemporaryHome home;
    std::unique_ptr<TollomarPluginProcessor> processor;
    exl::ParameterValuesModel values;
    std::unique_ptr<GuiStateModel> model;
    FakeComponentData data;
    std::unique_ptr<AboutPopup> popup;
    std::unique_ptr<DesktopMouse> mouse;
    juce::StringArray launched;
};

TEST_F (AboutPopupClicks, LeftClickOnAScaleWritesItAndTheSettingsFileKeepsIt)
{
    // With nothing stored yet, the scale is 1.0, so button 2 is the marked one.
    EXPECT_EQ (darkerButtons (*popup), std::vector<int> { 2 });

    // A right click must leave the stored scale unchanged.
    mouse->click (button (4), { 10, 10 }, right);
    EXPECT_DOUBLE_EQ ((double) model->getState()["ScaleFactor"], 1.0);

    mouse->click (button (4), { 10, 10 }, left);
    EXPECT_DOUBLE_EQ ((double) model->getState()["ScaleFactor"], 1.5);
    EXPECT_EQ (darkerButtons (*popup), std::vector<int> { 4 });
    EXPECT_TRUE (model->settings->getUserSettings()->needsToBeSaved());

    mouse.reset(); // it takes the popup off the desktop, so it goes first
    popup.reset();
    model.reset(); // as when the editor closes before the save delay has passed
    EXPECT_EQ (home.storedScale(), "1.5");
}

TEST_F (AboutPopupClicks, CompanyLineOpensTheMakersPageOnALeftClickOnly)
{
    auto& company = child (*popup, "companyLabel");
    // The point (300, 10) lies within the 600×20 company label. A right click must launch nothing,
    // and a left click must launch exactly once.
    mouse->click (company, { 300, 10 }, right);
    EXPECT_TRUE (launched.isEmpty());

    mouse->click (company, { 300, 10 }, left);
    ASSERT_EQ (launched.size(), 1);
    EXPECT_EQ (launched[0], AboutPopup::makerWebPage().toString (false));
    EXPECT_TRUE (launched[0].startsWith ("https://"));
}

TEST_F (AboutPopupClicks, VstDeliverableShowsTheTrademarkNotice)
{
    EXPECT_EQ (model->getState()["WrapperTypeDesc"].toString(), "VST3");
    auto* trademark = popup->findChildWithID ("trademarkLabel");
    ASSERT_NE (trademark, nullptr);
    EXPECT_EQ (trademark->getTitle(), AboutPopup::trademarkText);
    EXPECT_TRUE (child (*popup, "infoLabel").getTitle().endsWith (" / VST3"));

    // A screenshot is written only when the environment variable names a folder. Setting the
    // position to 0 and truncating replaces an existing file instead of appending to it.
    if (const auto* folder = std::getenv ("TOLLOMAR_SCREENSHOT_DIR"))
    {
        juce::FileOutputStream out (juce::File (folder).getChildFile ("about-panel.png"));
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (popup->createComponentSnapshot (popup->getLocalBounds(), true, 1.0f), out);
    }
}
} // namespace
