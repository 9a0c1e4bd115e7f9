#pragma once

#include "core/IDistortionEngineParameterAccess.h"
#include "core/INodeParameterFactory.h"
#include "core/exl/DummyAudioProcessor.h"
#include "core/exl/ParameterDirector.h"
#include "engine/ModulationSource.h"

#include <memory>
#include <vector>

namespace tollomar
{

class ModulatedParameter;

/** One distortion engine's internal parameter set: the modulated parameters that sit between a
    parameter and its node, and the container processor whose registry holds the parameters.
    Never shown to a host and never saved.

    Build it first, declare through a Factory, then call createParameters() with the same
    director. Afterwards the set never changes.
*/
class ParameterManager : public IDistortionEngineParameterAccess
{
public:
    /** Declares node and modulator parameters into a director on behalf of a manager. Lives only
        while the engine is constructed.
    */
    class Factory : public INodeParameterFactory
    {
    public:
        Factory (exl::ParameterDirector& director, ParameterManager& manager);

        void createModulatedParameter (const juce::String& id,
                                       const juce::NormalisableRange<float>& range,
                                       float defaultValue,
                                       const std::function<void (float)>& onChange) override;

        void createChoiceParameter (const juce::String& id,
                                    const juce::StringArray& choices,
                                    const std::function<void (float)>& onChange) override;

    private:
        exl::ParameterDirector* director;
        ParameterManager* manager;
    };

    ParameterManager();
    ~ParameterManager() override;

    /** The creation walk: turns every declaration of the director into a parameter of the
        container (floats, then ints, bools and choices, each in declaration order).
    */
    void createParameters (const exl::ParameterDirector& director);

    std::vector<juce::String> getParameterIds() const override;
    exl::Parameter* getParameter (const juce::String& id) const override;

    /** Delivers every internal parameter change since the last call to its callback, in registry
        order. Audio thread; allocates nothing.
    */
    void dispatchParameterChanges();

    /** The modulation pass: recomputes, in creation order, every modulated parameter whose base,
        depths or (with a non-zero depth) any source changed, and delivers the result.
        changedSources holds one bit per ModulationSource. Audio thread; allocates nothing.
    */
    void applyModulation (const ModulationSourceValues& sources, uint32_t changedSources) noexcept;

    /** The modulated parameters, in creation order. */
    const std::vector<std::unique_ptr<ModulatedParameter>>& getModulatedParameters() const noexcept
    {
        return modulatedParameters;
    }

    /** The container whose registry holds the parameters. */
    exl::DummyAudioProcessor& getProcessor() noexcept { return processor; }

private:
    // Destroyed in reverse order: the container (and with it the parameters whose callbacks
    // point into the modulated parameters) goes first.
    std::vector<std::unique_ptr<ModulatedParameter>> modulatedParameters;
    exl::DummyAudioProcessor processor;

    JUCE_DECLARE_NON_COPYABLE (ParameterManager)
};

} // namespace tollomar
