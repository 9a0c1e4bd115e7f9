// Damaged and crafted saved states loaded through the built plug-ins as hosts load them, on the
// host's main thread: each family of hostile states at 1 MB and 4 MB through JUCE's VST3 hosting
// and through the CLAP host. None may crash or freeze the host; a refused state leaves the
// plug-in as it was. Each load's time is printed.
#include "host/ClapHost.h"
#include "host/Vst3Bundle.h"
#include "support/HostileXmlStates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>

using namespace clap_test;

namespace
{
struct HostileCase
{
    const hostilexml::Family* family;
    size_t megabytes;
};

std::vector<HostileCase> hostileCases()
{
    std::vector<HostileCase> cases;

    for (const auto& family : hostilexml::families())
        for (const size_t megabytes : { 1, 4 })
            cases.push_back ({ &family, megabytes });

    return cases;
}

class HostileStateHost : public ::testing::TestWithParam<HostileCase>
{
protected:
    std::string text() const { return hostilexml::ofSize (*GetParam().family, GetParam().megabytes << 20); }

    /** Ordinary params are a state: they apply, and turn Solo off. Every other family is refused. */
    bool isApplied() const { return std::string (GetParam().family->name) == "OrdinaryParams"; }

    // JUCE's host notices a plug-in that takes long; the bound here only has to tell a load that
    // grows with the square of the state (minutes at these sizes) from one that does not.
    static constexpr double maxSecondsPerMegabyte = 2.0;

    void report (const char* format, double seconds) const
    {
        std::printf ("%s %s at %zu MB: %.1f ms\n", format, GetParam().family->name, GetParam().megabytes, seconds * 1000.0);
        EXPECT_LT (seconds, maxSecondsPerMegabyte * (double) GetParam().megabytes);
    }
};

double secondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

/** The bytes JUCE's VST3 host restores from: the component's state base64-encoded under
    "IComponent". */
juce::MemoryBlock vst3HostStateHolding (const std::string& componentBytes)
{
    juce::XmlElement hostState ("VST3PluginState");
    hostState.createNewChildElement ("IComponent")
        ->addTextElement (juce::MemoryBlock (componentBytes.data(), componentBytes.size()).toBase64Encoding());
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (hostState, state);
    return state;
}

/** A loaded Tollomar.vst3 with Solo switched on, which no refused state may switch off. */
struct Vst3WithSoloOn
{
    Vst3WithSoloOn()
    {
        if (instance != nullptr)
            solo = vst3bundle::findParameterByName (*instance, "Solo");

        if (solo != nullptr)
            solo->setValueNotifyingHost (1.0f);
    }

    std::unique_ptr<juce::AudioPluginInstance> instance = vst3bundle::load (48000.0, 512);
    juce::AudioProcessorParameter* solo = nullptr;
};

const ClapModule& module()
{
    static const ClapModule loaded (TOLLOMAR_CLAP_MODULE);
    return loaded;
}
} // namespace

TEST_P (HostileStateHost, Vst3LoadLeavesARefusedStateUnapplied)
{
    Vst3WithSoloOn plugin;
    ASSERT_NE (plugin.solo, nullptr);
    const auto state = vst3HostStateHolding (text());

    const auto start = std::chrono::steady_clock::now();
    plugin.instance->setStateInformation (state.getData(), (int) state.getSize());
    report ("VST3", secondsSince (start));

    EXPECT_EQ (plugin.solo->getValue(), isApplied() ? 0.0f : 1.0f);
}

TEST_P (HostileStateHost, ClapLoadLeavesARefusedStateUnapplied)
{
    ClapHost host (module(), "audio.quon.tollomar");
    ASSERT_NE (host.plugin(), nullptr) << module().error();
    const auto* params = host.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    const auto soloId = parameterIdFor ("Solo");

    InputEvents soloOn;
    soloOn.events.push_back (makeParamValue (soloId, 1.0));
    OutputEvents out;
    params->flush (host.plugin(), soloOn.list(), out.list());
    ASSERT_EQ (host.parameterValue (soloId), 1.0);

    struct Source
    {
        std::string bytes;
        size_t position = 0;
    } source { text() };

    const clap_istream_t stream { &source, [] (const clap_istream_t* s, void* buffer, uint64_t size) -> int64_t {
                                     auto& from = *static_cast<Source*> (s->ctx);
                                     const auto count = std::min<uint64_t> (size, from.bytes.size() - from.position);
                                     std::memcpy (buffer, from.bytes.data() + from.position, count);
                                     from.position += count;
                                     return (int64_t) count;
                                 } };

    const auto* state = host.extension<clap_plugin_state_t> (CLAP_EXT_STATE);
    const auto start = std::chrono::steady_clock::now();
    state->load (host.plugin(), &stream);
    report ("CLAP", secondsSince (start));

    EXPECT_EQ (host.parameterValue (soloId), isApplied() ? 0.0 : 1.0);
}

INSTANTIATE_TEST_SUITE_P (Families, HostileStateHost, ::testing::ValuesIn (hostileCases()), [] (const auto& info) {
    return std::string (info.param.family->name) + "_" + std::to_string (info.param.megabytes) + "MB";
});

namespace
{
/** A component state as JUCE's VST3 client frames it: the text, a 64-bit zero, the private data,
    its 64-bit size as the trailer claims it, and the magic. */
std::string withTrailer (const std::string& text, uint64_t claimedPrivateSize)
{
    const uint64_t zero = 0;
    auto bytes = text;
    bytes.append (reinterpret_cast<const char*> (&zero), sizeof (zero));
    bytes.append (reinterpret_cast<const char*> (&claimedPrivateSize), sizeof (claimedPrivateSize));
    return bytes + "JUCEPrivateData";
}

struct TrailerCase
{
    const char* name;
    std::string componentBytes;
};

std::vector<TrailerCase> trailerCases()
{
    const std::string soloOff = "<state><param id=\"Solo\" val=\"0\"/></state>";
    const auto framedSize = (uint64_t) withTrailer (soloOff, 0).size();

    return {
        // What the client would take for the text's length wraps round to 256 MB past the state.
        { "SizeWrappingToAHugeLength", withTrailer (soloOff, framedSize - 31 - 0x10000000u) },
        { "SizeOneByteTooLarge", withTrailer (soloOff, framedSize - 31 + 1) },
        { "SizeOfAllOnes", withTrailer (soloOff, ~(uint64_t) 0) },
        { "MagicInAStateTooShortForATrailer", std::string ("12345678") + "JUCEPrivateData" },
    };
}

class CraftedVst3Trailer : public ::testing::TestWithParam<TrailerCase>
{
};
} // namespace

TEST_P (CraftedVst3Trailer, LoadsNothingAndDoesNotCrash)
{
    Vst3WithSoloOn plugin;
    ASSERT_NE (plugin.solo, nullptr);
    const auto state = vst3HostStateHolding (GetParam().componentBytes);
    plugin.instance->setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_EQ (plugin.solo->getValue(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P (Table, CraftedVst3Trailer, ::testing::ValuesIn (trailerCases()),
                          [] (const auto& info) { return std::string (info.param.name); });
