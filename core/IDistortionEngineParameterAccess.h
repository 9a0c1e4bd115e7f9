#pragma once

#include "core/exl/Parameter.h"

#include <vector>

namespace tollomar
{

/** Read access to one distortion engine's internal parameter set, by id. */
class IDistortionEngineParameterAccess
{
public:
    virtual ~IDistortionEngineParameterAccess() = default;

    /** Every internal parameter id, in registry order (ascending by code point). */
    virtual std::vector<juce::String> getParameterIds() const = 0;

    /** The internal parameter with this id, or nullptr when the set has none. */
    virtual exl::Parameter* getParameter (const juce::String& id) const = 0;
};

} // namespace tollomar
