// Loads the built Tollomar.clap in a small CLAP host and walks it as hosts do; compares its
// audio with the built Tollomar.vst3 loaded through JUCE's VST3 hosting.
#include "host/ClapHost.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <clap/ext/audio-ports.h>
#include <clap/ext/latency.h>
#include <clap/ext/note-ports.h>

#include <X11/Xlib.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>

using namespace clap_test;

namespace
{
// The plugin id every instance here is created with; the factory is expected to refuse any other
// id, as the ClapEntry tests check.
constexpr const char* pluginId = "audio.quon.tollomar";
// Rate passed to every host.start and to the VST3 instance, so both renderings run at the same
// rate.
constexpr double sampleRate = 48000.0;
// Frames per process call; it also sizes every channel buffer, and the Scenario sample index is
// built from it.
constexpr uint32_t blockSize = 256;

// The function-local static is built on the first call and shared by all tests. Tests check
// entry() or factory() against null first and print error() when loading failed.
const ClapModule& module()
{
    // Loaded once per process, as hosts do; every test makes its own instances.
    static const ClapModule loaded (TOLLOMAR_CLAP_MODULE);
    return loaded;
}

// Dereferenced by callers without a null check, so they rely on clap.params being offered, which
// the ClapExtensions table asserts.
const clap_plugin_params_t* paramsOf (const ClapHost& host)
{
    return host.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
}

// Collects the infos in the plugin's own index order; later tests match that order index for index
// against the id list and the VST3 parameter list. A failed get_info still pushes the zeroed info,
// after recording the failure.
std::vector<clap_param_info_t> parameterInfos (const ClapHost& host)
{
    std::vector<clap_param_info_t> infos;
    const auto* params = paramsOf (host);
    // count is asked on every pass, so the loop follows whatever the plugin reports.
    for (uint32_t index = 0; index < params->count (host.plugin()); ++index)
    {
        clap_param_info_t info {};
        EXPECT_TRUE (params->get_info (host.plugin(), index, &info));
        infos.push_back (info);
    }
    return infos;
}

// The buffer is zeroed and bounded by its size. A refused conversion gives the text "<failed>", so
// a failure shows up as a mismatch in comparisons instead of passing silently.
std::string textFor (const ClapHost& host, clap_id id, double value)
{
    char text[256] {};
    return paramsOf (host)->value_to_text (host.plugin(), id, value, text, sizeof (text)) ? std::string (text) : "<failed>";
}

// Compares the fields a host would cache and expect to be the same in every instance; cookie and
// module are left out of the comparison.
bool sameInfo (const clap_param_info_t& a, const clap_param_info_t& b)
{
    return a.id == b.id && a.flags == b.flags && std::strcmp (a.name, b.name) == 0 && a.min_value == b.min_value
        && a.max_value == b.max_value && a.default_value == b.default_value;
}

/** An output stream into a byte vector. */
struct ByteSink
{
    // Receives every written chunk in order; the result is the whole saved state.
    std::vector<char> bytes;
    // ctx holds this object's address, so the captureless lambda can find the vector; the sink
    // must stay where it was built while the plugin writes. It reports the full size as written,
    // so the plugin never sees a short write.
    clap_ostream_t stream { this, [] (const clap_ostream_t* s, const void* data, uint64_t size) -> int64_t {
                               auto& target = static_cast<ByteSink*> (s->ctx)->bytes;
                               target.insert (target.end(), static_cast<const char*> (data), static_cast<const char*> (data) + size);
                               return static_cast<int64_t> (size);
                           } };
};

// Saves through the state extension into a fresh sink and returns the bytes. A refused save is
// recorded as a failure, but whatever was written is still returned.
std::vector<char> saveState (const ClapHost& host)
{
    ByteSink sink;
    const auto* state = host.extension<clap_plugin_state_t> (CLAP_EXT_STATE);
    EXPECT_TRUE (state->save (host.plugin(), &sink.stream));
    return sink.bytes;
}

/** A deterministic stereo test signal: a sweep-like tone on the left, noise-like on the right. */
double testSignal (int channel, int64_t sample)
{
    // The left channel's phase grows with t squared, so its pitch rises along the run; both
    // channels are 0 at t = 0 and stay within ±0.5 on the left and ±0.3 on the right.
    const auto t = static_cast<double> (sample);
    return channel == 0 ? 0.5 * std::sin (0.013 * t + 1.0e-6 * t * t)
                        : 0.3 * std::sin (0.7 * t) * std::cos (0.0031 * t);
}

/** A spread of parameter values that differs from the defaults everywhere but at bypass. */
double probeValueFor (size_t index, const std::string& name)
{
    // Bypass keeps 0, its default, as the ClapStateMarkup test relies on.
    if (name == "Bypass")
        return 0.0;

    // Steps of 0.37 taken modulo 1 give distinct values for up to 100 indexes: index 0 gives 0.23,
    // 1 gives 0.60, 2 gives 0.97 and 3 gives 0.34.
    return std::fmod (0.23 + 0.37 * static_cast<double> (index), 1.0);
}
} // namespace

//==============================================================================
TEST (ClapEntry, ReportsClap120AndOnlyThePluginFactory)
{
    // entry() is null when the module failed to load; error() then explains why.
    ASSERT_NE (module().entry(), nullptr) << module().error();
    // The entry must report CLAP 1.2.0 exactly, checked field by field.
    const auto version = module().entry()->clap_version;
    EXPECT_EQ (version.major, 1u);
    EXPECT_EQ (version.minor, 2u);
    EXPECT_EQ (version.revision, 0u);
    EXPECT_NE (module().factory(), nullptr);
    // Asking for other factory ids must return null, so the plugin factory is the only one
    // offered.
    EXPECT_EQ (module().entry()->get_factory ("clap.preset-discovery-factory/2"), nullptr);
    EXPECT_EQ (module().entry()->get_factory ("clap.plugin-invalidation-factory/1"), nullptr);
}

TEST (ClapEntry, DescribesOneAudioEffectByQuonAudio)
{
    const auto* factory = module().factory();
    ASSERT_NE (factory, nullptr) << module().error();
    // Exactly one plugin; index 1 is past the end, so its descriptor must be null.
    ASSERT_EQ (factory->get_plugin_count (factory), 1u);
    EXPECT_EQ (factory->get_plugin_descriptor (factory, 1), nullptr);

    const auto* descriptor = factory->get_plugin_descriptor (factory, 0);
    ASSERT_NE (descriptor, nullptr);
    EXPECT_STREQ (descriptor->id, pluginId);
    EXPECT_STREQ (descriptor->name, "Tollomar");
    EXPECT_STREQ (descriptor->description, "Tollomar");
    EXPECT_STREQ (descriptor->vendor, "Quon Audio");
    EXPECT_STREQ (descriptor->version, "0.0.1");
    EXPECT_STREQ (descriptor->url, "https://quon.audio");
    // Checks the descriptor's own version field with the CLAP header's compatibility helper.
    EXPECT_TRUE (clap_version_is_compatible (descriptor->clap_version));

    std::vector<std::string> features;
    // features is a null-terminated array; the loop also copes with a null array.
    for (auto** feature = descriptor->features; feature != nullptr && *feature != nullptr; ++feature)
        features.emplace_back (*feature);
    // The feature list must be exactly one entry, with no extra tags.
    EXPECT_EQ (features, std::vector<std::string> { "audio-effect" });
}

