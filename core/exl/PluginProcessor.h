#pragma once

#include "clap_wrapper/IStateRestoreReport.h"
#include "core/exl/Parameter.h"

#include <memory>
#include <vector>

namespace exl
{

/** The processor base: one stereo input "Input" and one stereo output "Output", a registry of
    parameters keyed by id (ordered by the ids' text, code point by code point), the XML state and
    the per-block dispatch of changed parameter values to their callbacks.
*/
class PluginProcessor : public juce::AudioProcessor,
                        public IStateRestoreReport
{
public:
    PluginProcessor();
    ~PluginProcessor() override;

    //==============================================================================
    /** Builds an exl::Parameter, registers it and hands it to the framework (which owns it and gives
        it the next host index). */
    Parameter* createParameter (const juce::Identifier& id,
                                const juce::String& name,
                                const juce::String& thirdText,
                                const juce::String& label,
                                juce::NormalisableRange<float> range,
                                float plainDefault,
                                Parameter::StringFromValue stringFromValue,
                                Parameter::ValueFromString valueFromString,
                                Parameter::OnChange onChange,
                                int versionHint);

    /** Enters a parameter in the registry; a later one with the same id replaces the earlier entry. */
    void registerParameter (Parameter* parameter);

    /** Registers the parameter, hands it to the framework and returns its host index. */
    int addAndRegisterParameter (std::unique_ptr<Parameter> parameter);

    /** The registered parameter with exactly this id, or nullptr. Hides the framework's
        deprecated index-based getParameter on purpose. */
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Woverloaded-virtual")
    Parameter* getParameter (const juce::Identifier& id) const;
    Parameter* getParameter (const juce::String& id) const;
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    /** Every registered id, in registry order. */
    std::vector<juce::String> getParameterIds() const;

    /** Calls the callback of every parameter whose value changed since its last dispatch, in
        registry order. Allocates nothing; meant for the audio thread. */
    void dispatchParameterChanges();

    //==============================================================================
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** True when the last setStateInformation read its bytes as a state (whether or not
        any element named a parameter); false before the first and after one that read nothing. */
    bool didLastStateRestoreApply() const override;

    using juce::AudioProcessor::processBlock;

private:
    class Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};

} // namespace exl
