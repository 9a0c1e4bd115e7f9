/*
 * Builds the global controls panel. Impl owns every control, gives each a tooltip, and binds a
 * logo click to an about popup made by a factory set later. One callback on EnableKeyTracking
 * swaps the tracking knobs for the static cutoff knobs, and enables or disables the centring and
 * shift controls. resized() lays out three two-box rows, then a wider lower block built up from
 * the bottom: the logo, the Solo and Bypass strip, the gain knobs, and the paired cutoff and
 * tracking knobs. paint() fills the trapezoid panel, tiles a dot grid over it and adds an inner
 * shadow. getControl looks a control up by name.
 */
#include "editor/GlobalControlsEditor.h"

#include "editor/AttachedSteepnessCbx.h"
#include "editor/AttachedTrackShiftCbx.h"
#include "widgets/Image.h"
#include "widgets/MultiTooltip.h"
#include "widgets/SmallSlider.h"
#include "widgets/SmallToggleButton.h"
#include "editor/Style.h"
#include "widgets/IComponentData.h"
#include "widgets/exl/MouseClickListener.h"
#include "widgets/exl/PopupClient.h"
#include "widgets/exl/ValueTreeCallbacks.h"

#include <BinaryData.h>

namespace
{
// The panel path extends this far below the panel.
constexpr int panelOverhangPixels = 10;
constexpr int gap = 5;
constexpr int rowHeight = 25;
constexpr int rowInset = 10;
// The lower block extends 40 px beyond the rows on each side.
constexpr int lowerWidening = 40;
constexpr int logoHeight = 35;
constexpr int toggleHeight = 20;
constexpr int toggleStripWidth = 100;
// Solo and Bypass sit at the two ends of a 100 px strip; 47 + 48 leaves a 5 px gap between them.
constexpr int soloWidth = 47;
constexpr int bypassWidth = 48;
constexpr int dotSpacing = 12;
constexpr int dotGridY = 6;
constexpr int aboutHorizontalMargin = 300;
constexpr int panelShadowKind = 0;

// Must match the id given to enableKeyTrackingToggle, since the callback listens on this one.
const juce::Identifier enableKeyTrackingId ("EnableKeyTracking");
} // namespace

