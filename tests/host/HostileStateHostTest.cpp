// Damaged and crafted saved states loaded through the built plug-ins as hosts load them, on the
// host's main thread: each family of hostile states at 1 MB and 4 MB through JUCE's VST3 hosting
// and through the CLAP host, in the C locale and in a UTF-8 locale (desktop hosts run in the
// user's). A family that is a state applies; every other one is refused: the CLAP load answers
// false and the plug-in stays as it was. None may crash or freeze the host, or take long; each
// load's time is printed.
#include "host/ClapHost.h"
#include "host/Vst3Bundle.h"
#include "support/HostileXmlStates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace clap_test;

namespace
{
// The bound a load of a hostile state has to keep, per megabyte (and for any state up to a
// megabyte): a read that is linear in the text takes a few milliseconds a megabyte, while one
// that grows with the square of the text, or with a table of names, takes seconds. The bound
// leaves room for the other tests that run beside this one; a load on its own is timed by the
// lines printed.
constexpr double maxSecondsPerMegabyte = 0.25;

const char* const locales[] { "C", "C.UTF-8" };

/** Sets the process's locale, as a host takes the user's, for as long as it lives. */
class ScopedLocale
{
public:
    explicit ScopedLocale (const char* name)
    {
        if (const auto* current = std::setlocale (LC_ALL, nullptr))
            previous = current;

        isSet = std::setlocale (LC_ALL, name) != nullptr;
    }

    ~ScopedLocale() { std::setlocale (LC_ALL, previous.c_str()); }

    bool isSet = false;

private:
    std::string previous = "C";
};

double secondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

double boundFor (size_t bytes)
{
    return maxSecondsPerMegabyte * std::max (1.0, (double) bytes / (double) (1 << 20));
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

    /** Restores the component state the bytes hold, as a host restores a project, and returns
        how long the plug-in took. */
    double load (const std::string& componentBytes)
    {
        const auto state = vst3HostStateHolding (componentBytes);
        const auto start = std::chrono::steady_clock::now();
        instance->setStateInformation (state.getData(), (int) state.getSize());
        return secondsSince (start);
    }

    std::unique_ptr<juce::AudioPluginInstance> instance = vst3bundle::load (48000.0, 512);
    juce::AudioProcessorParameter* solo = nullptr;
};

const ClapModule& module()
{
    static const ClapModule loaded (TOLLOMAR_CLAP_MODULE);
    return loaded;
}

/** A Tollomar.clap instance with Solo switched on. */
struct ClapWithSoloOn
{
    ClapWithSoloOn()
    {
        if (host.plugin() == nullptr)
            return;

        params = host.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
        state = host.extension<clap_plugin_state_t> (CLAP_EXT_STATE);
        setSolo (1.0);
    }

    void setSolo (double value)
    {
        InputEvents events;
        events.events.push_back (makeParamValue (soloId, value));
        OutputEvents out;
        params->flush (host.plugin(), events.list(), out.list());
    }

    double solo() { return host.parameterValue (soloId); }

    struct Load
    {
        bool answer;
        double seconds;
    };

    /** Loads the bytes through clap_plugin_state.load; the time includes reading the stream. */
    Load load (const std::string& bytes)
    {
        ByteSource source ({ bytes.begin(), bytes.end() });
        const auto start = std::chrono::steady_clock::now();
        const auto answer = state->load (host.plugin(), &source.stream);
        return { answer, secondsSince (start) };
    }

    ClapHost host { module(), "audio.quon.tollomar" };
    const clap_plugin_params_t* params = nullptr;
    const clap_plugin_state_t* state = nullptr;
    const clap_id soloId = parameterIdFor ("Solo");
};

struct HostileCase
{
    const hostilexml::Family* family;
    size_t megabytes;
    const char* locale;
};

std::vector<HostileCase> hostileCases()
{
    std::vector<HostileCase> cases;

    for (const auto& family : hostilexml::families())
        for (const size_t megabytes : { 1, 4 })
            for (const auto* locale : locales)
                cases.push_back ({ &family, megabytes, locale });

    return cases;
}

class HostileStateHost : public ::testing::TestWithParam<HostileCase>
{
protected:
    void SetUp() override { ASSERT_TRUE (locale.isSet) << "this machine has no locale " << GetParam().locale; }

