#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

namespace tollomar
{

/** The narrow interface through which node states and modulators declare their engine-internal
    parameters while the engine is built. Callbacks receive plain values on the audio thread.
*/
class INodeParameterFactory
{
public:
    virtual ~INodeParameterFactory() = default;

    /** Declares a continuous setting with its six modulation-depth companions. onChange receives
        the modulated value once per block when it changes, and once with the default right away.
    */
    virtual void createModulatedParameter (const juce::String& id,
                                           const juce::NormalisableRange<float>& range,
                                           float defaultValue,
                                           const std::function<void (float)>& onChange) = 0;

    /** Declares a choice with default index 0; onChange receives the (possibly fractional) index
        on every dispatched change and is not called at declaration.
    */
    virtual void createChoiceParameter (const juce::String& id,
                                        const juce::StringArray& choices,
                                        const std::function<void (float)>& onChange) = 0;
};

} // namespace tollomar
