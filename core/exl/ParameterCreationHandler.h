#pragma once

#include "core/exl/IParameterCreationHandler.h"
#include "core/exl/PluginProcessor.h"

namespace exl
{

/** Creates the declared parameters on one exl::PluginProcessor. */
class ParameterCreationHandler : public IParameterCreationHandler
{
public:
    explicit ParameterCreationHandler (PluginProcessor& processor);

    /** The creation walk: every float, then every int, bool and choice declaration, in list order. */
    void createAll (const ParameterDirector& director);

    void createChoice (const ParameterDirector::ChoiceDeclaration& declaration) override;
    void createBool (const ParameterDirector::BoolDeclaration& declaration) override;
    void createInt (const ParameterDirector::IntDeclaration& declaration) override;
    void createFloat (const ParameterDirector::FloatDeclaration& declaration) override;

private:
    PluginProcessor* processor;
};

} // namespace exl