    std::string text() const { return hostilexml::ofSize (*GetParam().family, GetParam().megabytes << 20); }

    void report (const char* format, double seconds) const
    {
        std::printf ("%s %s at %zu MB in locale %s: %.1f ms\n", format, GetParam().family->name, GetParam().megabytes,
                     GetParam().locale, seconds * 1000.0);
        EXPECT_LT (seconds, boundFor (GetParam().megabytes << 20));
    }

    ScopedLocale locale { GetParam().locale };
};
} // namespace

TEST_P (HostileStateHost, Vst3LoadAppliesAStateAndLeavesTheRestUnapplied)
{
    Vst3WithSoloOn plugin;
    ASSERT_NE (plugin.solo, nullptr);

    report ("VST3", plugin.load (text()));

    EXPECT_EQ (plugin.solo->getValue(), GetParam().family->isState ? 0.0f : 1.0f);
}

TEST_P (HostileStateHost, ClapLoadAppliesAStateAndRefusesTheRest)
{
    ClapWithSoloOn plugin;
    ASSERT_NE (plugin.host.plugin(), nullptr) << module().error();
    ASSERT_EQ (plugin.solo(), 1.0);

    const auto load = plugin.load (text());
    report ("CLAP", load.seconds);

    EXPECT_EQ (load.answer, GetParam().family->isState);
    EXPECT_EQ (plugin.solo(), GetParam().family->isState ? 0.0 : 1.0);
}

INSTANTIATE_TEST_SUITE_P (Families, HostileStateHost, ::testing::ValuesIn (hostileCases()), [] (const auto& info) {
    return std::string (info.param.family->name) + "_" + std::to_string (info.param.megabytes) + "MB_"
         + (std::strcmp (info.param.locale, "C") == 0 ? "CLocale" : "Utf8Locale");
});

// A host keeps one plug-in for a session and may restore hundreds of states into it (a preset
// browser, undo). States full of names the plug-in has never seen must not leave anything behind
// that slows the next restore.
TEST (HostileStateRestores, StatesOfNewNamesDoNotSlowLaterRestores)
{
    ClapWithSoloOn plugin;
    ASSERT_NE (plugin.host.plugin(), nullptr) << module().error();

    constexpr int restores = 400, namesPerState = 1023, timed = 20;
    std::vector<double> seconds;

    for (int restore = 0; restore < restores; ++restore)
    {
        std::string names;
        for (int name = 0; name < namesPerState; ++name)
            names += "<n" + std::to_string (restore) + "_" + std::to_string (name) + "/>";

        // The root and 1,023 names: a state without params, which changes nothing.
        const auto load = plugin.load ("<state>" + names + "</state>");
        ASSERT_TRUE (load.answer) << "restore " << restore;
        seconds.push_back (load.seconds);
    }

    // The quickest of the first and of the last restores, which leaves out the ones another
    // process held up.
    const auto first = *std::min_element (seconds.begin(), seconds.begin() + timed);
    const auto last = *std::min_element (seconds.end() - timed, seconds.end());
    std::printf ("restore of %d new names: %.2f ms at first, %.2f ms at the last\n", namesPerState, first * 1000.0, last * 1000.0);
    EXPECT_LT (last, 2.0 * first + 0.001);
}

