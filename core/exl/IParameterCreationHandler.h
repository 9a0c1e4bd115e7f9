/*
 * Declares one creation method per declaration kind. ParameterCreationHandler implements it by
 * adding each built parameter to a processor, and its createAll calls the methods for floats,
 * ints, bools and choices in that order.
 */
#pragma once

#include "core/exl/ParameterDirector.h"

namespace exl
{

/** Turns declarations into parameters of some processor. */
class IParameterCreationHandler
{
public:
    virtual ~IParameterCreationHandler() = default;

    virtual void createChoice (const ParameterDirector::ChoiceDeclaration& declaration) = 0;
    virtual void createBool (const ParameterDirector::BoolDeclaration& declaration) = 0;
    virtual void createInt (const ParameterDirector::IntDeclaration& declaration) = 0;
    virtual void createFloat (const ParameterDirector::FloatDeclaration& declaration) = 0;
};

} // namespace exl
