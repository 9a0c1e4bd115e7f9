/*
 * Builds the plug-in window. It creates the parameter-value and GUI-state models from the
 * processor, adds the child views in a fixed stacking order and places them from a pure layout
 * function on every resize. The drawn scale is the product of hostScale, set through
 * setScaleFactor, and userScale, taken from the GUI state's ScaleFactor; whichever one changes,
 * the stored other is reused. The editor also serves as the IComponentData given to every child,
 * answering parameter, tree and sample-buffer requests from the processor and the two models.
 */
#include "editor/TollomarPluginEditor.h"

#include "core/TollomarPluginProcessor.h"
#include "editor/AboutPopup.h"

#include <BinaryData.h>

namespace
{
constexpr int visualizerHeight = 200;
constexpr int glowHeight = 10;
constexpr int gapBelowVisualizer = 20;
constexpr int globalControlsWidth = 160;
constexpr int columnMargin = 5;
constexpr int engineHeaderHeight = 30;
// This divisor sets both the side inset of each engine's sliders and how far the global controls
// overlap into the columns.
constexpr int sliderInsetDivisor = 6;

// Replaces the sans-serif typeface of the default LookAndFeel, so it applies to every component
// drawn with that look and feel.
void installEmbeddedTypeface()
{
    auto typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::BellotaTextRegular_ttf,
                                                             (size_t) BinaryData::BellotaTextRegular_ttfSize);
    juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (typeface);
}
} // namespace

// At the logical 1000 x 520 size, this places the visualizer at (0,0,1000,200) and the columns
// from y 220 with a height of 300. The left header is (5,220,410,30) and the left sliders are
// (50,250,320,270). The right header starts at x 585, and the global controls are
// (370,220,260,300).
TollomarPluginEditor::Layout TollomarPluginEditor::Layout::compute (int width, int height)
{
    Layout result;
    // A height under 200 gives the visualizer all of it and leaves a zero-height rest instead of a
    // negative one.
    const auto top = juce::jmin (height, visualizerHeight);
    result.visualizer = { 0, 0, width, top };

    const auto rest = height - top;
    result.frontplate = { 0, top, width, rest };
    result.visualizerGlow = { 0, top, width, juce::jmin (rest, glowHeight) };

    const auto gap = juce::jmin (rest, gapBelowVisualizer);
    const auto y0 = top + gap;
    const auto columnHeight = rest - gap;

    const auto half = (width - globalControlsWidth) / 2;
    const auto leftWidth = juce::jmin (width, half);
    const auto header = juce::jmin (columnHeight, engineHeaderHeight);
    const auto below = columnHeight - header;
    const auto sliderInset = below / sliderInsetDivisor;

    const auto leftInner = juce::jmax (0, leftWidth - 2 * columnMargin);
    result.leftEngineHeader = { columnMargin, y0, leftInner, header };
    result.leftEngineSliders = { columnMargin + sliderInset, y0 + header, juce::jmax (0, leftInner - 2 * sliderInset), below };

    // The right column takes the same half as the left, so any odd unit of the split goes to the
    // middle. A width of 1001 gives halves of 420 and a middle of 161.
    const auto rightWidth = juce::jmin (width - leftWidth, half);
    const auto middle = width - leftWidth - rightWidth;
    const auto rightInner = juce::jmax (0, rightWidth - 2 * columnMargin);
    result.rightEngineHeader = { width - rightWidth + columnMargin, y0, rightInner, header };
    result.rightEngineSliders = { width - rightWidth + columnMargin + sliderInset, y0 + header,
                                  juce::jmax (0, rightInner - 2 * sliderInset), below };

    // The global panel reaches a sixth of the column height into each engine column; the columns
    // are added after it, so they paint over those strips.
    const auto overlap = columnHeight / sliderInsetDivisor;
    result.globalControls = { leftWidth - overlap, y0, juce::jmax (0, middle + 2 * overlap), columnHeight };
    return result;
}

