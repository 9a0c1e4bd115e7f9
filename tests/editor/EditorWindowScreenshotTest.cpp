/*
 * Drives the plug-in's own editor over its own processor. It checks where the panels sit and how
 * they stack, pins pixel colours of the default window, and uses real mouse clicks on the right
 * engine's type list and on the logo's about panel, saving screenshots along the way. Each test
 * gets a processor prepared at 48 kHz with 512-sample blocks and a fresh editor. Mouse tests skip
 * when there is no display.
 */
#include "core/TollomarPluginProcessor.h"
#include "editor/AttachedDistortionCbx.h"
#include "editor/DistortionEngineEditor.h"
#include "editor/DistortionEngineSliders.h"
#include "editor/DistortionTypeSelector.h"
#include "editor/GlobalControlsEditor.h"
#include "editor/TollomarPluginEditor.h"
#include "editor/Visualizer.h"

#include "tests/editor/PanelTestSupport.h"

#include <gtest/gtest.h>

// This factory builds the processor in the fixture; its result is cast to TollomarPluginProcessor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

using namespace panels_test;

namespace
{
// The plug-in's own window over the plug-in's own parameters.
struct EditorWindow : ::testing::Test
{
    // The 100 ms wait lets the 16 ms timers run so that the panels reflect the parameters before
    // any test looks at them.
    EditorWindow()
    {
        processor->prepareToPlay (48000.0, 512);
        waitForTheValuesModel();
    }

    // The editor is destroyed explicitly, before releaseResources. The member order alone would
    // destroy it only after this body had run.
    ~EditorWindow() override
    {
        editor.reset();
        processor->releaseResources();
    }

    // The values model and the panels' callbacks run on 16 ms timers.
    static void waitForTheValuesModel() { widgets_test::runFor (100); }

    // Only direct children are searched, in child order. In JUCE a later child paints above an
    // earlier one, so index 0 is the lowest of its type.
    template <typename Type>
    std::vector<Type*> childrenOfType()
    {
        std::vector<Type*> found;
        for (auto* child : editor->getChildren())
            if (auto* typed = dynamic_cast<Type*> (child))
                found.push_back (typed);
        return found;
    }

    juce::Image window() { return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f); }

    // processor is declared before editor, so it exists when the editor is created from it. A
    // failed dynamic_cast would leave the pointer null.
    std::unique_ptr<TollomarPluginProcessor> processor { dynamic_cast<TollomarPluginProcessor*> (createPluginFilter()) };
    std::unique_ptr<TollomarPluginEditor> editor { dynamic_cast<TollomarPluginEditor*> (processor->createEditor()) };
};

struct PanelPlace
{
    const char* name;
    int index; // among the editor's children of that type, in stacking order
    juce::Rectangle<int> expected;
};
} // namespace

TEST_F (EditorWindow, PanelsSitAtTheirPlacesAndStackInOrder)
{
    ASSERT_EQ (childrenOfType<Visualizer>().size(), 1u);
    EXPECT_EQ (childrenOfType<Visualizer>()[0]->getBounds(), juce::Rectangle<int> (0, 0, 1000, 200));

    const auto headers = childrenOfType<DistortionEngineEditor>();
    const auto sliders = childrenOfType<DistortionEngineSliders>();
    const auto global = childrenOfType<GlobalControlsEditor>();
    ASSERT_EQ (headers.size(), 2u);
    ASSERT_EQ (sliders.size(), 2u);
    ASSERT_EQ (global.size(), 1u);

    EXPECT_EQ (headers[0]->getBounds(), juce::Rectangle<int> (5, 220, 410, 30));
    EXPECT_EQ (sliders[0]->getBounds(), juce::Rectangle<int> (50, 250, 320, 270));
    EXPECT_EQ (headers[1]->getBounds(), juce::Rectangle<int> (585, 220, 410, 30));
    EXPECT_EQ (sliders[1]->getBounds(), juce::Rectangle<int> (630, 250, 320, 270));
    EXPECT_EQ (global[0]->getBounds(), juce::Rectangle<int> (370, 220, 260, 300));

    // Global panel under the visualizer, the engine columns on top of everything.
    const auto z = [this] (juce::Component* c) { return editor->getIndexOfChildComponent (c); };
    // Lower child indices paint first, so the global panel lies beneath the visualizer, and the
    // left sliders lie beneath the right header.
    EXPECT_LT (z (global[0]), z (childrenOfType<Visualizer>()[0]));
    EXPECT_LT (z (childrenOfType<Visualizer>()[0]), z (headers[0]));
    EXPECT_LT (z (sliders[0]), z (headers[1]));
}

