#pragma once

#include "editor/DistortionEngineEditor.h"
#include "editor/DistortionEngineSliders.h"
#include "editor/Frontplate.h"
#include "editor/GlobalControlsEditor.h"
#include "editor/GuiStateModel.h"
#include "editor/Visualizer.h"
#include "editor/VisualizerGlow.h"
#include "engine/DistortionEngineParameters.h"
#include "widgets/IComponentData.h"
#include "widgets/exl/ParameterValuesModel.h"
#include "widgets/exl/PopupHost.h"
#include "widgets/exl/ValueTreeCallbacks.h"

#include <juce_audio_processors/juce_audio_processors.h>

class TollomarPluginProcessor;

/** The plug-in's window: a fixed 1000 x 520 logical size drawn at the host's scale times the
    user scale, owner of the two trees the widgets listen to, host of every popup, and the one
    IComponentData of the widgets. Installs the embedded typeface as the process's default
    sans-serif typeface. Message thread only; the processor outlives it.
*/
class TollomarPluginEditor : public juce::AudioProcessorEditor, public exl::PopupHost, public IComponentData
{
public:
    /** Logical size, in units. */
    static constexpr int logicalWidth = 1000;
    static constexpr int logicalHeight = 520;

    explicit TollomarPluginEditor (TollomarPluginProcessor& processor);
    ~TollomarPluginEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The host's scale; the editor is drawn at it times the user scale. */
    void setScaleFactor (float newScale) override;

    using juce::Component::setSize;
    using exl::PopupHost::setSize;

    juce::RangedAudioParameter* getParameter (const juce::Identifier& id) override;
    juce::ValueTree getParameterValuesTree() override;
    juce::ValueTree getGuiStateTree() override;
    SampleBuffer& getSampleBuffer (const int& index) override;
    exl::IPopupHost& getPopupHost() override;

    /** Where each child goes in an editor of the given logical size. */
    struct Layout
    {
        juce::Rectangle<int> visualizer, frontplate, visualizerGlow;
        juce::Rectangle<int> leftEngineHeader, leftEngineSliders;
        juce::Rectangle<int> rightEngineHeader, rightEngineSliders;
        juce::Rectangle<int> globalControls;

        static Layout compute (int width, int height);
    };

    /** The layout of the last resize. */
    const Layout& getLayout() const noexcept { return layout; }

    float getHostScale() const noexcept { return hostScale; }
    float getUserScale() const noexcept { return userScale; }

private:
    TollomarPluginProcessor& processor;
    exl::ParameterValuesModel parameterValues;
    GuiStateModel guiState;
    exl::ValueTreeCallbacks guiStateCallbacks;
    Visualizer visualizer { *this };
    DistortionEngineEditor leftEngineHeader { *this, tollomar::DistortionEngineParameters (tollomar::DistortionSide::Left) };
    DistortionEngineSliders leftEngineSliders { *this, tollomar::DistortionEngineParameters (tollomar::DistortionSide::Left) };
    GlobalControlsEditor globalControls { *this };
    DistortionEngineEditor rightEngineHeader { *this, tollomar::DistortionEngineParameters (tollomar::DistortionSide::Right) };
    DistortionEngineSliders rightEngineSliders { *this, tollomar::DistortionEngineParameters (tollomar::DistortionSide::Right) };
    Frontplate frontplate { &leftEngineSliders, &rightEngineSliders };
    VisualizerGlow visualizerGlow { *this };
    float hostScale = 1.0f;
    float userScale = 1.0f;
    Layout layout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TollomarPluginEditor)
};
