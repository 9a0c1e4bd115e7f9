#pragma once

#include "widgets/exl/IPopupHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

class SampleBuffer;

/** What every widget of the editor reaches through one reference: parameters by id, the two
    value trees it listens to, the analysers' sample buffers and the popup host.

    The implementation (the editor) owns the widgets, so the reference stays valid for their
    whole life. Message thread only.
*/
class IComponentData
{
public:
    virtual ~IComponentData() = default;

    /** The host parameter with that id, or null when no parameter has it. */
    virtual juce::RangedAudioParameter* getParameter (const juce::Identifier& id) = 0;

    /** A new handle on the "ParameterValuesModel" tree (normalised values by parameter id). */
    virtual juce::ValueTree getParameterValuesTree() = 0;

    /** A new handle on the "GuiStateModel" tree. */
    virtual juce::ValueTree getGuiStateTree() = 0;

    /** Sample buffer 1 (band before the engines), 2 (band after them) or, for any other index,
        0 (the input).
    */
    virtual SampleBuffer& getSampleBuffer (const int& index) = 0;

    /** The host that shows this editor's popups. */
    virtual exl::IPopupHost& getPopupHost() = 0;
};
