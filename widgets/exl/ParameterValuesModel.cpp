/*
 * Polls each added parameter on every timer tick and mirrors its normalised value into the tree as
 * a double property keyed by the parameter id, skipping values equal to the last one written.
 */
#include "widgets/exl/ParameterValuesModel.h"

namespace exl
{
ParameterValuesModel::ParameterValuesModel()
    : tree ("ParameterValuesModel")
{
}

ParameterValuesModel::~ParameterValuesModel()
{
    juce::Timer::stopTimer();
}

void ParameterValuesModel::addParameter (juce::RangedAudioParameter* parameter)
{
    if (parameter != nullptr)
        entries.push_back ({ parameter, neverWrittenValue });
}

void ParameterValuesModel::timerCallback()
{
    for (auto& entry : entries)
    {
        const auto value = entry.parameter->getValue();

        // An exact comparison, so any change, however small, is written.
        if (value == entry.lastValue)
            continue;

        // Listeners run synchronously inside setProperty.
        tree.setProperty (juce::Identifier (entry.parameter->getParameterID()), (double) value, nullptr);
        entry.lastValue = value;
    }
}
} // namespace exl
