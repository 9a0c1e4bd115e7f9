/*
 * Declares the processor's own host parameters: solo and bypass switches, pre and post gain in dB,
 * and the global mix. Each parameter's callback writes straight into a member of this object, by
 * capturing this or a member's address. The band splitter and engine controllers, built in the
 * initialiser list, declare their parameters into the same director.
 */
#include "engine/TollomarAudioProcessor.h"

namespace
{
constexpr double gainRampSeconds = 0.01;
constexpr float minGainDb = -20.0f;
constexpr float maxGainDb = 20.0f;
constexpr float unityGainDb = 0.0f;
} // namespace

TollomarAudioProcessor::TollomarAudioProcessor (exl::ParameterDirector& director)
    : bandSplitterController (director, bandSplitter),
      leftEngineController (director, tollomar::DistortionSide::Left, leftEngine),
      rightEngineController (director, tollomar::DistortionSide::Right, rightEngine)
{
    // A default-constructed gain starts at 0 (current and target); the first block after the first
    // preparation ramps it to its parameter's target, so playback fades in from silence.
    auto* soloDeclaration = director.addBool ("Solo", false);
    soloDeclaration->name = "Solo";
    // Any nonzero parameter value counts as on.
    soloDeclaration->onChange = [this] (float value) { solo = value != 0.0f; };

    auto* bypassDeclaration = director.addBool ("Bypass", false);
    bypassDeclaration->name = "Bypass";
    bypassDeclaration->onChange = [this] (float value) { bypass = value != 0.0f; };

    const juce::NormalisableRange<float> gainRangeDb (minGainDb, maxGainDb);

    auto* preGainDeclaration = director.addFloat ("PreGain", gainRangeDb, unityGainDb);
    preGainDeclaration->name = "Pre Gain";
    // The callback holds the member's address, so the object must stay where it is for as long as
    // the director can call back. setGainDecibels turns the dB value into a linear target gain.
    preGainDeclaration->onChange = [gain = &preGain] (float decibels) { gain->setGainDecibels (decibels); };

    auto* postGainDeclaration = director.addFloat ("PostGain", gainRangeDb, unityGainDb);
    postGainDeclaration->name = "Post Gain";
    postGainDeclaration->onChange = [gain = &postGain] (float decibels) { gain->setGainDecibels (decibels); };

    auto* mixDeclaration = director.addFloat ("GlobalMix", juce::NormalisableRange<float> (0.0f, 1.0f), 1.0f);
    mixDeclaration->name = "Mix";
    mixDeclaration->onChange = [mixer = &globalMixer] (float proportion)
    {
        // The value is clamped to 0..1 even if the callback is handed a value outside the declared
        // range.
        mixer->setWetMixProportion (juce::jlimit (0.0, 1.0, static_cast<double> (proportion)));
    };

    // Gain changes, including the fade-in from 0, glide over 10 ms.
    preGain.setRampDurationSeconds (gainRampSeconds);
    postGain.setRampDurationSeconds (gainRampSeconds);
}

TollomarAudioProcessor::~TollomarAudioProcessor() = default;
