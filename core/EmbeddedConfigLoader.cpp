/*
 * Parses each type's embedded XML configuration once, at construction, into a list of identifier
 * and value entries. Applying a type then walks that list and sets each parameter found in the
 * base loader's map. Parsing allocates; applying only looks up and stores.
 */
#include "core/EmbeddedConfigLoader.h"

#include "core/exl/Parameter.h"

#include <BinaryData.h>

namespace tollomar
{
namespace
{
std::vector<EmbeddedConfigLoader::PresetEntry> readConfiguration (const char* resourceName)
{
    std::vector<EmbeddedConfigLoader::PresetEntry> entries;

    int sizeInBytes = 0;
    const auto* data = BinaryData::getNamedResource (resourceName, sizeInBytes);

    // A missing or empty resource yields an empty list, so that type's preset changes nothing.
    if (data == nullptr || sizeInBytes <= 0)
        return entries;

    // Byte for character: the documents are ASCII, and the text stops at a zero byte.
    const auto text = juce::String (juce::CharPointer_ASCII (data), (size_t) sizeInBytes);
    const auto root = juce::XmlDocument::parse (text);

    if (root == nullptr)
        return entries;

    for (auto* element : root->getChildIterator())
    {
        // Only direct param children of the root count; any other element is skipped.
        if (element->getTagName() != "param")
            continue;

        const auto id = element->getStringAttribute ("id");
        const auto value = (float) element->getDoubleAttribute ("val", 0.0);
        entries.push_back ({ id.isEmpty() ? juce::Identifier() : juce::Identifier (id), value });
    }

    return entries;
}
} // namespace

EmbeddedConfigLoader::EmbeddedConfigLoader (IDistortionEngineParameterAccess& parameterAccess)
    : ConfigLoader (parameterAccess)
{
    for (size_t type = 0; type < presets.size(); ++type)
        presets[type] = readConfiguration ((juce::String (distortionTypeEnumeratorNames[type]) + "_xml").toRawUTF8());
}

void EmbeddedConfigLoader::applyPreset (int index)
{
    if (! juce::isPositiveAndBelow (index, (int) presets.size()))
        return;

    for (const auto& entry : presets[(size_t) index])
        if (auto* parameter = parameters[entry.id])
            parameter->setValueNotifyingHost (entry.value);
}

const std::vector<EmbeddedConfigLoader::PresetEntry>& EmbeddedConfigLoader::getPresetEntries (int index) const noexcept
{
    // A shared empty list lets an out-of-range index return a reference without allocating.
    static const std::vector<PresetEntry> none;
    return juce::isPositiveAndBelow (index, (int) presets.size()) ? presets[(size_t) index] : none;
}
} // namespace tollomar