struct GlobalControlsEditor::Impl
{
    // Members are built in declaration order. componentData and callbacks come first, and
    // logoClick is declared after logo, so logo already exists when the listener is bound to it.
    Impl (IComponentData& data, juce::Component& ownerComponent)
        : componentData (data),
          callbacks (data.getParameterValuesTree()),
          enableKeyTrackingToggle (data, "EnableKeyTracking"),
          trackingIsCenteredToggle (data, "TrackingIsCentered"),
          semitoneShiftBox (data, "TrackingSemitoneShift", true),
          octaveShiftBox (data, "TrackingOctaveShift", false),
          steepnessABox (data, "SteepnessA"),
          steepnessBBox (data, "SteepnessB"),
          trackingOffsetSlider (data, "TrackingOffset"),
          trackingWidthSlider (data, "TrackingWidth"),
          staticASlider (data, "StaticA"),
          staticBSlider (data, "StaticB"),
          preGainSlider (data, "PreGain"),
          globalMixSlider (data, "GlobalMix"),
          postGainSlider (data, "PostGain"),
          soloToggle (data, "Solo"),
          bypassToggle (data, "Bypass"),
          logo (BinaryData::tollomar_logo_svg),
          logoClick (logo),
          aboutPopup (&data.getPopupHost()),
          owner (ownerComponent),
          panelShadow (makeInnerShadow (panelShadowKind))
    {
        // Captures the Impl, which lives on the heap behind a unique_ptr and so keeps its address
        // while the panel exists.
        logoClick.onClick = [this] (const juce::ModifierKeys& mods) { openAbout (mods); };

        tooltips.add (enableKeyTrackingToggle, "Enable / Disable MIDI Tracking");
        tooltips.add (trackingIsCenteredToggle, "Center MIDI Tracking");
        tooltips.add (semitoneShiftBox, "MIDI Tracking Semitone Shift");
        tooltips.add (octaveShiftBox, "MIDI Tracking Octave Shift");
        tooltips.add (steepnessABox, "Low Cut Steepness");
        tooltips.add (steepnessBBox, "High Cut Steepness");
        tooltips.add (trackingOffsetSlider, "MIDI Tracking Offset");
        tooltips.add (trackingWidthSlider, "MIDI Tracking Bandwidth");
        tooltips.add (staticASlider, "Static Band Cutoff A");
        tooltips.add (staticBSlider, "Static Band Cutoff B");
        tooltips.add (preGainSlider, "Band Pre Distortion Gain");
        tooltips.add (globalMixSlider, "Global Mix");
        tooltips.add (postGainSlider, "Band Post Distortion Gain");
        tooltips.add (soloToggle, "Solo The Band");
        tooltips.add (bypassToggle, "Global Bypass");

        logo.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    void openAbout (const juce::ModifierKeys& mods)
    {
        // Ignored unless it is a left click, a popup host exists, no about popup is open yet (so
        // repeated clicks don't stack them) and a content factory has been set.
        if (! mods.isLeftButtonDown() || aboutPopup.getHost() == nullptr || aboutPopup.exists() || ! makeAboutContent)
            return;

        // The window the panel sits in sizes the about panel.
        auto* editor = owner.findParentComponentOfClass<juce::AudioProcessorEditor>();

        if (editor == nullptr)
            return;

        // The popup is created first, then anchored to the logo, sized and aligned above it. It is
        // given its content only just before it is shown.
        aboutPopup.createPopup();
        aboutPopup.setRelativeComponent (logo, true);
        // Example: a 1000 x 700 editor and a 35 px logo give a 700 x 630 popup.
        aboutPopup.setSize (std::max (0, editor->getWidth() - aboutHorizontalMargin),
                            std::max (0, editor->getHeight() - 2 * logo.getHeight()));
        aboutPopup.setAlignment (exl::PopupAlignment::above);
        aboutPopup.setContentComponent (makeAboutContent (componentData));
        aboutPopup.show();
    }

    IComponentData& componentData;
    exl::ValueTreeCallbacks callbacks;
    SmallToggleButton enableKeyTrackingToggle;
    SmallToggleButton trackingIsCenteredToggle;
    AttachedTrackShiftCbx semitoneShiftBox;
    AttachedTrackShiftCbx octaveShiftBox;
    AttachedSteepnessCbx steepnessABox;
    AttachedSteepnessCbx steepnessBBox;
    SmallSlider trackingOffsetSlider;
    SmallSlider trackingWidthSlider;
    SmallSlider staticASlider;
    SmallSlider staticBSlider;
    SmallSlider preGainSlider;
    SmallSlider globalMixSlider;
    SmallSlider postGainSlider;
    SmallToggleButton soloToggle;
    SmallToggleButton bypassToggle;
    Image logo;
    exl::MouseClickListener logoClick;
    exl::PopupClient aboutPopup;
    juce::Component& owner;
    juce::Path panelPath;
    blur::InnerShadow panelShadow;
    MultiTooltip tooltips;
    // Empty until setAboutContentFactory is called; until then openAbout does nothing.
    AboutContentFactory makeAboutContent;
};

GlobalControlsEditor::GlobalControlsEditor (IComponentData& data)
    : impl (std::make_unique<Impl> (data, *this))
{
    // Children are added in this order, so a later one is drawn above an earlier one where they
    // overlap.
    for (auto* child : std::initializer_list<juce::Component*> {
             &impl->enableKeyTrackingToggle, &impl->trackingIsCenteredToggle, &impl->semitoneShiftBox,
             &impl->octaveShiftBox, &impl->steepnessABox, &impl->steepnessBBox, &impl->trackingOffsetSlider,
             &impl->trackingWidthSlider, &impl->staticASlider, &impl->staticBSlider, &impl->preGainSlider,
             &impl->globalMixSlider, &impl->postGainSlider, &impl->soloToggle, &impl->bypassToggle, &impl->logo })
        addAndMakeVisible (child);

    // Exactly one knob pair is visible at a time: tracking offset and width while tracking is on,
    // static A and B while it is off. Both pairs share the same bounds.
    impl->callbacks.addCallback (
        enableKeyTrackingId,
        [this] (juce::var value)
        {
            const auto on = (bool) value;
            impl->trackingOffsetSlider.setVisible (on);
            impl->trackingWidthSlider.setVisible (on);
            impl->staticASlider.setVisible (! on);
            impl->staticBSlider.setVisible (! on);
            // The centring and shift controls stay visible but are disabled when tracking is off.
            impl->trackingIsCenteredToggle.setEnabled (on);
            impl->octaveShiftBox.setEnabled (on);
            impl->semitoneShiftBox.setEnabled (on);
        },
        true);
}

GlobalControlsEditor::~GlobalControlsEditor() = default;

void GlobalControlsEditor::setAboutContentFactory (AboutContentFactory factory)
{
    impl->makeAboutContent = std::move (factory);
}

bool GlobalControlsEditor::isAboutPanelOpen()
{
    return impl->aboutPopup.exists();
}

// A linear search over fixed names. They match the parameter ids, plus "Logo". An unknown name
// returns nullptr.
juce::Component* GlobalControlsEditor::getControl (const juce::String& name)
{
    const std::pair<const char*, juce::Component*> controls[] {
        { "EnableKeyTracking", &impl->enableKeyTrackingToggle },
        { "TrackingIsCentered", &impl->trackingIsCenteredToggle },
        { "TrackingSemitoneShift", &impl->semitoneShiftBox },
        { "TrackingOctaveShift", &impl->octaveShiftBox },
        { "SteepnessA", &impl->steepnessABox },
        { "SteepnessB", &impl->steepnessBBox },
        { "TrackingOffset", &impl->trackingOffsetSlider },
        { "TrackingWidth", &impl->trackingWidthSlider },
        { "StaticA", &impl->staticASlider },
        { "StaticB", &impl->staticBSlider },
        { "PreGain", &impl->preGainSlider },
        { "GlobalMix", &impl->globalMixSlider },
        { "PostGain", &impl->postGainSlider },
        { "Solo", &impl->soloToggle },
        { "Bypass", &impl->bypassToggle },
        { "Logo", &impl->logo },
    };

    for (const auto& [controlName, component] : controls)
        if (name == controlName)
            return component;

    return nullptr;
}

juce::Path GlobalControlsEditor::makePanelPath (int width, int height)
{
    // The outline reaches below the panel, so its bottom corners are never seen.
    return makeTrapezoidOutline (width, height + panelOverhangPixels);
}

void GlobalControlsEditor::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    impl->panelPath = makePanelPath (w, h);