TEST (ClapEntry, CreatesOnlyItsOwnPluginId)
{
    const auto* factory = module().factory();
    ASSERT_NE (factory, nullptr) << module().error();
    // The host still constructs for an unknown id, and plugin() comes back null.
    ClapHost wrongId (module(), "audio.quon.something-else");
    EXPECT_EQ (wrongId.plugin(), nullptr);

    ClapHost first (module(), pluginId);
    ClapHost second (module(), pluginId);
    ASSERT_NE (first.plugin(), nullptr);
    ASSERT_NE (second.plugin(), nullptr);
    // Two creations must give two separate instances.
    EXPECT_NE (first.plugin(), second.plugin());

    // The host reads the extensions after init; the timer is asked for from its main thread.
    EXPECT_TRUE (first.timers.empty());
    first.runMainThread();
    // One pass of the main thread must leave exactly one registered timer.
    EXPECT_EQ (first.timers.size(), 1u) << "the JUCE message loop runs from one host timer";
}

//==============================================================================
struct ExtensionCase
{
    // The extension id as passed to get_extension.
    const char* id;
    // Whether get_extension must return non-null for this id.
    bool offered;
};

class ClapExtensions : public ::testing::TestWithParam<ExtensionCase>
{
};

// Asks get_extension directly, so the raw null or non-null answer is what gets compared.
TEST_P (ClapExtensions, AreOfferedExactlyAsListed)
{
    ClapHost host (module(), pluginId);
    ASSERT_NE (host.plugin(), nullptr) << module().error();
    const auto* extension = host.plugin()->get_extension (host.plugin(), GetParam().id);
    EXPECT_EQ (extension != nullptr, GetParam().offered) << GetParam().id;
}

// Several extensions are listed under both their final and draft ids and must answer the same way
// under each; every id marked false must be refused outright.
INSTANTIATE_TEST_SUITE_P (
    Table, ClapExtensions,
    ::testing::Values (ExtensionCase { "clap.params", true }, ExtensionCase { "clap.state", true },
                       ExtensionCase { "clap.audio-ports", true },
                       ExtensionCase { "clap.audio-ports-activation/2", true },
                       ExtensionCase { "clap.audio-ports-activation/draft-2", true },
                       ExtensionCase { "clap.note-ports", true }, ExtensionCase { "clap.note-name", true },
                       ExtensionCase { "clap.latency", true }, ExtensionCase { "clap.tail", true },
                       ExtensionCase { "clap.render", true }, ExtensionCase { "clap.track-info/1", true },
                       ExtensionCase { "clap.track-info.draft/1", true },
                       ExtensionCase { "clap.timer-support", true }, ExtensionCase { "clap.gui", true },
                       ExtensionCase { "clap.state-context/2", false },
                       ExtensionCase { "clap.preset-load/2", false },
                       ExtensionCase { "clap.preset-load.draft/2", false },
                       ExtensionCase { "clap.audio-ports-config", false },
                       ExtensionCase { "clap.param-indication/4", false },
                       ExtensionCase { "clap.param-indication.draft/4", false },
                       ExtensionCase { "clap.remote-controls/2", false },
                       ExtensionCase { "clap.remote-controls.draft/2", false },
                       ExtensionCase { "clap.thread-pool", false },
                       ExtensionCase { "clap.posix-fd-support", false },
                       ExtensionCase { "clap.voice-info", false },
                       ExtensionCase { "clap.context-menu/1", false },
                       ExtensionCase { "clap.context-menu.draft/0", false },
                       ExtensionCase { "clap.resource-directory.draft/0", false },
                       ExtensionCase { "clap.thread-check", false }, ExtensionCase { "", false }));

//==============================================================================
TEST (ClapPorts, OneStereoInPlacePairAndOneNoteInput)
{
    // The extensions are read straight after creation, before any activation.
    ClapHost host (module(), pluginId);
    ASSERT_NE (host.plugin(), nullptr) << module().error();

    const auto* audioPorts = host.extension<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS);
    // The bool argument picks direction: true counts inputs, false counts outputs.
    ASSERT_EQ (audioPorts->count (host.plugin(), true), 1u);
    ASSERT_EQ (audioPorts->count (host.plugin(), false), 1u);

    clap_audio_port_info_t input {};
    clap_audio_port_info_t output {};
    ASSERT_TRUE (audioPorts->get (host.plugin(), 0, true, &input));
    ASSERT_TRUE (audioPorts->get (host.plugin(), 0, false, &output));
    // Index 1 is past the single input, so get must fail.
    EXPECT_FALSE (audioPorts->get (host.plugin(), 1, true, &input));
    EXPECT_STREQ (input.name, "Input");
    EXPECT_STREQ (output.name, "Output");
    EXPECT_EQ (input.channel_count, 2u);
    EXPECT_EQ (output.channel_count, 2u);
    EXPECT_STREQ (input.port_type, CLAP_PORT_STEREO);
    EXPECT_STREQ (output.port_type, CLAP_PORT_STEREO);
    // Both ports must carry the main flag; 64-bit support is checked on the output only.
    EXPECT_NE (input.flags & CLAP_AUDIO_PORT_IS_MAIN, 0u);
    EXPECT_NE (output.flags & CLAP_AUDIO_PORT_IS_MAIN, 0u);
    EXPECT_NE (output.flags & CLAP_AUDIO_PORT_SUPPORTS_64BITS, 0u);
    // Each port names the other as its in-place pair, so a host may hand the same buffers for
    // input and output.
    EXPECT_EQ (input.in_place_pair, output.id);
    EXPECT_EQ (output.in_place_pair, input.id);

    const auto* notePorts = host.extension<clap_plugin_note_ports_t> (CLAP_EXT_NOTE_PORTS);
    ASSERT_EQ (notePorts->count (host.plugin(), true), 1u);
    EXPECT_EQ (notePorts->count (host.plugin(), false), 0u);
    clap_note_port_info_t notes {};
    ASSERT_TRUE (notePorts->get (host.plugin(), 0, true, &notes));
    // Masks to the two dialects, so the port may also list others; the test only needs both of
    // these present.
    EXPECT_EQ (notes.supported_dialects & (CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI),
               static_cast<uint32_t> (CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI));
    // With no note output port, asking for output index 0 must fail.
    EXPECT_FALSE (notePorts->get (host.plugin(), 0, false, &notes));
}

