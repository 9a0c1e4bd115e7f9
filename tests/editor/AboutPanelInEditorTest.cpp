/*
 * Opens the plug-in's editor as the VST3 wrapper or an undefined wrapper would, then clicks the
 * product logo through a mouse driver to open the about panel. The popup is found by a depth-first
 * search of the editor's children. The tests check where the panel sits and that the trademark
 * line appears only for VST3. They also check that choosing 150% scales the editor's transform but
 * not its logical size, and that the choice is written to the settings file in a temporary home,
 * where a newly created editor reads it back.
 */
#include "core/TollomarPluginProcessor.h"
#include "editor/AboutPopup.h"
#include "editor/GlobalControlsEditor.h"
#include "editor/TollomarPluginEditor.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/PanelTestSupport.h"

#include <gtest/gtest.h>

// Factory that builds the processor; it picks up the wrapper type set just before the call.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
// The plug-in's own window, opened as the given wrapper would open it, with the about panel
// opened through the product logo.
class AboutPanelInEditor : public ::testing::TestWithParam<juce::AudioProcessor::WrapperType>
{
protected:
    // The wrapper type is set only around createPluginFilter and then reset to undefined, so later
    // processors do not inherit it. The logo must be clicked, and the panel must report itself
    // open, before the popup is searched for, and any failed assertion here stops the setup.
    void SetUp() override
    {
        if (! panels_test::hasDisplay())
            GTEST_SKIP() << "needs a display for mouse input";

        juce::AudioProcessor::setTypeOfNextNewPlugin (GetParam());
        processor.reset (dynamic_cast<TollomarPluginProcessor*> (createPluginFilter()));
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        editor.reset (dynamic_cast<TollomarPluginEditor*> (processor->createEditor()));
        mouse = std::make_unique<panels_test::MouseDriver> (*editor);

        global = findChild<GlobalControlsEditor> (*editor);
        ASSERT_NE (global, nullptr);
        mouse->click (mouse->centreOf (*global->getControl ("Logo")));
        ASSERT_TRUE (global->isAboutPanelOpen());
        about = findChild<AboutPopup> (*editor);
        ASSERT_NE (about, nullptr);
    }

    // The mouse driver goes before the editor it drives. The processor, which created the editor,
    // is destroyed after both.
    void TearDown() override
    {
        mouse.reset();
        editor.reset();
    }

    // Pre-order, depth-first search that returns the first descendant of the given type; the
    // parent itself is not checked.
    template <typename Type>
    static Type* findChild (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* typed = dynamic_cast<Type*> (child))
                return typed;
            if (auto* nested = findChild<Type> (*child))
                return nested;
        }
        return nullptr;
    }

    // Declared first, so it is destroyed last, after the editor and processor that write settings
    // into it.
    editor_test::TemporaryHome home;
    std::unique_ptr<TollomarPluginProcessor> processor;
    std::unique_ptr<TollomarPluginEditor> editor;
    std::unique_ptr<panels_test::MouseDriver> mouse;
    GlobalControlsEditor* global = nullptr;
    AboutPopup* about = nullptr;
};

TEST_P (AboutPanelInEditor, OpensAboveTheLogoWithTheTrademarkLineOnlyInTheVst3)
{
    const auto vst3 = GetParam() == juce::AudioProcessor::wrapperType_VST3;
    // The 700×450 panel sits at x 150 in editor coordinates, which centres it in the 1000-wide
    // editor: (1000 - 700) / 2 = 150.
    EXPECT_EQ (editor->getLocalArea (about, about->getLocalBounds()), juce::Rectangle<int> (150, 30, 700, 450));
    EXPECT_EQ (about->findChildWithID ("trademarkLabel") != nullptr, vst3);
    EXPECT_TRUE (about->findChildWithID ("infoLabel")->getTitle().endsWith (vst3 ? " / VST3" : " / Undefined"));

    panels_test::saveSnapshot (panels_test::snapshotOf (*editor),
                               vst3 ? "editor_about_panel_vst3.png" : "editor_about_panel_clap.png");
}

TEST_P (AboutPanelInEditor, ChoosingOneHundredFiftyPercentRescalesTheWindowAndIsKept)
{
    // The editor is scaled, never rotated: the horizontal factor is its scale.
    const auto scaleOf = [this] { return editor->getTransform().mat00; };
    EXPECT_FLOAT_EQ (scaleOf(), 1.0f);

    // Index 4 is the fifth of the scale buttons, which must read 150%.
    auto* button = about->findChildWithID ("scaleButton4");
    ASSERT_EQ (button->getTitle(), "150%");
    mouse->click (mouse->centreOf (*button));

    EXPECT_FLOAT_EQ (editor->getUserScale(), 1.5f);
    EXPECT_FLOAT_EQ (scaleOf(), 1.5f);
    EXPECT_EQ (editor->getWidth(), 1000); // the logical size stays

    // The settings file keeps it once its save delay has passed or the window closes.
    mouse.reset();
    editor.reset();
    EXPECT_EQ (home.storedScale(), "1.5");

    editor.reset (dynamic_cast<TollomarPluginEditor*> (processor->createEditor()));
    EXPECT_FLOAT_EQ (editor->getUserScale(), 1.5f);
}

INSTANTIATE_TEST_SUITE_P (Deliverables, AboutPanelInEditor,
                          ::testing::Values (juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_Undefined),
                          [] (const auto& info) { return info.param == juce::AudioProcessor::wrapperType_VST3 ? "Vst3" : "Clap"; });
} // namespace
