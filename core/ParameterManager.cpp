/*
 * Implements the manager's factory and its forwarding. Modulated parameters are made and owned by
 * the manager, while choices are only declared in the director. createParameters then turns the
 * director's declarations into parameters of the internal container, which answers id lookups and
 * dispatches changes. Declaring through the factory must come before createParameters, with the
 * same director.
 */
#include "core/ParameterManager.h"

#include "core/exl/ParameterCreationHandler.h"
#include "engine/ModulatedParameter.h"

namespace tollomar
{

ParameterManager::Factory::Factory (exl::ParameterDirector& directorToUse, ParameterManager& managerToFill)
    : director (&directorToUse), manager (&managerToFill)
{
}

void ParameterManager::Factory::createModulatedParameter (const juce::String& id,
                                                           const juce::NormalisableRange<float>& range,
                                                           float defaultValue,
                                                           const std::function<void (float)>& onChange)
{
    auto parameter = std::make_unique<ModulatedParameter> (*director, id, range, defaultValue, onChange);

    // The node holds its default from construction on, before any block is dispatched.
    if (onChange)
        onChange (defaultValue);

    manager->modulatedParameters.push_back (std::move (parameter));
}

void ParameterManager::Factory::createChoiceParameter (const juce::String& id,
                                                        const juce::StringArray& choices,
                                                        const std::function<void (float)>& onChange)
{
    // Unlike modulated parameters, choices keep no object in the manager: the director's
    // declaration holds the callback until createParameters builds the parameter.
    auto* declaration = director->addChoice (id, choices, 0);
    declaration->onChange = onChange;
}

//==============================================================================
ParameterManager::ParameterManager() = default;
ParameterManager::~ParameterManager() = default;

void ParameterManager::createParameters (const exl::ParameterDirector& director)
{
    // The handler builds the container's parameters from the director; id lookups and change
    // dispatch all go through that container.
    exl::ParameterCreationHandler handler (processor);
    handler.createAll (director);
}

std::vector<juce::String> ParameterManager::getParameterIds() const
{
    return processor.getParameterIds();
}

exl::Parameter* ParameterManager::getParameter (const juce::String& id) const
{
    return processor.getParameter (id);
}

void ParameterManager::dispatchParameterChanges()
{
    processor.dispatchParameterChanges();
}

void ParameterManager::applyModulation (const ModulationSourceValues& sources, uint32_t changedSources) noexcept
{
    // Each modulated parameter decides from changedSources and its own state whether to recompute;
    // the loop visits all of them in creation order.
    for (auto& parameter : modulatedParameters)
        parameter->update (sources, changedSources);
}

} // namespace tollomar
