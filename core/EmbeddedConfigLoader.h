#pragma once

#include "core/ConfigLoader.h"
#include "core/DistortionType.h"

#include <array>
#include <vector>

namespace tollomar
{
/** Applies the 20 distortion-type configurations embedded in the binary ("<Type>_xml"), read
    once at construction so that applying one costs a lookup and a store per parameter. */
class EmbeddedConfigLoader final : public ConfigLoader
{
public:
    /** One stored value: the parameter id and its normalised value. */
    struct PresetEntry
    {
        juce::Identifier id;
        float value = 0.0f;
    };

    /** Maps the parameters and reads every embedded configuration; a missing or unparsable one
        leaves its type's list empty. */
    explicit EmbeddedConfigLoader (IDistortionEngineParameterAccess& parameterAccess);

    /** Sets every parameter that the configuration of this type names, notifying as a host
        would. An index outside 0..19 (only a damaged value can produce one) changes nothing. */
    void applyPreset (int index) override;

    /** The entries of one type's configuration, in document order (empty outside 0..19). */
    const std::vector<PresetEntry>& getPresetEntries (int index) const noexcept;

private:
    std::array<std::vector<PresetEntry>, numDistortionTypes> presets;
};
} // namespace tollomar
