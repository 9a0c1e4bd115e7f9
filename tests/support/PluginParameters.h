#pragma once

// Setting a whole plug-in's host parameters by id, as the engine tests that play it do.
#include <juce_audio_processors/juce_audio_processors.h>

#include <stdexcept>

namespace tollomar::testing
{
/** The processor's parameter with this id; throws when there is none. */
inline juce::AudioProcessorParameter& parameter (juce::AudioProcessor& processor, const juce::String& id)
{
    for (auto* candidate : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (candidate); withId != nullptr && withId->getParameterID() == id)
            return *candidate;

    throw std::runtime_error ("no parameter " + id.toStdString());
}

/** Selects option index of a choice parameter. */
inline void setChoice (juce::AudioProcessor& processor, const juce::String& id, int index)
{
    auto& choice = parameter (processor, id);
    choice.setValue ((float) index / (float) (choice.getNumSteps() - 1));
}

/** Both cuts' steepness and places (normalised), and the engines' X and Y: the left engine's X
    and the right's Y take x, the left's Y and the right's X take y. */
inline void setCutsAndXY (juce::AudioProcessor& plugin, int steepnessA, int steepnessB, float staticA, float staticB, float x, float y)
{
    setChoice (plugin, "SteepnessA", steepnessA);
    setChoice (plugin, "SteepnessB", steepnessB);
    parameter (plugin, "StaticA").setValue (staticA);
    parameter (plugin, "StaticB").setValue (staticB);

    for (const auto* id : { "Left_X", "Right_Y" })
        parameter (plugin, id).setValue (x);

    for (const auto* id : { "Left_Y", "Right_X" })
        parameter (plugin, id).setValue (y);
}
} // namespace tollomar::testing