TEST (ClapPorts, ReportsNoLatencyNoTailNoNoteNamesAndTakesRenderModes)
{
    ClapHost host (module(), pluginId);
    ASSERT_NE (host.plugin(), nullptr) << module().error();
    // Activated first, so latency and tail are read from a running instance.
    ASSERT_TRUE (host.start (sampleRate, blockSize));

    EXPECT_EQ (host.extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY)->get (host.plugin()), 0u);

    using TailGet = uint32_t (*) (const clap_plugin_t*);
    EXPECT_EQ ((*host.extension<TailGet> ("clap.tail")) (host.plugin()), 0u);

    using NoteNameCount = uint32_t (*) (const clap_plugin_t*);
    EXPECT_EQ ((*host.extension<NoteNameCount> ("clap.note-name")) (host.plugin()), 0u);

    // Mirrors the render extension's layout: first the hard-realtime query, then the mode setter.
    struct Render
    {
        bool (*hasHardRealtimeRequirement) (const clap_plugin_t*);
        bool (*set) (const clap_plugin_t*, int32_t);
    };
    const auto* render = host.extension<Render> ("clap.render");
    EXPECT_FALSE (render->hasHardRealtimeRequirement (host.plugin()));
    // CLAP render modes 1 (offline) and 0 (realtime) must be accepted; an undefined mode such as 7
    // must be refused.
    EXPECT_TRUE (render->set (host.plugin(), 1));
    EXPECT_TRUE (render->set (host.plugin(), 0));
    EXPECT_FALSE (render->set (host.plugin(), 7));
}

//==============================================================================
TEST (ClapParams, CarryStableIdsMadeFromTheParameterIds)
{
    ClapHost host (module(), pluginId);
    ASSERT_NE (host.plugin(), nullptr) << module().error();
    const auto infos = parameterInfos (host);
    ASSERT_FALSE (infos.empty());

    // The saved state names every host parameter by its id text: each one's hash is a CLAP id.
    const auto saved = saveState (host);
    // Parses the saved bytes as UTF-8 XML; a null result means they are not well-formed XML.
    const auto state = juce::parseXML (juce::String::fromUTF8 (saved.data(), static_cast<int> (saved.size())));
    ASSERT_NE (state, nullptr);
    std::set<clap_id> fromState;
    // Every <param> child's id attribute is hashed with parameterIdFor, the same function the
    // expected CLAP ids come from.
    for (auto* param : state->getChildWithTagNameIterator ("param"))
        fromState.insert (parameterIdFor (param->getStringAttribute ("id").toStdString()));

    std::set<clap_id> offered;
    for (const auto& info : infos)
    {
        SCOPED_TRACE (info.name);
        offered.insert (info.id);
        // The flags must be exactly automatable, with no other bit set.
        EXPECT_EQ (info.flags, static_cast<uint32_t> (CLAP_PARAM_IS_AUTOMATABLE)) << "automatable, never stepped, no bypass flag";
        EXPECT_EQ (info.min_value, 0.0);
        EXPECT_EQ (info.max_value, 1.0);
        EXPECT_GE (info.default_value, 0.0);
        EXPECT_LE (info.default_value, 1.0);
        EXPECT_GT (std::strlen (info.name), 0u);
        // Before any change, the reported value must equal the advertised default.
        EXPECT_FLOAT_EQ (host.parameterValue (info.id), info.default_value);
    }

    // The set shrinks on a duplicate, so equal sizes mean every id is unique.
    EXPECT_EQ (offered.size(), infos.size()) << "ids are unique";
    // Equality means the state names every host parameter and names nothing else.
    EXPECT_EQ (offered, fromState);
    // A second instance must report the same infos in the same order.
    ClapHost other (module(), pluginId);
    const auto otherInfos = parameterInfos (other);
    ASSERT_EQ (otherInfos.size(), infos.size());
    for (size_t index = 0; index < infos.size(); ++index)
        EXPECT_TRUE (sameInfo (infos[index], otherInfos[index])) << "the same in every instance: " << infos[index].name;
}

TEST (ClapParams, AreTheTwentyFiveHostParametersInIndexOrder)
{
    // The 25 id texts in the index order the plugin must report; position k must hash to
    // infos[k].id.
    const char* idTexts[] { "StaticA", "StaticB", "TrackingOffset", "TrackingWidth", "Left_Mix", "Left_X", "Left_Y",
                            "Right_Mix", "Right_X", "Right_Y", "PreGain", "PostGain", "GlobalMix",
                            "TrackingIsCentered", "EnableKeyTracking", "Left_Enable", "Right_Enable", "Solo",
                            "Bypass", "TrackingOctaveShift", "TrackingSemitoneShift", "SteepnessA", "SteepnessB",
                            "Left_Type", "Right_Type" };

    ClapHost host (module(), pluginId);
    ASSERT_NE (host.plugin(), nullptr) << module().error();
    const auto infos = parameterInfos (host);
    // The count must match exactly, so no parameter may be missing or extra.
    ASSERT_EQ (infos.size(), std::size (idTexts));

    for (size_t index = 0; index < infos.size(); ++index)
        EXPECT_EQ (infos[index].id, parameterIdFor (idTexts[index])) << index << ": " << idTexts[index];
}

TEST (ClapParams, MatchTheVst3ParametersInIdNameAndText)
{
    ClapHost host (module(), pluginId);
    ASSERT_NE (host.plugin(), nullptr) << module().error();

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    // The first description found in the built VST3 bundle is instantiated at the same rate and
    // block size as the CLAP runs.
    format.findAllTypesForFile (found, TOLLOMAR_VST3_BUNDLE);
    ASSERT_FALSE (found.isEmpty());
    juce::String error;
    auto vst3 = format.createInstanceFromDescription (*found[0], sampleRate, static_cast<int> (blockSize), error);
    ASSERT_NE (vst3, nullptr) << error;

    const auto infos = parameterInfos (host);
    const auto& vst3Parameters = vst3->getParameters();
    // The VST3 list may be longer; only its first infos.size() entries are compared.
    ASSERT_GE (vst3Parameters.size(), static_cast<int> (infos.size()));

    for (size_t index = 0; index < infos.size(); ++index)
    {
        // Only hosted parameters expose an id, so the cast must succeed for each compared entry.
        auto* vst3Parameter = dynamic_cast<juce::HostedAudioProcessorParameter*> (vst3Parameters[static_cast<int> (index)]);
        ASSERT_NE (vst3Parameter, nullptr);
        SCOPED_TRACE (infos[index].name);
        // The CLAP id, written as decimal text, must equal the VST3 parameter's id string.
        EXPECT_EQ (juce::String (infos[index].id), vst3Parameter->getParameterID());
        EXPECT_EQ (juce::String (infos[index].name), vst3Parameter->getName (256));
        // Compared as float, since that is the precision JUCE reports the default in.
        EXPECT_FLOAT_EQ (static_cast<float> (infos[index].default_value), vst3Parameter->getDefaultValue());

        // At each of the four normalised values, the CLAP text must equal the VST3 text for the
        // same parameter.
        for (const auto value : { 0.0, 0.3, 0.5, 1.0 })
            EXPECT_EQ (juce::String (textFor (host, infos[index].id, value)), vst3Parameter->getText (static_cast<float> (value), 256))
                << "at " << value;
    }
}

