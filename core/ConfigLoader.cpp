/*
 * Builds the base loader's map from identifier to parameter, with one entry per id the access
 * reports.
 */
#include "core/ConfigLoader.h"

#include "core/ParameterManager.h"

namespace tollomar
{
ConfigLoader::ConfigLoader (IDistortionEngineParameterAccess& parameterAccess)
{
    for (const auto& id : parameterAccess.getParameterIds())
        parameters.set (juce::Identifier (id), parameterAccess.getParameter (id));
}
} // namespace tollomar