// Members are built in declaration order, so guiState receives parameterValues while the model is
// still empty; the loop below fills it afterwards.
TollomarPluginEditor::TollomarPluginEditor (TollomarPluginProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit),
      exl::PopupHost (static_cast<juce::Component&> (*this)),
      processor (processorToEdit),
      guiState (parameterValues, processorToEdit),
      guiStateCallbacks (guiState.getState())
{
    for (const auto& id : processor.getParameterIds())
        parameterValues.addParameter (processor.getParameter (id));

    // The model's timer starts only after every parameter is registered.
    parameterValues.startTimer (exl::ParameterValuesModel::timerIntervalMs);

    // The resize this triggers already runs resized(), which places the member children before
    // they are added.
    juce::Component::setSize (logicalWidth, logicalHeight);

    // Bottom to top: plate, glow, global controls, visualizer, Left header and sliders, Right
    // header and sliders.
    addAndMakeVisible (frontplate);
    addAndMakeVisible (visualizerGlow);
    addAndMakeVisible (globalControls);
    addAndMakeVisible (visualizer);
    addAndMakeVisible (leftEngineHeader);
    addAndMakeVisible (leftEngineSliders);
    addAndMakeVisible (rightEngineHeader);
    addAndMakeVisible (rightEngineSliders);

    // Every call of the factory builds a new AboutPopup from the data it is handed.
    globalControls.setAboutContentFactory ([] (IComponentData& data) { return std::make_unique<AboutPopup> (data); });

    guiStateCallbacks.addCallback (
        "ScaleFactor",
        [this] (juce::var value)
        {
            // The user scale is kept so a later host change can multiply with it; for example, a
            // user scale of 1.5 and a host scale of 2 give 3.
            userScale = (float) value;
            juce::AudioProcessorEditor::setScaleFactor (userScale * hostScale);
        },
        true);

    // This runs last, after the children are created and added.
    installEmbeddedTypeface();
}

TollomarPluginEditor::~TollomarPluginEditor() = default;

// Black shows wherever the children leave gaps, such as the margins around the engine columns.
void TollomarPluginEditor::paint (juce::Graphics& g) { g.fillAll (juce::Colours::black); }

void TollomarPluginEditor::resized()
{
    // The layout is stored so that getLayout reports the last resize.
    layout = Layout::compute (getWidth(), getHeight());
    frontplate.setBounds (layout.frontplate);
    visualizerGlow.setBounds (layout.visualizerGlow);
    visualizer.setBounds (layout.visualizer);
    leftEngineHeader.setBounds (layout.leftEngineHeader);
    leftEngineSliders.setBounds (layout.leftEngineSliders);
    globalControls.setBounds (layout.globalControls);
    rightEngineHeader.setBounds (layout.rightEngineHeader);
    rightEngineSliders.setBounds (layout.rightEngineSliders);
}

void TollomarPluginEditor::setScaleFactor (float newScale)
{
    // The host scale is kept so a later ScaleFactor change can multiply with it.
    hostScale = newScale;
    juce::AudioProcessorEditor::setScaleFactor (newScale * userScale);
}

juce::RangedAudioParameter* TollomarPluginEditor::getParameter (const juce::Identifier& id)
{
    return processor.getParameter (id);
}

juce::ValueTree TollomarPluginEditor::getParameterValuesTree() { return parameterValues.getTree(); }

juce::ValueTree TollomarPluginEditor::getGuiStateTree() { return guiState.getState(); }

SampleBuffer& TollomarPluginEditor::getSampleBuffer (const int& index)
{
    auto& buffers = processor.audioProcessor->sampleBuffers;
    // Indexes 1 and 2 pick those buffers; every other index, including negative ones, uses element
    // 0.
    return buffers[(index == 1 || index == 2) ? (size_t) index : 0];
}

exl::IPopupHost& TollomarPluginEditor::getPopupHost() { return *this; }
