// The module's entry point: one plug-in, described by the build (CLAP_WRAPPER_PLUGIN_* definitions)
// and made by the plug-in's createPluginFilter.

#include "ClapPluginWrapper.h"

#include <clap/entry.h>
#include <clap/plugin-factory.h>

#include <cstring>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
// The ABI version the module speaks; the 1.1 headers it is compiled against are a subset.
constexpr clap_version_t moduleClapVersion { 1, 2, 0 };

const char* features[] { CLAP_WRAPPER_PLUGIN_FEATURE, nullptr };

const clap_plugin_descriptor_t descriptor {
    moduleClapVersion,
    CLAP_WRAPPER_PLUGIN_ID,
    CLAP_WRAPPER_PLUGIN_NAME,
    CLAP_WRAPPER_PLUGIN_VENDOR,
    CLAP_WRAPPER_PLUGIN_URL,
    "",
    "",
    CLAP_WRAPPER_PLUGIN_VERSION,
    CLAP_WRAPPER_PLUGIN_DESCRIPTION,
    features,
};

uint32_t getPluginCount (const clap_plugin_factory_t*)
{
    return 1;
}

const clap_plugin_descriptor_t* getPluginDescriptor (const clap_plugin_factory_t*, uint32_t index)
{
    return index == 0 ? &descriptor : nullptr;
}

const clap_plugin_t* createPlugin (const clap_plugin_factory_t*, const clap_host_t* host, const char* pluginId)
{
    if (host == nullptr || pluginId == nullptr || std::strcmp (pluginId, descriptor.id) != 0
        || ! clap_version_is_compatible (host->clap_version))
        return nullptr;

    // No wrapper type is declared: the processor keeps wrapperType_Undefined.
    return exl::ClapPluginWrapper::Create (descriptor, *host, [] {
        return std::unique_ptr<juce::AudioProcessor> (createPluginFilter());
    });
}

const clap_plugin_factory_t pluginFactory { getPluginCount, getPluginDescriptor, createPlugin };

bool entryInit (const char*)
{
    return true;
}

void entryDeinit()
{
}

const void* entryGetFactory (const char* factoryId)
{
    return factoryId != nullptr && std::strcmp (factoryId, CLAP_PLUGIN_FACTORY_ID) == 0 ? &pluginFactory : nullptr;
}
} // namespace

extern "C" CLAP_EXPORT const clap_plugin_entry_t clap_entry { moduleClapVersion, entryInit, entryDeinit, entryGetFactory };
