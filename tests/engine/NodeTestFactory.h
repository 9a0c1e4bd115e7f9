/*
 * Stands in for the parameter factory a node state is built with. Each create call records the id
 * with its range and default, or its choice texts, and keeps the callback under that id, so a test
 * can later call deliver with a raw value as if the host had moved that setting. Modulated
 * parameters hear their default at once, while choices hear nothing until a value is delivered.
 */
#pragma once

#include "core/INodeParameterFactory.h"

#include <map>
#include <vector>

/** Records what node states declare and lets a test deliver values to their callbacks, as the
    modulation pass (continuous settings) or the dispatch (choices) would.
*/
class NodeTestFactory : public tollomar::INodeParameterFactory
{
public:
    void createModulatedParameter (const juce::String& id,
                                   const juce::NormalisableRange<float>& range,
                                   float defaultValue,
                                   const std::function<void (float)>& onChange) override
    {
        modulatedIds.push_back (id);
        ranges[id] = range;
        defaults[id] = defaultValue;
        callbacks[id] = onChange;
        onChange (defaultValue);
    }

    void createChoiceParameter (const juce::String& id,
                                const juce::StringArray& choices,
                                const std::function<void (float)>& onChange) override
    {
        choiceIds.push_back (id);
        choiceTexts[id] = choices;
        callbacks[id] = onChange;
    }

    /* at throws std::out_of_range for an id no create call registered. A second create with the
       same id replaces the earlier callback. */
    void deliver (const juce::String& id, float value) { callbacks.at (id) (value); }

    std::vector<juce::String> modulatedIds, choiceIds;
    std::map<juce::String, juce::NormalisableRange<float>> ranges;
    std::map<juce::String, float> defaults;
    std::map<juce::String, juce::StringArray> choiceTexts;
    std::map<juce::String, std::function<void (float)>> callbacks;
};