// States crafted outside this repository, in the folder TOLLOMAR_EXTRA_HOSTILE_STATES names (one
// state a file): through both plug-ins and in both locales, none may crash the host or take long,
// a state the CLAP load refuses must change nothing, and the VST3 must end where the CLAP does.
TEST (HostileStateCorpus, EveryStateOfTheFolderIsReadOrRefusedQuickly)
{
    const auto* folder = std::getenv ("TOLLOMAR_EXTRA_HOSTILE_STATES");
    if (folder == nullptr || *folder == 0)
        GTEST_SKIP() << "TOLLOMAR_EXTRA_HOSTILE_STATES names no folder of crafted states";

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator (folder))
        if (entry.is_regular_file())
            files.push_back (entry.path());
    std::sort (files.begin(), files.end());
    ASSERT_FALSE (files.empty()) << folder << " holds no files";

    Vst3WithSoloOn vst3;
    ClapWithSoloOn clap;
    ASSERT_NE (vst3.solo, nullptr);
    ASSERT_NE (clap.host.plugin(), nullptr) << module().error();

    int refused = 0;

    for (const auto* name : locales)
    {
        const ScopedLocale locale (name);
        ASSERT_TRUE (locale.isSet) << "this machine has no locale " << name;

        for (const auto& file : files)
        {
            std::ifstream in (file, std::ios::binary);
            const std::string bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
            SCOPED_TRACE (file.filename().string() + " in locale " + name);

            vst3.solo->setValueNotifyingHost (1.0f);
            clap.setSolo (1.0);
            const auto vst3Seconds = vst3.load (bytes);
            const auto clapLoad = clap.load (bytes);
            std::printf ("%s (%zu bytes) in locale %s: VST3 %.1f ms, CLAP %.1f ms, %s\n", file.filename().c_str(), bytes.size(),
                         name, vst3Seconds * 1000.0, clapLoad.seconds * 1000.0, clapLoad.answer ? "read" : "refused");

            EXPECT_LT (vst3Seconds, boundFor (bytes.size()));
            EXPECT_LT (clapLoad.seconds, boundFor (bytes.size()));

            if (! clapLoad.answer)
            {
                ++refused;
                EXPECT_EQ (clap.solo(), 1.0);
            }

            EXPECT_EQ ((double) vst3.solo->getValue(), clap.solo());
        }
    }

    std::printf ("%zu states, %d refusals in %zu loads\n", files.size(), refused, files.size() * std::size (locales));
}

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

std::string littleEndian (uint64_t value)
{
    return { reinterpret_cast<const char*> (&value), sizeof (value) };
}

// JUCE's VST3 client works out the text's length as the state's size less the trailer and the
// private size the trailer claims, in 64 bits, and hands it to the processor as an int. A claimed
// size larger than the state has room for wraps round; this build's client loads nothing from such
// a state. Without that check, the first three cases hand the processor a length that holds a
// state which switches Solo off, and the last a length past the end of its bytes (which JUCE's own
// host keeps harmless: the client copies a stream of it into a buffer with zeros after the bytes).
std::vector<TrailerCase> trailerCases()
{
    const std::string soloOff = "<state><param id=\"Solo\" val=\"0\"/></state>";
    constexpr uint64_t fourGiB = uint64_t { 1 } << 32;

    return {
        // 4 GiB more than the private data the state holds (none): the length wraps to the text's.
        { "SizeOf4GiB", withTrailer (soloOff, fourGiB) },
        // 4 GiB and a byte: the length wraps to the text's less its last byte, a space.
        { "SizeOf4GiBAndAByte", withTrailer (soloOff + " ", fourGiB + 1) },
        // The length wraps to the text's and a byte more: the text with the zero after it.
        { "SizeOfAllOnes", withTrailer (soloOff, ~(uint64_t) 0) },
        // The trailer's size field and magic with nothing in front: the length wraps to 1 MB, and
        // no zero byte in the size field ends the text early.
        { "MagicInAStateTooShortForATrailer", littleEndian (0x41414141'00000000u + fourGiB - 8 - (1 << 20)) + "JUCEPrivateData" },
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
    plugin.load (GetParam().componentBytes);

    EXPECT_EQ (plugin.solo->getValue(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P (Table, CraftedVst3Trailer, ::testing::ValuesIn (trailerCases()),
                          [] (const auto& info) { return std::string (info.param.name); });