    // The rows start h / 6 in from each side of the panel.
    const auto inset = h / 6;
    juce::Rectangle<int> area (inset, 0, std::max (0, w - 2 * inset), std::max (0, h));
    area.removeFromTop (gap);
    area.removeFromRight (gap);
    area.removeFromLeft (gap);
    // Worked numbers for 600 x 300: inset=50, and after the gaps and rowInset the row area is
    // x=65, width 470, starting at y=5.
    area = area.withX (area.getX() + rowInset).withWidth (std::max (0, area.getWidth() - 2 * rowInset));

    const auto layRow = [&area] (juce::Component& left, juce::Component& right)
    {
        area.removeFromTop (gap);
        auto row = area.removeFromTop (rowHeight);
        // The left box takes half of the width less the gap. In the example that is 232, and the
        // right box gets x=302 and width 233. The three rows fill y 10..35, 40..65 and 70..95.
        left.setBounds (row.removeFromLeft ((row.getWidth() - gap) / 2));
        row.removeFromLeft (gap);
        right.setBounds (row);
    };

    layRow (impl->steepnessABox, impl->steepnessBBox);
    layRow (impl->enableKeyTrackingToggle, impl->trackingIsCenteredToggle);
    layRow (impl->octaveShiftBox, impl->semitoneShiftBox);