TEST_F (EditorWindow, DefaultWindowScreenshot)
{
    const auto image = window();
    saveSnapshot (image, "editor_default.png");

    // Left switched on by default, Right off.
    const auto headers = childrenOfType<DistortionEngineEditor>();
    EXPECT_TRUE (headers[0]->getTypeBox().isEnabled());
    EXPECT_FALSE (headers[1]->getTypeBox().isEnabled());
    // The points lie 15 pixels into the right end of the left header (x 5 + 375) and into the
    // right header (x 585 + 5), both at y 235. The two expected colours separate the enabled left
    // engine from the disabled right one.
    EXPECT_EQ (image.getPixelAt (5 + 375 + 15, 220 + 15), juce::Colour (0xffbe5c5c));
    EXPECT_EQ (image.getPixelAt (585 + 5 + 15, 220 + 15), juce::Colour (0xff997272));
}

TEST_F (EditorWindow, RightSideEnabledWithItsTypeListOpenScreenshot)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display for mouse input";

    // The wait lets the values model pass the change to the header, so the type box is enabled
    // before it is clicked.
    processor->getParameter (juce::Identifier ("Right_Enable"))->setValueNotifyingHost (1.0f);
    waitForTheValuesModel();

    const auto headers = childrenOfType<DistortionEngineEditor>();
    auto& rightBox = headers[1]->getTypeBox();
    ASSERT_TRUE (rightBox.isEnabled());

    MouseDriver mouse (*editor);
    mouse.click (mouse.centreOf (rightBox.getClickArea()));
    ASSERT_TRUE (rightBox.getPopup().exists());

    // The open list is found through the popup's id among the editor's content components.
    auto* list = dynamic_cast<DistortionTypeSelector*> (editor->getContentComponent (rightBox.getPopup().getPopupId()));
    ASSERT_NE (list, nullptr);
    EXPECT_EQ (list->getBounds(), juce::Rectangle<int> (640, 83, 300, 305));

    const auto image = window();
    saveSnapshot (image, "editor_right_enabled_type_list.png");

    // Picking a type goes through the plug-in's own parameter.
    auto* type = processor->getParameter (juce::Identifier ("Right_Type"));
    // Button 7 must set Right_Type to the normalised value of 7 through the parameter's own range.
    mouse.click (mouse.centreOf (list->getButton (7)));
    EXPECT_FLOAT_EQ (type->getValue(), type->convertTo0to1 (7.0f));
    // The popup's closing is checked only after pending messages have run.
    runPendingMessages();
    EXPECT_FALSE (rightBox.getPopup().exists());
}

TEST_F (EditorWindow, TheLogoOpensTheAboutPanelAboveItselfOnce)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display for mouse input";

    auto* global = childrenOfType<GlobalControlsEditor>()[0];
    // made counts factory calls, so the test can show that right and middle clicks create nothing
    // and that a left click creates exactly one panel.
    int made = 0;
    global->setAboutContentFactory ([&made] (IComponentData&)
                                    {
                                        ++made;
                                        return std::make_unique<juce::Component>();
                                    });

    MouseDriver mouse (*editor);
    auto* logo = global->getControl ("Logo");
    mouse.click (mouse.centreOf (*logo), juce::ModifierKeys::rightButtonModifier);
    mouse.click (mouse.centreOf (*logo), juce::ModifierKeys::middleButtonModifier);
    EXPECT_EQ (made, 0);

    mouse.click (mouse.centreOf (*logo));
    ASSERT_TRUE (global->isAboutPanelOpen());
    EXPECT_EQ (made, 1);

    juce::Component* content = nullptr;
    // The panel's content is found by trying ids 1 to 99 until one returns a component.
    for (int id = 1; id < 100 && content == nullptr; ++id)
        content = editor->getContentComponent (id);

    ASSERT_NE (content, nullptr);
    EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (150, 30, 700, 450));

    // A second click lands on the backdrop over the logo: it closes the panel and opens none.
    mouse.click (mouse.centreOf (*logo));
    EXPECT_EQ (made, 1);
    EXPECT_FALSE (global->isAboutPanelOpen());
}
