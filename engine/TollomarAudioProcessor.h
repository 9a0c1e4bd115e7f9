#pragma once

#include "core/exl/ParameterDirector.h"
#include "engine/BandSplitterController.h"
#include "engine/BandSplitterProcessor.h"
#include "engine/DistortionEngine.h"
#include "engine/DistortionEngineController.h"
#include "engine/SampleBuffer.h"

#include <array>

#include <juce_dsp/juce_dsp.h>

/** The plug-in's DSP object: gains, global dry/wet mixer, band splitter, the two distortion engines
    and the buffers that feed the editor's spectra. Its constructor declares every host parameter;
    TollomarPluginProcessor prepares and runs its members directly.

    Not copyable or movable: the parameter callbacks hold raw pointers into it.
*/
class TollomarAudioProcessor
{
public:
    /** Declares the host parameters into the director and builds the DSP objects. */
    explicit TollomarAudioProcessor (exl::ParameterDirector& director);
    ~TollomarAudioProcessor();

    juce::dsp::Gain<double> preGain;
    juce::dsp::DryWetMixer<double> globalMixer;
    tollomar::BandSplitterProcessor bandSplitter;
    tollomar::BandSplitterController bandSplitterController;
    tollomar::DistortionEngine leftEngine;
    tollomar::DistortionEngineController leftEngineController;
    tollomar::DistortionEngine rightEngine;
    tollomar::DistortionEngineController rightEngineController;
    juce::dsp::Gain<double> postGain;
    bool solo = false;
    bool bypass = false;

    /** What the editor's spectra read: 0 channel 0 of the raw input, 1 the middle band before the
        engines, 2 the middle band after the engines and the post-gain. */
    std::array<SampleBuffer, 3> sampleBuffers;

private:
    JUCE_DECLARE_NON_COPYABLE (TollomarAudioProcessor)
    JUCE_DECLARE_NON_MOVEABLE (TollomarAudioProcessor)
};