TEST (ClapParams, TextRoundTripsAndUnknownIdsFail)
{
    ClapHost host (module(), pluginId);
    ASSERT_NE (host.plugin(), nullptr) << module().error();
    const auto* params = paramsOf (host);

    for (const auto& info : parameterInfos (host))
    {
        // Checks that the round trip gives the same text again, not the same value, so a parameter
        // whose values snap to steps still passes.
        for (const auto value : { 0.0, 0.25, 0.5, 0.75, 1.0 })
        {
            SCOPED_TRACE (std::string (info.name) + " at " + std::to_string (value));
            const auto text = textFor (host, info.id, value);
            // Seeded outside 0..1, so a call that leaves it untouched cannot look like a valid
            // result.
            double parsed = -1.0;
            ASSERT_TRUE (params->text_to_value (host.plugin(), info.id, text.c_str(), &parsed));
            EXPECT_EQ (textFor (host, info.id, parsed), text);
        }
    }

    // An id that hashes from no parameter; get_value, value_to_text and text_to_value must each
    // refuse it.
    const auto unknown = parameterIdFor ("NoSuchParameter");
    double value = 0.0;
    char text[64] {};
    EXPECT_FALSE (params->get_value (host.plugin(), unknown, &value));
    EXPECT_FALSE (params->value_to_text (host.plugin(), unknown, 0.5, text, sizeof (text)));
    EXPECT_FALSE (params->text_to_value (host.plugin(), unknown, "1", &value));
}

TEST (ClapParams, ValueEventsReachTheParametersInProcessAndInFlush)
{
    ClapHost host (module(), pluginId);
    ASSERT_NE (host.plugin(), nullptr) << module().error();
    const auto infos = parameterInfos (host);
    ASSERT_FALSE (infos.empty());
    const auto* params = paramsOf (host);

    // Flushed while inactive, as hosts do when automation moves with audio stopped.
    InputEvents flushed;
    for (size_t index = 0; index < infos.size(); ++index)
        flushed.events.push_back (makeParamValue (infos[index].id, probeValueFor (index, infos[index].name)));
    // An unknown id in the same batch must be skipped without stopping the events around it.
    flushed.events.push_back (makeParamValue (parameterIdFor ("NoSuchParameter"), 0.5));
    OutputEvents flushOut;
    // Called before start, with the plugin inactive.
    params->flush (host.plugin(), flushed.list(), flushOut.list());

    for (size_t index = 0; index < infos.size(); ++index)
        EXPECT_NEAR (host.parameterValue (infos[index].id), probeValueFor (index, infos[index].name), 1.0e-6) << infos[index].name;
    EXPECT_TRUE (flushOut.events.empty()) << "host changes are not echoed back";

    // In process, including values out of range, which are clamped.
    ASSERT_TRUE (host.start (sampleRate, blockSize));
    std::vector<std::vector<float>> audio (2, std::vector<float> (blockSize, 0.0f));
    InputEvents in;
    // Events at frames 3 and 5 of the block; the second, at 7.0, must be clamped to the maximum of
    // 1.
    in.events.push_back (makeParamValue (infos[0].id, 0.125, 3));
    in.events.push_back (makeParamValue (infos[1].id, 7.0, 5));
    OutputEvents out;
    // The buffers are silent; only the parameter events matter here.
    EXPECT_EQ (host.process (audio, in, out), CLAP_PROCESS_CONTINUE);
    EXPECT_NEAR (host.parameterValue (infos[0].id), 0.125, 1.0e-6);
    EXPECT_NEAR (host.parameterValue (infos[1].id), 1.0, 1.0e-6);
    EXPECT_TRUE (out.events.empty());

    // The parameters' own listeners hear of host changes on the main thread, without an echo.
    host.runMainThread (3);
    // No flush request may follow, which would mean the change was echoed back to the host.
    EXPECT_EQ (host.flushRequests, 0);
}

