#pragma once

#include "engine/DistortionSide.h"

#include <juce_core/juce_core.h>

namespace exl
{
class ParameterDirector;
}

namespace tollomar
{
class DistortionEngine;

/** Declares one side's five host parameters (Enable, Mix, Type, X, Y) and binds them to that
    side's engine. Its callbacks capture the engine's address, so it is neither copied nor moved. */
class DistortionEngineController
{
public:
    DistortionEngineController (exl::ParameterDirector& director, const DistortionSide& side, DistortionEngine& engine);

private:
    DistortionEngine& engine;

    JUCE_DECLARE_NON_COPYABLE (DistortionEngineController)
    JUCE_DECLARE_NON_MOVEABLE (DistortionEngineController)
};
} // namespace tollomar