    area.removeFromTop (gap);
    // In the example the lower block is x=25, width 550, y 100..300, and third=(550-10)/3=180.
    auto lower = area.withX (area.getX() - lowerWidening).withWidth (std::max (0, area.getWidth() + 2 * lowerWidening));
    const auto third = (lower.getWidth() - 2 * gap) / 3;

    lower.removeFromBottom (gap);
    // In the example the logo takes y 260..295 and the toggles take y 235..255.
    impl->logo.setBounds (lower.removeFromBottom (logoHeight));

    lower.removeFromBottom (gap);
    const auto toggles = lower.removeFromBottom (toggleHeight);
    // In the example the strip starts at 25 + (550-100)/2 = 250: Solo is at 250 (47 wide), Bypass
    // at 302 (48 wide).
    const auto stripX = toggles.getX() + (toggles.getWidth() - toggleStripWidth) / 2;
    impl->soloToggle.setBounds (stripX, toggles.getY(), soloWidth, toggles.getHeight());
    impl->bypassToggle.setBounds (stripX + toggleStripWidth - bypassWidth, toggles.getY(), bypassWidth, toggles.getHeight());

    lower.removeFromBottom (gap);
    // The gain knobs take the lower half of what is left, and their top is then raised by gap. In
    // the example they span y 160..230.
    auto gains = lower.removeFromBottom (lower.getHeight() / 2);
    gains = gains.withTop (gains.getY() - gap);
    impl->preGainSlider.setBounds (gains.removeFromLeft (third));
    gains.removeFromLeft (gap);
    // Pre gain takes a third. Mix takes half of what is left after the gap, and post gain the
    // rest. In the example: 25 (180 wide), 210 (182), 392 (183).
    impl->globalMixSlider.setBounds (gains.removeFromLeft (gains.getWidth() / 2));
    impl->postGainSlider.setBounds (gains);

    // The knob area is the upper half grown by gap, y 100..170 in the example. It is centred at a
    // width of two thirds plus a gap, 365 px from x=117.
    lower = lower.withHeight (lower.getHeight() + gap);
    const auto knobsWidth = 2 * third + gap;
    auto knobs = juce::Rectangle<int> (lower.getX() + (lower.getWidth() - knobsWidth) / 2, lower.getY(), knobsWidth, lower.getHeight());
    const auto leftKnob = knobs.removeFromLeft (third);
    const auto rightKnob = knobs.removeFromRight (third);
    // Each static knob shares its bounds with a tracking knob; the EnableKeyTracking callback
    // decides which of the two is visible.
    impl->staticASlider.setBounds (leftKnob);
    impl->trackingOffsetSlider.setBounds (leftKnob);
    impl->staticBSlider.setBounds (rightKnob);
    impl->trackingWidthSlider.setBounds (rightKnob);
}

void GlobalControlsEditor::paint (juce::Graphics& g)
{
    g.setColour (palette::controlBackground);
    g.fillPath (impl->panelPath);

    // A transparent 12 x 12 tile with one black pixel at its corner. Tiled from (w/2, 6) and
    // clipped to the panel path, it gives a dot every 12 px. The tile is rebuilt on every paint.
    juce::Image dot (juce::Image::ARGB, dotSpacing, dotSpacing, true);
    dot.setPixelAt (0, 0, juce::Colours::black);
    g.setTiledImageFill (dot, getWidth() / 2, dotGridY, 1.0f);
    g.fillPath (impl->panelPath);

    // The shadow is drawn last, over both the fill and the dots.
    impl->panelShadow.render (g, impl->panelPath);
}