//==============================================================================
TEST (ClapState, SavesTheProcessorsXmlAloneAndRestoresIt)
{
    ClapHost host (module(), pluginId);
    ASSERT_NE (host.plugin(), nullptr) << module().error();
    const auto infos = parameterInfos (host);
    ASSERT_FALSE (infos.empty());
    const auto* params = paramsOf (host);
    const auto* state = host.extension<clap_plugin_state_t> (CLAP_EXT_STATE);

    InputEvents changes;
    // Sets every parameter to its probe value, so the saved state differs from the defaults.
    for (size_t index = 0; index < infos.size(); ++index)
        changes.events.push_back (makeParamValue (infos[index].id, probeValueFor (index, infos[index].name)));
    OutputEvents out;
    params->flush (host.plugin(), changes.list(), out.list());

    const auto saved = saveState (host);
    const std::string text (saved.begin(), saved.end());
    // rfind at position 0 is a prefix test: it returns 0 only when the text starts with the XML
    // declaration, a blank line and <state>.
    EXPECT_EQ (text.rfind ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<state>\r\n", 0), 0u);
    // "</state>\r\n" is 10 characters long, so the state must end right at the closing tag and its
    // line break.
    EXPECT_EQ (text.substr (text.size() - 10), "</state>\r\n") << "the XML text alone, no trailer";

    // Restored into a fresh instance from a stream that hands out a few bytes per read.
    ClapHost restored (module(), pluginId);
    ASSERT_NE (restored.plugin(), nullptr);
    const auto* restoredState = restored.extension<clap_plugin_state_t> (CLAP_EXT_STATE);
    // Reads hand out at most 7 bytes each, so the loader must keep reading until the stream is
    // empty.
    ByteSource source (saved, 7);
    ASSERT_TRUE (restoredState->load (restored.plugin(), &source.stream));
    // Loading must ask the host to rescan, with the values flag set, so a host refreshes its
    // cached values.
    EXPECT_GT (restored.paramRescans, 0);
    EXPECT_NE (restored.lastRescanFlags & CLAP_PARAM_RESCAN_VALUES, 0u);

    for (size_t index = 0; index < infos.size(); ++index)
        EXPECT_NEAR (restored.parameterValue (infos[index].id), host.parameterValue (infos[index].id), 1.0e-5) << infos[index].name;

    // Saving again must give the identical bytes, so loading loses and adds nothing.
    EXPECT_EQ (saveState (restored), saved);
    EXPECT_TRUE (out.events.empty()) << "loading state sends no value events";
    (void) state;
}

// One state-load case; the instance name comes from name.
struct LoadCase
{
    const char* name;
    // The bytes fed to the loader, unless makeBytes is set.
    std::vector<char> bytes;
    // Makes the source fail its reads instead of handing out the bytes.
    bool readFails;
    // The result state->load must return.
    bool loads;
    /** Makes the bytes from the instance's saved state when set (in place of `bytes`). */
    std::vector<char> (*makeBytes) (const std::vector<char>& saved) = nullptr;
};

// Lets gtest print a case by its name instead of dumping the struct.
void PrintTo (const LoadCase& c, std::ostream* os) { *os << c.name; }

// Copies the text's characters; there is no terminating NUL.
std::vector<char> bytesOf (const std::string& text) { return { text.begin(), text.end() }; }

// A fixed seed makes the same 1 MiB of bytes on each run; the saved state passed in is ignored.
std::vector<char> randomMegabyte (const std::vector<char>&)
{
    std::mt19937 generator (20240611u);
    std::uniform_int_distribution<int> byte (0, 255);
    std::vector<char> bytes (size_t { 1 } << 20);
    for (auto& b : bytes)
        b = static_cast<char> (byte (generator));
    return bytes;
}

// Gives back the instance's own saved state, so a valid load can be checked in the same table.
std::vector<char> theSavedState (const std::vector<char>& saved) { return saved; }

class ClapStateLoad : public ::testing::TestWithParam<LoadCase>
{
};

// Every case sets Solo to 0 if it were applied, away from the spread of values set before. The
// instance has just loaded its own state, so a refusal is this load's answer, not an earlier one.
TEST_P (ClapStateLoad, AnswersWhetherItReadTheBytesAndLeavesEveryParameterAsItWas)
{
    ClapHost host (module(), pluginId);
    ASSERT_NE (host.plugin(), nullptr) << module().error();
    const auto infos = parameterInfos (host);
    ASSERT_FALSE (infos.empty());

    InputEvents changes;
    for (size_t index = 0; index < infos.size(); ++index)
        changes.events.push_back (makeParamValue (infos[index].id, probeValueFor (index, infos[index].name)));
    OutputEvents out;
    paramsOf (host)->flush (host.plugin(), changes.list(), out.list());
    const auto before = saveState (host);

    const auto* state = host.extension<clap_plugin_state_t> (CLAP_EXT_STATE);
    // Reloads its own state first, in chunks of up to 4096 bytes.
    ByteSource own (before, 4096);
    ASSERT_TRUE (state->load (host.plugin(), &own.stream));

    // makeBytes, when set, wins over bytes; the source serves up to 4096 bytes per read and fails
    // every read when readFails is set.
    ByteSource source (GetParam().makeBytes != nullptr ? GetParam().makeBytes (before) : GetParam().bytes,
                       4096, GetParam().readFails);
    // Only the load's return value depends on the case; the checks below hold for every case.
    EXPECT_EQ (state->load (host.plugin(), &source.stream), GetParam().loads);

    // Whether the load is refused, repeats the same state or names no parameter, every value must
    // still be its probe value and saving must give the same bytes.
    for (size_t index = 0; index < infos.size(); ++index)
        EXPECT_NEAR (host.parameterValue (infos[index].id), probeValueFor (index, infos[index].name), 1.0e-6) << infos[index].name;
    EXPECT_EQ (saveState (host), before);
}

// Refused: empty, failing, non-XML, truncated, random, badly encoded, doctype-bearing and
// overlong-encoded inputs. Accepted: the instance's own state, and a state whose elements match no
// parameter by tag, id or attribute name, which therefore changes nothing.
INSTANTIATE_TEST_SUITE_P (
    Table, ClapStateLoad,
    ::testing::Values (
        LoadCase { "empty", {}, false, false },
        LoadCase { "readError", { '<', 's', 't' }, true, false },
        LoadCase { "garbage", { '\x01', '\x02', 'n', 'o', 't', ' ', 'x', 'm', 'l', '\0', '<' }, false, false },
        LoadCase { "truncatedXml", bytesOf ("<state><param id=\"Solo\" val=\"0\"/><par"), false, false },
        LoadCase { "randomMegabyte", {}, false, false, randomMegabyte },
        LoadCase { "invalidUtf8", bytesOf ("<state><param id=\"Solo\" val=\"0\"/><!-- \xc3\x28 --></state>"), false, false },
        LoadCase { "textThatIsNoXml", bytesOf ("Solo = 0\nBypass = 1\n"), false, false },
        LoadCase { "documentType", bytesOf ("<!DOCTYPE state><state><param id=\"Solo\" val=\"0\"/></state>"), false, false },
        LoadCase { "overlongNul", bytesOf ("<state><param id=\"Solo\" val=\"0\"/><?pi?>\xc0\x80</state>"), false, false },
        LoadCase { "ownSavedState", {}, false, true, theSavedState },
        LoadCase { "elementsOfNoParameter",
                   bytesOf ("<state><param id=\"NoSuchParameter\" val=\"0\"/><other id=\"Solo\" val=\"0\"/>"
                            "<param uid=\"solo\" val=\"0\"/></state>"),
                   false, true }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

struct MarkupStateCase
{
    // The case name gtest shows.
    const char* name;
    // The whole state text to load.
    const char* text;
    // Whether the load must succeed and set Bypass to 1.
    bool applied;
};

void PrintTo (const MarkupStateCase& c, std::ostream* os) { *os << c.name; }

class ClapStateMarkup : public ::testing::TestWithParam<MarkupStateCase>
{
};

// Bypass is set only by the state: applied, it reads 1; refused, it stays at its default 0.
TEST_P (ClapStateMarkup, ReadsWellFormedMarkupAndRefusesTheRest)
{
    ClapHost host (module(), pluginId);
    ASSERT_NE (host.plugin(), nullptr) << module().error();
    // Found by name, since the test needs its id; it must exist and start at exactly 0.
    clap_id bypassId = CLAP_INVALID_ID;
    for (const auto& info : parameterInfos (host))
        if (std::string (info.name) == "Bypass")
            bypassId = info.id;
    ASSERT_NE (bypassId, CLAP_INVALID_ID);
    ASSERT_EQ (host.parameterValue (bypassId), 0.0);

    const std::string text (GetParam().text);
    // The 4096-byte chunk exceeds every case text, so each arrives in a single read.
    ByteSource source ({ text.begin(), text.end() }, 4096);
    const auto* state = host.extension<clap_plugin_state_t> (CLAP_EXT_STATE);
    // Returning false is how a refused text must show; a quiet partial apply would fail the value
    // check below.
    EXPECT_EQ (state->load (host.plugin(), &source.stream), GetParam().applied) << "a refused text fails the load";
    EXPECT_EQ (host.parameterValue (bypassId), GetParam().applied ? 1.0 : 0.0);
}

// The accepted cases put '?>' or '<?' inside comments, CDATA, attribute values and processing
// instructions, where they do not end the document; the refused ones have a raw '<' in an
// attribute value, which XML forbids, and text after the root element.
INSTANTIATE_TEST_SUITE_P (
    Table, ClapStateMarkup,
    ::testing::Values (
        MarkupStateCase { "commentAndInstructionBeforeTheRoot",
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- <?not an instruction?> -->\r\n<?host note?>\r\n"
                          "<state><param id=\"Bypass\" val=\"1\"/></state>\r\n",
                          true },
        MarkupStateCase { "cdataAndAttributeHoldingTheMarker",
                          "<state note=\"?>\"><![CDATA[<?x?>]]><param id=\"Bypass\" val=\"1\"/></state>", true },
        MarkupStateCase { "instructionBeforeTheClosingTag", "<state><param id=\"Bypass\" val=\"1\"/><?p?></state>", true },
        MarkupStateCase { "instructionFollowedByText", "<state><param id=\"Bypass\" val=\"1\"/><?p?>x</state>", true },
        MarkupStateCase { "lessThanInAnAttribute", "<state note=\"<?x?>\"><param id=\"Bypass\" val=\"1\"/></state>", false },
        MarkupStateCase { "textAfterTheRoot", "<state><param id=\"Bypass\" val=\"1\"/></state>x", false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
namespace
{
/** One run of the same input, parameter values and notes through either deliverable. */
struct Scenario
{
    // Twelve blocks of 256 frames, which is 3072 frames per channel.
    static constexpr int numBlocks = 12;
    // The note starts at frame 3·256 + 17 = 785 of the run.
    static constexpr int noteBlock = 3;
    static constexpr uint32_t noteOffset = 17;
    // The note key sent in both dialects and in the VST3 MIDI.
    static constexpr int16_t noteKey = 48;

    template <typename SampleType>
    static void fill (std::vector<std::vector<SampleType>>& channels, int block)
    {
        // Uses the absolute sample index, so block 1 carries on from sample 256 and consecutive
        // blocks form one unbroken signal.
        for (int channel = 0; channel < 2; ++channel)
            for (uint32_t i = 0; i < blockSize; ++i)
                channels[static_cast<size_t> (channel)][i] = static_cast<SampleType> (testSignal (channel, block * static_cast<int64_t> (blockSize) + i));
    }
};

// Chooses how renderClap sends its note: as a CLAP note event or as a raw MIDI message.
enum class NoteDialect
{
    clap,
    midi
};

template <typename SampleType>
std::vector<std::vector<SampleType>> renderClap (NoteDialect dialect)
{
    // On a failed creation it returns no channels, so expectSameAudio then fails on the channel
    // count.
    ClapHost host (module(), pluginId);
    EXPECT_NE (host.plugin(), nullptr) << module().error();
    if (host.plugin() == nullptr)
        return {};

    // Probe values are flushed before start, matching the values renderVst3 sets by index.
    const auto infos = parameterInfos (host);
    InputEvents settings;
    for (size_t index = 0; index < infos.size(); ++index)
        settings.events.push_back (makeParamValue (infos[index].id, probeValueFor (index, infos[index].name)));
    OutputEvents ignored;
    paramsOf (host)->flush (host.plugin(), settings.list(), ignored.list());

    EXPECT_TRUE (host.start (sampleRate, blockSize));
    std::vector<std::vector<SampleType>> result (2);
    std::vector<std::vector<SampleType>> channels (2, std::vector<SampleType> (blockSize));

    for (int block = 0; block < Scenario::numBlocks; ++block)
    {
        Scenario::fill (channels, block);
        InputEvents in;
        // Only noteBlock gets an event: a CLAP note-on at velocity 0.8, or MIDI note-on status
        // 0x90 (channel 1) with velocity 100, both at noteOffset.
        if (block == Scenario::noteBlock)
            in.events.push_back (dialect == NoteDialect::clap ? makeNoteOn (Scenario::noteKey, 0.8, Scenario::noteOffset)
                                                              : makeMidi (0x90, Scenario::noteKey, 100, Scenario::noteOffset));
        OutputEvents out;
        // Processing writes over the channels in place; the result is then appended to the running
        // output.
        EXPECT_EQ (host.process (channels, in, out), CLAP_PROCESS_CONTINUE);
        for (int channel = 0; channel < 2; ++channel)
            result[static_cast<size_t> (channel)].insert (result[static_cast<size_t> (channel)].end(),
                                                          channels[static_cast<size_t> (channel)].begin(),
                                                          channels[static_cast<size_t> (channel)].end());
    }

    return result;
}

template <typename SampleType>
std::vector<std::vector<SampleType>> renderVst3()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    // The same bundle and first description as in the parameter test.
    format.findAllTypesForFile (found, TOLLOMAR_VST3_BUNDLE);
    EXPECT_FALSE (found.isEmpty());
    if (found.isEmpty())
        return {};

    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], sampleRate, static_cast<int> (blockSize), error);
    EXPECT_NE (instance, nullptr) << error;
    if (instance == nullptr)
        return {};

    // The same values, in the same index order, as the CLAP run (the VST3 list goes on with
    // the controller's MIDI CC parameters, which are left alone).
    ClapHost names (module(), pluginId);
    const auto infos = parameterInfos (names);
    for (size_t index = 0; index < infos.size(); ++index)
        instance->getParameters()[static_cast<int> (index)]->setValueNotifyingHost (
            static_cast<float> (probeValueFor (index, infos[index].name)));

    // Precision is set from SampleType before prepareToPlay, so the float and double buffers each
    // take their own path.
    instance->setProcessingPrecision (std::is_same_v<SampleType, double> ? juce::AudioProcessor::doublePrecision
                                                                        : juce::AudioProcessor::singlePrecision);
    instance->prepareToPlay (sampleRate, static_cast<int> (blockSize));

    std::vector<std::vector<SampleType>> result (2);
    std::vector<std::vector<SampleType>> channels (2, std::vector<SampleType> (blockSize));
    juce::AudioBuffer<SampleType> buffer (2, static_cast<int> (blockSize));

    for (int block = 0; block < Scenario::numBlocks; ++block)
    {
        Scenario::fill (channels, block);
        for (int channel = 0; channel < 2; ++channel)
            buffer.copyFrom (channel, 0, channels[static_cast<size_t> (channel)].data(), static_cast<int> (blockSize));

        // The same note as the MIDI dialect run, on MIDI channel 1, at the same sample offset.
        juce::MidiBuffer midi;
        if (block == Scenario::noteBlock)
            midi.addEvent (juce::MidiMessage::noteOn (1, Scenario::noteKey, static_cast<juce::uint8> (100)), static_cast<int> (Scenario::noteOffset));

        // Fed the same input blocks as the CLAP run; the processed buffer is then read back.
        instance->processBlock (buffer, midi);
        for (int channel = 0; channel < 2; ++channel)
            result[static_cast<size_t> (channel)].insert (result[static_cast<size_t> (channel)].end(),
                                                          buffer.getReadPointer (channel),
                                                          buffer.getReadPointer (channel) + blockSize);
    }

    instance->releaseResources();
    return result;
}

// Both renderings must have two channels of equal length; each sample must be finite and within
// 1e-6 absolute of the other. The first failing sample ends the check.
template <typename SampleType>
void expectSameAudio (const std::vector<std::vector<SampleType>>& clap, const std::vector<std::vector<SampleType>>& vst3)
{
    ASSERT_EQ (clap.size(), 2u);
    ASSERT_EQ (vst3.size(), 2u);
    double energy = 0.0;
    for (size_t channel = 0; channel < 2; ++channel)
    {
        ASSERT_EQ (clap[channel].size(), vst3[channel].size());
        for (size_t i = 0; i < clap[channel].size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (clap[channel][i])) << "channel " << channel << " sample " << i;
            ASSERT_NEAR (clap[channel][i], vst3[channel][i], 1.0e-6) << "channel " << channel << " sample " << i;
            // Summed from the CLAP output; any nonzero sample makes it positive.
            energy += static_cast<double> (clap[channel][i]) * clap[channel][i];
        }
    }
    EXPECT_GT (energy, 0.0) << "a silent comparison would prove nothing";
}
} // namespace

TEST (ClapAudio, FloatBlocksWithClapNotesSoundAsTheVst3)
{
    // Single-precision buffers with a CLAP note, compared against the VST3 given the same note as
    // MIDI.
    expectSameAudio (renderClap<float> (NoteDialect::clap), renderVst3<float>());
}

TEST (ClapAudio, DoubleBlocksWithMidiNotesSoundAsTheVst3)
{
    // Double-precision buffers with a MIDI note, so the 64-bit path and MIDI input are both
    // checked against the VST3.
    expectSameAudio (renderClap<double> (NoteDialect::midi), renderVst3<double>());
}

TEST (ClapAudio, BothNoteDialectsSoundAlike)
{
    const auto clapNotes = renderClap<double> (NoteDialect::clap);
    const auto midiNotes = renderClap<double> (NoteDialect::midi);
    ASSERT_EQ (clapNotes.size(), 2u);
    // Exact equality, not a tolerance: the two dialects must produce bit-identical output.
    EXPECT_EQ (clapNotes, midiNotes);
}

TEST (ClapAudio, BothEnginesSoundThroughEveryTypeInEvents)
{
    ClapHost host (module(), pluginId);
    ASSERT_NE (host.plugin(), nullptr) << module().error();
    ASSERT_TRUE (host.start (sampleRate, blockSize));

    // Steps both type parameters across 0..1 in 20 even steps, type/19, so type 1 gives about
    // 0.0526 and type 19 gives 1.0, each held for 4 blocks.
    constexpr int numTypes = 20;
    constexpr int blocksPerType = 4;
    std::vector<std::vector<float>> channels (2, std::vector<float> (blockSize));
    // Keeps counting across types, so the input never restarts between them.
    int64_t sample = 0;

    for (int type = 0; type < numTypes; ++type)
    {
        SCOPED_TRACE ("type " + std::to_string (type));
        const auto typeValue = static_cast<double> (type) / (numTypes - 1);
        double energy = 0.0;

        for (int block = 0; block < blocksPerType; ++block)
        {
            InputEvents in;
            if (block == 0)
                for (const auto* id : { "Left_Type", "Right_Type" })
                    in.events.push_back (makeParamValue (parameterIdFor (id), typeValue));
            // Sent once, in the very first block; it stays on for every later type, so both
            // channel engines run throughout.
            if (type == 0 && block == 0)
                in.events.push_back (makeParamValue (parameterIdFor ("Right_Enable"), 1.0));

            for (int channel = 0; channel < 2; ++channel)
                for (uint32_t i = 0; i < blockSize; ++i)
                    channels[static_cast<size_t> (channel)][i] = static_cast<float> (testSignal (channel, sample + i));
            sample += blockSize;

            OutputEvents out;
            ASSERT_EQ (host.process (channels, in, out), CLAP_PROCESS_CONTINUE);

            for (const auto& channel : channels)
                for (const auto value : channel)
                {
                    ASSERT_TRUE (std::isfinite (value));
                    energy += static_cast<double> (value) * value;
                }
        }

        // Reading Left_Type back confirms the value sent at block 0 arrived.
        EXPECT_NEAR (host.parameterValue (parameterIdFor ("Left_Type")), typeValue, 1.0e-6);
        EXPECT_GT (energy, 0.0) << "both engines on every type still pass sound";
    }
}

TEST (ClapAudio, ResetAndReactivationAreHarmless)
{
    ClapHost host (module(), pluginId);
    ASSERT_NE (host.plugin(), nullptr) << module().error();

    // Each rate gets its own start and stop, so the second pass checks reactivation at a new rate.
    for (const auto rate : { 44100.0, 96000.0 })
    {
        ASSERT_TRUE (host.start (rate, blockSize));
        std::vector<std::vector<float>> channels (2, std::vector<float> (blockSize));
        Scenario::fill (channels, 0);
        InputEvents in;
        OutputEvents out;
        EXPECT_EQ (host.process (channels, in, out), CLAP_PROCESS_CONTINUE);
        // Reset between blocks while active; the empty block that follows must still process.
        host.plugin()->reset (host.plugin());

        // A block of no frames still takes its events.
        std::vector<std::vector<float>> empty (2);
        EXPECT_EQ (host.process (empty, in, out), CLAP_PROCESS_CONTINUE);
        // Stopped before the loop starts again at the next rate.
        host.stop();
    }
}

//==============================================================================
namespace
{
/** An X display with a top-level window to embed into; empty when there is no display. */
struct ParentWindow
{
    // Leaves display null when DISPLAY is unset or cannot be opened; the editor tests then skip.
    ParentWindow()
    {
        if (std::getenv ("DISPLAY") == nullptr)
            return;

        display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return;

        // A plain 400×300 top-level window, mapped and flushed so the server knows it before
        // anything is embedded.
        window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 400, 300, 0, 0, 0);
        XMapWindow (display, window);
        XFlush (display);
    }

    // Cleans up only when a display was opened.
    ~ParentWindow()
    {
        if (display == nullptr)
            return;

        XDestroyWindow (display, window);
        XCloseDisplay (display);
    }

    /** The windows embedded in this one. */
    unsigned int numChildren() const
    {
        Window root = 0;
        Window parentOfParent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        // XQueryTree gives the child list; it is freed with XFree and only the count is kept. The
        // count stays 0 if the query fails.
        XQueryTree (display, window, &root, &parentOfParent, &children, &count);
        if (children != nullptr)
            XFree (children);
        return count;
    }

    // Null when there is no display.
    Display* display = nullptr;
    // The window handed to the plugin as its X11 parent.
    Window window = 0;
};
} // namespace

TEST (ClapGui, OffersEmbeddedX11Only)
{
    ClapHost host (module(), pluginId);
    ASSERT_NE (host.plugin(), nullptr) << module().error();
    const auto* gui = host.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    ASSERT_NE (gui, nullptr);

    // Only embedded X11 is accepted: floating X11, Win32 and Wayland are all refused.
    EXPECT_TRUE (gui->is_api_supported (host.plugin(), CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE (gui->is_api_supported (host.plugin(), CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE (gui->is_api_supported (host.plugin(), CLAP_WINDOW_API_WIN32, false));
    EXPECT_FALSE (gui->is_api_supported (host.plugin(), CLAP_WINDOW_API_WAYLAND, false));

    const char* api = nullptr;
    bool isFloating = true;
    ASSERT_TRUE (gui->get_preferred_api (host.plugin(), &api, &isFloating));
    EXPECT_STREQ (api, CLAP_WINDOW_API_X11);
    EXPECT_FALSE (isFloating);
    // Creating with an unsupported API must fail.
    EXPECT_FALSE (gui->create (host.plugin(), CLAP_WINDOW_API_WIN32, false));
}

TEST (ClapGui, CreatesScalesEmbedsShowsAndDestroysTheEditor)
{
    ParentWindow parent;
    if (parent.display == nullptr)
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    ClapHost host (module(), pluginId);
    ASSERT_NE (host.plugin(), nullptr) << module().error();
    const auto* gui = host.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    ASSERT_NE (gui, nullptr);

    // Two rounds check that a destroyed editor can be created and embedded again.
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE (gui->create (host.plugin(), CLAP_WINDOW_API_X11, false));
        // A second create while the first editor still exists must fail.
        EXPECT_FALSE (gui->create (host.plugin(), CLAP_WINDOW_API_X11, false)) << "one editor at a time";

        ASSERT_TRUE (gui->set_scale (host.plugin(), 1.0));
        uint32_t width = 0;
        uint32_t height = 0;
        ASSERT_TRUE (gui->get_size (host.plugin(), &width, &height));
        EXPECT_GT (width, 0u);
        EXPECT_GT (height, 0u);
        // A fixed-size editor must accept its current size and refuse a size 10 wider.
        if (! gui->can_resize (host.plugin()))
        {
            // A fixed-size editor takes its own size only.
            EXPECT_TRUE (gui->set_size (host.plugin(), width, height));
            EXPECT_FALSE (gui->set_size (host.plugin(), width + 10, height));
        }
        else
        {
            // adjust_size may change the request; setting its answer must stick, so get_size reads
            // the adjusted values back.
            uint32_t adjustedWidth = width + 10;
            uint32_t adjustedHeight = height;
            EXPECT_TRUE (gui->adjust_size (host.plugin(), &adjustedWidth, &adjustedHeight));
            EXPECT_TRUE (gui->set_size (host.plugin(), adjustedWidth, adjustedHeight));
            ASSERT_TRUE (gui->get_size (host.plugin(), &width, &height));
            EXPECT_EQ (width, adjustedWidth);
            EXPECT_EQ (height, adjustedHeight);
        }

        // At scale 2 the size must roughly double, within 2 pixels: a width of 500 must read 998
        // to 1002.
        ASSERT_TRUE (gui->set_scale (host.plugin(), 2.0));
        uint32_t scaledWidth = 0;
        uint32_t scaledHeight = 0;
        ASSERT_TRUE (gui->get_size (host.plugin(), &scaledWidth, &scaledHeight));
        EXPECT_NEAR (scaledWidth, 2.0 * width, 2.0);
        EXPECT_NEAR (scaledHeight, 2.0 * height, 2.0);
        // Back to scale 1 before embedding, so later sizes match the unscaled ones.
        ASSERT_TRUE (gui->set_scale (host.plugin(), 1.0));

        clap_window_t window {};
        window.api = CLAP_WINDOW_API_X11;
        // The parent window's X id, as CLAP's x11 window member expects.
        window.x11 = parent.window;
        ASSERT_TRUE (gui->set_parent (host.plugin(), &window));
        EXPECT_TRUE (gui->show (host.plugin()));

        // The editor's timers, repaints and window events run from the host's timer.
        for (int tick = 0; tick < 10; ++tick)
        {
            // XSync flushes requests and waits for the server, then the host timer runs the
            // editor's work; 10 ticks with 5 ms sleeps.
            XSync (parent.display, False);
            host.runMainThread();
            juce::Thread::sleep (5);
        }

        // The embedded window really is a child of the host's window.
        EXPECT_GE (parent.numChildren(), 1u);

        // The editor is hidden, destroyed and synced before the next round or the end of the test.
        EXPECT_TRUE (gui->hide (host.plugin()));
        gui->destroy (host.plugin());
        XSync (parent.display, False);
    }
}

//==============================================================================
enum class EditorOrder
{
    // The editor is opened before host.start.
    beforeActivation,
    // The editor is opened after host.start, with audio already running.
    afterActivation
};

class ClapLifecycle : public ::testing::TestWithParam<EditorOrder>
{
};

// The whole life of an instance in a host that reads the extensions after init, with the editor
// opened on either side of activation; the host fails the test on any call against the rules.
TEST_P (ClapLifecycle, LoadsActivatesProcessesShowsTheEditorAndUnloads)
{
    ParentWindow parent;
    if (parent.display == nullptr)
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    ClapHost host (module(), pluginId);
    ASSERT_NE (host.plugin(), nullptr) << module().error();
    // One main-thread pass after creation, before the extensions are read.
    host.runMainThread();
    const auto* gui = host.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    ASSERT_NE (gui, nullptr);

    // A failed ASSERT in this lambda returns from the lambda only; the rest of the test still
    // runs.
    const auto openEditor = [&] {
        ASSERT_TRUE (gui->is_api_supported (host.plugin(), CLAP_WINDOW_API_X11, false));
        ASSERT_TRUE (gui->create (host.plugin(), CLAP_WINDOW_API_X11, false));
        ASSERT_TRUE (gui->set_scale (host.plugin(), 1.0));
        clap_window_t window {};
        window.api = CLAP_WINDOW_API_X11;
        window.x11 = parent.window;
        ASSERT_TRUE (gui->set_parent (host.plugin(), &window));
        ASSERT_TRUE (gui->show (host.plugin()));
    };

    // Returns the summed energy of the processed output; it syncs X and runs the main thread after
    // each block, so the editor is served while audio runs.
    const auto processBlocks = [&] (int numBlocks) {
        std::vector<std::vector<float>> channels (2, std::vector<float> (blockSize));
        double energy = 0.0;
        for (int block = 0; block < numBlocks; ++block)
        {
            Scenario::fill (channels, block);
            InputEvents in;
            OutputEvents out;
            EXPECT_EQ (host.process (channels, in, out), CLAP_PROCESS_CONTINUE);
            for (const auto& channel : channels)
                for (const auto sample : channel)
                    energy += static_cast<double> (sample) * sample;
            XSync (parent.display, False);
            host.runMainThread();
        }
        return energy;
    };

    if (GetParam() == EditorOrder::beforeActivation)
        openEditor();

    ASSERT_TRUE (host.start (sampleRate, blockSize));
    // Four blocks before the editor is opened in the afterActivation case.
    EXPECT_GT (processBlocks (4), 0.0);

    if (GetParam() == EditorOrder::afterActivation)
        openEditor();

    EXPECT_GT (processBlocks (8), 0.0) << "audio goes on with the editor open";
    // Whichever side asked for a timer first, exactly one must exist.
    EXPECT_EQ (host.timers.size(), 1u) << "one timer runs the message loop, whatever asked for it first";

    // The editor keeps the product's proportions at the host's scale of 1.
    uint32_t width = 0;
    uint32_t height = 0;
    ASSERT_TRUE (gui->get_size (host.plugin(), &width, &height));
    // The height must be within 1 pixel of 0.52 times the width: a width of 1000 needs a height of
    // 519 to 521.
    EXPECT_NEAR (width * 520.0 / 1000.0, height, 1.0) << width << " x " << height;

    // Exactly one embedded child, so no stray second window was made.
    EXPECT_EQ (parent.numChildren(), 1u) << "the editor sits inside the host's window";

    EXPECT_TRUE (gui->hide (host.plugin()));
    // Teardown mirrors the opening order: the early editor outlives activation, while the late
    // editor is destroyed before stop.
    if (GetParam() == EditorOrder::beforeActivation)
    {
        host.stop();
        gui->destroy (host.plugin());
    }
    else
    {
        gui->destroy (host.plugin());
        host.stop();
    }
    XSync (parent.display, False);
    // Two main-thread passes after teardown, so work queued by destroy and stop gets to run.
    host.runMainThread (2);
}

// Names each instance after its editor order instead of its index.
INSTANTIATE_TEST_SUITE_P (Orders, ClapLifecycle,
                          ::testing::Values (EditorOrder::beforeActivation, EditorOrder::afterActivation),
                          [] (const auto& info) {
                              return std::string (info.param == EditorOrder::beforeActivation ? "EditorBeforeActivation"
                                                                                              : "EditorAfterActivation");
                          });
