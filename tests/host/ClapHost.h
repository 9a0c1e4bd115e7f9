#pragma once

// A small CLAP host for the tests: loads a module with dlopen, creates its plug-in and walks it
// the way hosts do (main-thread calls and process() from the calling thread). It is as strict as
// the hosts built on the common CLAP helper classes: it reads the plug-in's extensions only once
// init has returned, and fails the running test when the plug-in calls the host against the
// headers' rules (a host callback from create_plugin, a main-thread call from another thread or
// from process(), a call that needs a plug-in extension before the host read it or when the
// plug-in lacks it, latency changes or full rescans while active, timers left behind by destroy).

#include <clap/entry.h>
#include <clap/events.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/timer-support.h>
#include <clap/host.h>
#include <clap/plugin-factory.h>
#include <clap/plugin.h>
#include <clap/process.h>
#include <clap/stream.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace clap_test
{
/** The loaded module: dlopen, clap_entry, init on construction and deinit, dlclose on
    destruction. */
class ClapModule
{
public:
    explicit ClapModule (const std::string& path);
    ~ClapModule();

    ClapModule (const ClapModule&) = delete;
    ClapModule& operator= (const ClapModule&) = delete;

    /** Null when the module did not load; error() says why. */
    const clap_plugin_entry_t* entry() const noexcept { return entryPoint; }
    const clap_plugin_factory_t* factory() const;
    const std::string& error() const noexcept { return loadError; }

private:
    void* handle = nullptr;
    const clap_plugin_entry_t* entryPoint = nullptr;
    bool initialised = false;
    std::string loadError;
};

/** Any event this host sends or receives, copied by value. */
union ClapEvent
{
    clap_event_header_t header;
    clap_event_note_t note;
    clap_event_midi_t midi;
    clap_event_param_value_t paramValue;
    clap_event_param_gesture_t paramGesture;
};

/** Builders for the events the tests send. */
ClapEvent makeParamValue (clap_id id, double value, uint32_t time = 0);
ClapEvent makeNoteOn (int16_t key, double velocity, uint32_t time, int16_t channel = 0);
ClapEvent makeMidi (uint8_t status, uint8_t data1, uint8_t data2, uint32_t time);

/** An input event list over a vector the test fills. */
class InputEvents
{
public:
    InputEvents();
    std::vector<ClapEvent> events;
    const clap_input_events_t* list() const noexcept { return &iface; }

private:
    clap_input_events_t iface {};
};

/** An output event list that keeps every event pushed. */
class OutputEvents
{
public:
    OutputEvents();
    std::vector<ClapEvent> events;
    const clap_output_events_t* list() const noexcept { return &iface; }

private:
    clap_output_events_t iface {};
};

/** An input stream over bytes that hands out at most `chunkBytes` per read and can fail. */
struct ByteSource
{
    explicit ByteSource (std::vector<char> data, size_t chunk = SIZE_MAX, bool fail = false)
        : bytes (std::move (data)), chunkBytes (chunk), failAfterFirstRead (fail) {}

    std::vector<char> bytes;
    size_t chunkBytes;
    bool failAfterFirstRead;
    size_t position = 0;
    int reads = 0;

    clap_istream_t stream { this, [] (const clap_istream_t* s, void* buffer, uint64_t size) -> int64_t {
                               auto& self = *static_cast<ByteSource*> (s->ctx);
                               if (self.failAfterFirstRead && self.reads++ > 0)
                                   return -1;

                               const auto count = std::min<uint64_t> ({ size, self.chunkBytes, self.bytes.size() - self.position });
                               if (count > 0) // an empty vector's data() may be null
                                   std::memcpy (buffer, self.bytes.data() + self.position, count);
                               self.position += count;
                               return static_cast<int64_t> (count);
                           } };
};

/** One plug-in instance in a host that offers params, state, latency, gui and timer-support. */
class ClapHost
{
public:
    /** Creates and initialises the plug-in, then reads its extensions; plugin() is null when
        creation or init failed. The constructing thread is the host's main thread. */
    ClapHost (const ClapModule& module, const char* pluginId);

    /** Makes the plug-in through a function instead of a module's factory. */
    using PluginMaker = std::function<const clap_plugin_t* (const clap_host_t&)>;
    explicit ClapHost (const PluginMaker& makePlugin);
    ~ClapHost();

    ClapHost (const ClapHost&) = delete;
    ClapHost& operator= (const ClapHost&) = delete;

    const clap_plugin_t* plugin() const noexcept { return instance; }

    template <typename Extension>
    const Extension* extension (const char* id) const
    {
        return static_cast<const Extension*> (instance->get_extension (instance, id));
    }

    /** Fires every registered timer and any requested main-thread callback, `rounds` times. */
    void runMainThread (int rounds = 1);

    /** Activates and starts processing. */
    bool start (double sampleRate, uint32_t maxFrames);
    /** Stops processing and deactivates. */
    void stop();

    /** Processes one block of float (or double) channels in place; returns the process status. */
    clap_process_status process (std::vector<std::vector<float>>& channels, const InputEvents& in, OutputEvents& out);
    clap_process_status process (std::vector<std::vector<double>>& channels, const InputEvents& in, OutputEvents& out);

    /** Reads a parameter value through the params extension; NaN when it fails. */
    double parameterValue (clap_id id) const;

    /** Counters of what the plug-in asked of the host. */
    int paramRescans = 0;
    uint32_t lastRescanFlags = 0;
    int flushRequests = 0;
    int callbackRequests = 0;
    int restartRequests = 0;
    int resizeRequests = 0;
    int dirtyMarks = 0;
    std::map<clap_id, uint32_t> timers; // id to period in ms

private:
    struct Callbacks;
    friend struct Callbacks;

    /** Where the plug-in is in its life, as the host sees it. */
    enum class Stage
    {
        creating,     // inside create_plugin: no host callback is allowed
        initialising, // inside init: the host has not read any plug-in extension yet
        ready         // init returned and the extensions are read
    };

    /** The plug-in's extensions as the host read them after init; null when not offered. */
    struct PluginExtensions
    {
        const clap_plugin_params_t* params = nullptr;
        const clap_plugin_state_t* state = nullptr;
        const clap_plugin_latency_t* latency = nullptr;
        const clap_plugin_gui_t* gui = nullptr;
        const clap_plugin_timer_support_t* timerSupport = nullptr;
    };

    /** Host-side checks of one callback; each failed rule fails the running test. */
    void expectCreated (const char* call) const;
    void expectMainThread (const char* call) const;
    void expectNotAudioThread (const char* call) const;
    void expectExtensionRead (const char* call, const void* extension, const char* extensionId) const;
    void expectInactive (const char* call, const char* instead) const;

    void setUpHost();
    void create (const std::function<const clap_plugin_t*()>& makePlugin);

    template <typename SampleType>
    clap_process_status processBlock (std::vector<std::vector<SampleType>>& channels, const InputEvents& in, OutputEvents& out);

    clap_host_t host {};
    const clap_plugin_t* instance = nullptr;
    Stage stage = Stage::creating;
    PluginExtensions read;
    std::thread::id mainThread;
    bool isActive = false;
    bool isProcessing = false;
    bool inProcess = false;
    int64_t steadyTime = 0;
};

/** The 31 h + c hash of an id text with the top bit cleared: the id both formats use. */
clap_id parameterIdFor (const std::string& idText);
} // namespace clap_test
