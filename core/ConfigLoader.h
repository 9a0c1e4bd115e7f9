#pragma once

#include <juce_core/juce_core.h>

namespace exl
{
class Parameter;
}

namespace tollomar
{
class IDistortionEngineParameterAccess;

/** Applies a stored setting of an engine's internal parameters, chosen by index. */
class ConfigLoader
{
public:
    /** Maps every parameter of the access by its id; the parameters must outlive the loader. */
    explicit ConfigLoader (IDistortionEngineParameterAccess& parameterAccess);
    virtual ~ConfigLoader() = default;

    /** Writes the setting with this index (a DistortionType value) into the parameters.
        Audio thread: must not allocate. */
    virtual void applyPreset (int index) = 0;

protected:
    /** Slots by the pooled identifier's address: identifiers compare by that address anyway. */
    struct IdentifierHash
    {
        int generateHash (const juce::Identifier& key, int upperLimit) const noexcept
        {
            const auto address = reinterpret_cast<juce::pointer_sized_uint> (key.getCharPointer().getAddress());
            return (int) (address % (juce::pointer_sized_uint) upperLimit);
        }
    };

    static constexpr int initialSlotCount = 101;

    juce::HashMap<juce::Identifier, exl::Parameter*, IdentifierHash> parameters { initialSlotCount };

private:
    JUCE_DECLARE_NON_COPYABLE (ConfigLoader)
};
} // namespace tollomar
