#include "core/exl/PluginProcessor.h"

#include "core/exl/XmlStateReader.h"

#include <cmath>
#include <map>

namespace exl
{

namespace
{
struct IdTextOrder
{
    // Lookups by text build no juce::Identifier: that would put every id a caller or a saved state
    // names into JUCE's process-wide string pool for good.
    using is_transparent = void;

    static const juce::String& textOf (const juce::Identifier& id) noexcept { return id.toString(); }
    static const juce::String& textOf (const juce::String& text) noexcept { return text; }

    // The framework's string comparison: code point by code point, a prefix before its extensions.
    template <typename A, typename B>
    bool operator() (const A& a, const B& b) const noexcept
    {
        return textOf (a).compare (textOf (b)) < 0;
    }
};
} // namespace

class PluginProcessor::Impl
{
public:
    std::map<juce::Identifier, Parameter*, IdTextOrder> registry;
    bool lastStateRestoreApplied = false;
};

PluginProcessor::PluginProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      impl (std::make_unique<Impl>())
{
}

PluginProcessor::~PluginProcessor() = default;

Parameter* PluginProcessor::createParameter (const juce::Identifier& id,
                                             const juce::String& name,
                                             const juce::String& thirdText,
                                             const juce::String& label,
                                             juce::NormalisableRange<float> range,
                                             float plainDefault,
                                             Parameter::StringFromValue stringFromValue,
                                             Parameter::ValueFromString valueFromString,
                                             Parameter::OnChange onChange,
                                             int versionHint)
{
    auto parameter = std::make_unique<Parameter> (id,
                                                  name,
                                                  thirdText,
                                                  label,
                                                  std::move (range),
                                                  plainDefault,
                                                  std::move (stringFromValue),
                                                  std::move (valueFromString),
                                                  std::move (onChange),
                                                  versionHint);
    auto* raw = parameter.get();
    addAndRegisterParameter (std::move (parameter));
    return raw;
}

void PluginProcessor::registerParameter (Parameter* parameter)
{
    jassert (parameter != nullptr);
    impl->registry[juce::Identifier (parameter->getParameterID())] = parameter;
}

int PluginProcessor::addAndRegisterParameter (std::unique_ptr<Parameter> parameter)
{
    registerParameter (parameter.get());
    const auto index = getParameters().size();
    addParameter (parameter.release());
    return index;
}

Parameter* PluginProcessor::getParameter (const juce::Identifier& id) const
{
    const auto found = impl->registry.find (id);
    return found != impl->registry.end() ? found->second : nullptr;
}

Parameter* PluginProcessor::getParameter (const juce::String& id) const
{
    const auto found = impl->registry.find (id);
    return found != impl->registry.end() ? found->second : nullptr;
}

std::vector<juce::String> PluginProcessor::getParameterIds() const
{
    std::vector<juce::String> ids;
    ids.reserve (impl->registry.size());

    for (const auto& entry : impl->registry)
        ids.push_back (entry.first.toString());

    return ids;
}

void PluginProcessor::dispatchParameterChanges()
{
    for (const auto& entry : impl->registry)
        entry.second->dispatchIfChanged();
}

//==============================================================================
double PluginProcessor::getTailLengthSeconds() const { return 0.0; }
bool PluginProcessor::acceptsMidi() const { return false; }
bool PluginProcessor::producesMidi() const { return false; }
bool PluginProcessor::hasEditor() const { return true; }
int PluginProcessor::getNumPrograms() { return 0; }
int PluginProcessor::getCurrentProgram() { return 0; }
void PluginProcessor::setCurrentProgram (int) {}
const juce::String PluginProcessor::getProgramName (int) { return "null"; }
void PluginProcessor::changeProgramName (int, const juce::String&) {}

void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement state ("state");

    for (const auto& entry : impl->registry)
    {
        auto* param = state.createNewChildElement ("param");
        param->setAttribute ("id", entry.first.toString());
        // The float constructor without a decimal count: at most 6 significant digits.
        param->setAttribute ("val", juce::String (entry.second->getValue()));
    }

    juce::MemoryOutputStream stream (destData, true);
    stream << state.toString();
}

bool PluginProcessor::didLastStateRestoreApply() const
{
    return impl->lastStateRestoreApplied;
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    impl->lastStateRestoreApplied = false;

    if (data == nullptr || sizeInBytes <= 0)
        return;

    // Nothing is applied before the whole text has been read: a refused text changes nothing.
    XmlStateReader state;

    if (! state.read (data, static_cast<size_t> (sizeInBytes)))
        return;

    impl->lastStateRestoreApplied = true;

    state.forEachParam ([this] (const char* id, const char* valueText)
    {
        // The framework's number reading (always in the C locale); text that is no number gives 0.
        const auto value = static_cast<float> (juce::CharacterFunctions::getDoubleValue (juce::CharPointer_UTF8 (valueText)));

        // Out-of-range values are kept as stored, but a value that is no number at all (or too big
        // for a float) would poison whatever reads it: the parameter keeps its value instead.
        if (! std::isfinite (value))
            return;

        if (auto* parameter = getParameter (juce::String::fromUTF8 (id)))
            parameter->setValueNotifyingHost (value);
    });
}

} // namespace exl
