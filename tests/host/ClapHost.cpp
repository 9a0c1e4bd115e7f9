/*
 * Implements a strict test host for CLAP plug-ins. ClapModule maps a shared library and pairs a
 * successful entry init with deinit; ClapHost creates one plug-in instance through a module's
 * factory or a supplied maker, inits it, then reads its extensions once. The host's callback
 * tables live in Callbacks, which find their ClapHost through host_data and check each call
 * against the stage, thread, active and in-process state before counting it. Tests then drive the
 * instance through start, process, runMainThread and stop, and the destructor stops, destroys and
 * checks for timers left behind.
 */
#include "host/ClapHost.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace clap_test
{
namespace
{
// Caps the channel pointers one processed block carries; vectors beyond this count are not passed
// to the plug-in.
constexpr uint32_t maxChannels = 8;
} // namespace

//==============================================================================
ClapModule::ClapModule (const std::string& path)
{
    // RTLD_NOW resolves every symbol at load, so unresolved symbols fail here with a dlerror()
    // message; RTLD_LOCAL keeps the module's symbols out of later lookups by other modules.
    handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        // The dlerror() text is kept so error() can say why; entryPoint stays null.
        loadError = dlerror();
        return;
    }

    // clap_entry is a data symbol, so the symbol's address is the entry structure itself.
    entryPoint = static_cast<const clap_plugin_entry_t*> (dlsym (handle, "clap_entry"));
    if (entryPoint == nullptr)
    {
        loadError = "no clap_entry";
        return;
    }

    // init receives the module path; only a successful init is matched with deinit in the
    // destructor.
    initialised = entryPoint->init (path.c_str());
    if (! initialised)
    {
        loadError = "init failed";
        // Clearing entryPoint makes entry() and factory() report null after a failed init, and
        // initialised stays false so the destructor skips deinit.
        entryPoint = nullptr;
    }
}

ClapModule::~ClapModule()
{
    if (initialised)
        entryPoint->deinit();

    // The module stays mapped: JUCE leaves thread-local destructors and atexit handlers behind
    // that must still find their code when the process ends.
}

const clap_plugin_factory_t* ClapModule::factory() const
{
    // Null when the module did not load; otherwise whatever the entry returns for the standard
    // factory id, which can itself be null.
    return entryPoint != nullptr ? static_cast<const clap_plugin_factory_t*> (entryPoint->get_factory (CLAP_PLUGIN_FACTORY_ID))
                                 : nullptr;
}

//==============================================================================
ClapEvent makeParamValue (clap_id id, double value, uint32_t time)
{
    // Zeroing the whole union first leaves the bytes past the smaller member at zero rather than
    // indeterminate.
    ClapEvent event {};
    // Header fields in order: byte size, time in frames from the block start, core event space,
    // event type, no flags.
    event.paramValue.header = { sizeof (clap_event_param_value_t), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
    event.paramValue.param_id = id;
    // The -1 values leave note id, port, channel and key unspecified, so the value applies to the
    // parameter as a whole.
    event.paramValue.note_id = -1;
    event.paramValue.port_index = -1;
    event.paramValue.channel = -1;
    event.paramValue.key = -1;
    event.paramValue.value = value;
    return event;
}

ClapEvent makeNoteOn (int16_t key, double velocity, uint32_t time, int16_t channel)
{
    ClapEvent event {};
    event.note.header = { sizeof (clap_event_note_t), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_NOTE_ON, 0 };
    event.note.note_id = -1;
    // Notes always go to input port 0 with no note id.
    event.note.port_index = 0;
    event.note.channel = channel;
    event.note.key = key;
    event.note.velocity = velocity;
    return event;
}

ClapEvent makeMidi (uint8_t status, uint8_t data1, uint8_t data2, uint32_t time)
{
    ClapEvent event {};
    event.midi.header = { sizeof (clap_event_midi_t), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, 0 };
    event.midi.port_index = 0;
    event.midi.data[0] = status;
    event.midi.data[1] = data1;
    event.midi.data[2] = data2;
    return event;
}

InputEvents::InputEvents()
{
    // ctx points back at this object so the capture-less lambdas, which become plain function
    // pointers, can reach the vector; the object must stay at this address while the plug-in uses
    // list().
    iface.ctx = this;
    iface.size = [] (const clap_input_events_t* list) {
        return static_cast<uint32_t> (static_cast<const InputEvents*> (list->ctx)->events.size());
    };
    iface.get = [] (const clap_input_events_t* list, uint32_t index) -> const clap_event_header_t* {
        const auto& stored = static_cast<const InputEvents*> (list->ctx)->events;
        // An index past the end yields nullptr instead of reading outside the vector.
        return index < stored.size() ? &stored[index].header : nullptr;
    };
}

OutputEvents::OutputEvents()
{
    iface.ctx = this;
    iface.try_push = [] (const clap_output_events_t* list, const clap_event_header_t* header) {
        // An event larger than the union cannot be stored, so the push is refused with false.
        if (header->size > sizeof (ClapEvent))
            return false;

        ClapEvent event {};
        // Only header->size bytes are copied; the rest of the zeroed union stays zero.
        std::memcpy (&event, header, header->size);
        static_cast<OutputEvents*> (list->ctx)->events.push_back (event);
        return true;
    };
}

clap_id parameterIdFor (const std::string& idText)
{
    // Unsigned arithmetic wraps modulo 2^32, so long texts overflow without harm. For "ab":
    // 31*0+97 = 97, then 31*97+98 = 3105.
    uint32_t hash = 0;
    for (const auto c : idText)
        hash = 31u * hash + static_cast<uint32_t> (static_cast<unsigned char> (c));

    // With the top bit cleared the id stays below 0x80000000, so it can never equal
    // CLAP_INVALID_ID.
    return hash & 0x7fffffffu;
}

//==============================================================================
struct ClapHost::Callbacks
{
    // host_data was set to the owning ClapHost in setUpHost.
    static ClapHost& from (const clap_host_t* h) { return *static_cast<ClapHost*> (h->host_data); }

    static const void* getExtension (const clap_host_t* h, const char* id)
    {
        // A lookup from inside create_plugin fails the test, but the answer is still returned.
        from (h).expectCreated ("clap_host.get_extension");

        // The returned tables are static members, so their addresses stay valid for the whole run.
        if (std::strcmp (id, CLAP_EXT_PARAMS) == 0) return &params;
        if (std::strcmp (id, CLAP_EXT_STATE) == 0) return &state;
        if (std::strcmp (id, CLAP_EXT_LATENCY) == 0) return &latency;
        if (std::strcmp (id, CLAP_EXT_GUI) == 0) return &gui;
        if (std::strcmp (id, CLAP_EXT_TIMER_SUPPORT) == 0) return &timerSupport;
        return nullptr;
    }

    static void requestRestart (const clap_host_t* h)
    {
        from (h).expectCreated ("clap_host.request_restart");
        ++from (h).restartRequests;
    }

    static void requestProcess (const clap_host_t* h) { from (h).expectCreated ("clap_host.request_process"); }

    static void requestCallback (const clap_host_t* h)
    {
        from (h).expectCreated ("clap_host.request_callback");
        // runMainThread answers pending requests with a single on_main_thread call per round.
        ++from (h).callbackRequests;
    }

    //==============================================================================
    static void paramsRescan (const clap_host_t* h, clap_param_rescan_flags flags)
    {
        auto& self = from (h);
        self.expectMainThread ("clap_host_params.rescan");
        self.expectExtensionRead ("clap_host_params.rescan", self.read.params, CLAP_EXT_PARAMS);
        // Only a full rescan needs the plug-in inactive; a values rescan may happen while it is
        // active.
        if ((flags & CLAP_PARAM_RESCAN_ALL) != 0)
            self.expectInactive ("clap_host_params.rescan (CLAP_PARAM_RESCAN_ALL)", "request_restart");

        ++self.paramRescans;
        self.lastRescanFlags = flags;
    }

    // Checked for thread and extension, but not counted.
    static void paramsClear (const clap_host_t* h, clap_id, clap_param_clear_flags)
    {
        auto& self = from (h);
        self.expectMainThread ("clap_host_params.clear");
        self.expectExtensionRead ("clap_host_params.clear", self.read.params, CLAP_EXT_PARAMS);
    }

    static void paramsRequestFlush (const clap_host_t* h)
    {
        auto& self = from (h);
        // request_flush may come from any thread except the audio thread, so only calls made
        // inside process() are rejected.
        self.expectNotAudioThread ("clap_host_params.request_flush");
        self.expectExtensionRead ("clap_host_params.request_flush", self.read.params, CLAP_EXT_PARAMS);
        ++self.flushRequests;
    }

    static void stateMarkDirty (const clap_host_t* h)
    {
        auto& self = from (h);
        self.expectMainThread ("clap_host_state.mark_dirty");
        self.expectExtensionRead ("clap_host_state.mark_dirty", self.read.state, CLAP_EXT_STATE);
        ++self.dirtyMarks;
    }

    static void latencyChanged (const clap_host_t* h)
    {
        auto& self = from (h);
        self.expectMainThread ("clap_host_latency.changed");
        self.expectExtensionRead ("clap_host_latency.changed", self.read.latency, CLAP_EXT_LATENCY);
        self.expectInactive ("clap_host_latency.changed", "request_restart");
    }

    static void guiCall (const clap_host_t* h, const char* call)
    {
        // GUI callbacks check only that the GUI extension was read and offered; the calling thread
        // is not checked.
        from (h).expectExtensionRead (call, from (h).read.gui, CLAP_EXT_GUI);
    }

    static bool registerTimer (const clap_host_t* h, uint32_t periodMs, clap_id* timerId)
    {
        auto& self = from (h);
        self.expectMainThread ("clap_host_timer_support.register_timer");
        self.expectExtensionRead ("clap_host_timer_support.register_timer", self.read.timerSupport, CLAP_EXT_TIMER_SUPPORT);

        auto& registered = self.timers;
        *timerId = registered.empty() ? 1 : registered.rbegin()->first + 1;
        registered[*timerId] = periodMs;
        return true;
    }

    static bool unregisterTimer (const clap_host_t* h, clap_id timerId)
    {
        auto& self = from (h);
        self.expectMainThread ("clap_host_timer_support.unregister_timer");
        // Returns false for an id that is not registered; unlike registering, no extension check
        // is made.
        return self.timers.erase (timerId) > 0;
    }

    static constexpr clap_host_params_t params { paramsRescan, paramsClear, paramsRequestFlush };
    static constexpr clap_host_state_t state { stateMarkDirty };
    static constexpr clap_host_latency_t latency { latencyChanged };
    static constexpr clap_host_timer_support_t timerSupport { registerTimer, unregisterTimer };
    static constexpr clap_host_gui_t gui {
        [] (const clap_host_t* h) { guiCall (h, "clap_host_gui.resize_hints_changed"); },
        [] (const clap_host_t* h, uint32_t, uint32_t) {
            guiCall (h, "clap_host_gui.request_resize");
            // Any requested size is accepted and only counted.
            ++from (h).resizeRequests;
            return true;
        },
        [] (const clap_host_t* h) {
            guiCall (h, "clap_host_gui.request_show");
            // The host declines to show the window; hiding below is declined the same way.
            return false;
        },
        [] (const clap_host_t* h) {
            guiCall (h, "clap_host_gui.request_hide");
            return false;
        },
        [] (const clap_host_t* h, bool) { guiCall (h, "clap_host_gui.closed"); },
    };
};

//==============================================================================
void ClapHost::expectCreated (const char* call) const
{
    // Only the creating stage is rejected; calls made during init pass this check.
    if (stage == Stage::creating)
        ADD_FAILURE() << "the plug-in called " << call << " from create_plugin, which must not use the host";
}

void ClapHost::expectMainThread (const char* call) const
{
    expectCreated (call);

    // A call from another thread is reported as such; the process() check applies only on the main
    // thread, where process() runs.
    if (std::this_thread::get_id() != mainThread)
        ADD_FAILURE() << "the plug-in called " << call << " [main-thread] from another thread";
    else if (inProcess)
        ADD_FAILURE() << "the plug-in called " << call << " [main-thread] from process(), on the audio thread";
}

void ClapHost::expectNotAudioThread (const char* call) const
{
    expectCreated (call);

    if (inProcess)
        ADD_FAILURE() << "the plug-in called " << call << " [!audio-thread] from process()";
}

void ClapHost::expectExtensionRead (const char* call, const void* extension, const char* extensionId) const
{
    // In the creating and initialising stages every pointer in read is still null, so the message
    // names the unread extension rather than a missing one.
    if (stage != Stage::ready)
        ADD_FAILURE() << "the plug-in called " << call << " before init returned, when the host had not read its "
                      << extensionId << " extension yet";
    else if (extension == nullptr)
        ADD_FAILURE() << "the plug-in called " << call << " without offering the " << extensionId << " extension";
}

void ClapHost::expectInactive (const char* call, const char* instead) const
{
    if (isActive)
        ADD_FAILURE() << "the plug-in called " << call << " while active (it must call " << instead << ")";
}

ClapHost::ClapHost (const ClapModule& module, const char* pluginId)
{
    // setUpHost runs before create because the plug-in receives &host and may call through it
    // during create_plugin or init.
    setUpHost();
    create ([&module, pluginId, this]() -> const clap_plugin_t* {
        const auto* factory = module.factory();
        // A module without a factory yields no instance, and plugin() is then null.
        return factory != nullptr ? factory->create_plugin (factory, &host, pluginId) : nullptr;
    });
}

ClapHost::ClapHost (const PluginMaker& makePlugin)
{
    setUpHost();
    // makePlugin is held by reference; it is only called inside create, before the constructor
    // returns.
    create ([&makePlugin, this] { return makePlugin (host); });
}

void ClapHost::setUpHost()
{
    // The constructing thread becomes the main thread that expectMainThread compares against.
    mainThread = std::this_thread::get_id();
    host.clap_version = CLAP_VERSION;
    host.host_data = this;
    host.name = "Tollomar test host";
    host.vendor = "Quon Audio";
    host.url = "https://quon.audio";
    host.version = "1.0.0";
    host.get_extension = Callbacks::getExtension;
    host.request_restart = Callbacks::requestRestart;
    host.request_process = Callbacks::requestProcess;
    host.request_callback = Callbacks::requestCallback;
}

void ClapHost::create (const std::function<const clap_plugin_t*()>& makePlugin)
{
    // Setting the stage before the maker runs lets expectCreated catch host calls made inside
    // create_plugin.
    stage = Stage::creating;
    instance = makePlugin();
    if (instance == nullptr)
        return;

    // While initialising, calls that need a plug-in extension fail expectExtensionRead.
    stage = Stage::initialising;
    if (! instance->init (instance))
    {
        // A plug-in whose init fails is destroyed at once; with instance null the destructor
        // returns early.
        instance->destroy (instance);
        instance = nullptr;
        return;
    }

    // As hosts on the common helper classes do: every extension is read once, after init.
    read.params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    read.state = extension<clap_plugin_state_t> (CLAP_EXT_STATE);
    read.latency = extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY);
    read.gui = extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    read.timerSupport = extension<clap_plugin_timer_support_t> (CLAP_EXT_TIMER_SUPPORT);
    // A timer-support table without on_timer is treated as not offered, so runMainThread never
    // calls a null pointer and register_timer is reported as lacking the extension.
    if (read.timerSupport != nullptr && read.timerSupport->on_timer == nullptr)
        read.timerSupport = nullptr;
    // From here on, callbacks pass the stage checks.
    stage = Stage::ready;
}

ClapHost::~ClapHost()
{
    if (instance == nullptr)
        return;

    // Stopping first deactivates an active plug-in before it is destroyed.
    stop();
    instance->destroy (instance);

    // Checked after destroy, so timers the plug-in unregisters in its destroy count as gone.
    if (! timers.empty())
        ADD_FAILURE() << "the plug-in left " << timers.size() << " timer(s) registered after destroy";
}

void ClapHost::runMainThread (int rounds)
{
    for (int round = 0; round < rounds; ++round)
    {
        // Iterating a copy lets on_timer register or unregister timers without invalidating the
        // loop; a timer removed during a round still fires from the copy.
        const auto current = timers;
        for (const auto& timer : current)
            if (read.timerSupport != nullptr)
                read.timerSupport->on_timer (instance, timer.first);

        if (callbackRequests > 0)
        {
            // The counter is reset before the call, so a request made inside on_main_thread is
            // answered next round; several requests in one round give one call.
            callbackRequests = 0;
            instance->on_main_thread (instance);
        }
    }
}

bool ClapHost::start (double sampleRate, uint32_t maxFrames)
{
    // Activation allows blocks of 1 to maxFrames frames; each step is skipped when already done,
    // so start() can be called again.
    if (! isActive)
        isActive = instance->activate (instance, sampleRate, 1, maxFrames);

    if (isActive && ! isProcessing)
        isProcessing = instance->start_processing (instance);

    return isActive && isProcessing;
}

void ClapHost::stop()
{
    // stop_processing comes before deactivate; both flags are cleared even when the calls are
    // skipped.
    if (isProcessing)
        instance->stop_processing (instance);

    if (isActive)
        instance->deactivate (instance);

    isProcessing = false;
    isActive = false;
}

template <typename SampleType>
clap_process_status ClapHost::processBlock (std::vector<std::vector<SampleType>>& channels, const InputEvents& in, OutputEvents& out)
{
    // Input and output share these pointers, so the plug-in processes the vectors in place. With
    // 10 vectors only the first 8 are passed.
    SampleType* pointers[maxChannels] {};
    const auto numChannels = std::min<uint32_t> (maxChannels, static_cast<uint32_t> (channels.size()));
    for (uint32_t channel = 0; channel < numChannels; ++channel)
        pointers[channel] = channels[channel].data();

    clap_audio_buffer_t input {};
    clap_audio_buffer_t output {};
    input.channel_count = output.channel_count = numChannels;

    if constexpr (std::is_same_v<SampleType, double>)
        input.data64 = output.data64 = pointers;
    else
        input.data32 = output.data32 = pointers;

    clap_process_t block {};
    block.steady_time = steadyTime;
    // The frame count comes from the first channel, so every passed channel must hold at least
    // that many samples; no channels means zero frames.
    block.frames_count = channels.empty() ? 0 : static_cast<uint32_t> (channels.front().size());
    block.transport = nullptr;
    block.audio_inputs = &input;
    block.audio_outputs = &output;
    // One input and one output port are always passed, even with zero channels.
    block.audio_inputs_count = 1;
    block.audio_outputs_count = 1;
    block.in_events = in.list();
    block.out_events = out.list();

    // steady_time was copied before this increment, so consecutive 64-frame blocks get 0, 64, 128.
    steadyTime += block.frames_count;
    // inProcess marks host calls made inside process() for the thread checks; process runs on the
    // calling thread.
    inProcess = true;
    const auto status = instance->process (instance, &block);
    inProcess = false;
    return status;
}

clap_process_status ClapHost::process (std::vector<std::vector<float>>& channels, const InputEvents& in, OutputEvents& out)
{
    return processBlock (channels, in, out);
}

clap_process_status ClapHost::process (std::vector<std::vector<double>>& channels, const InputEvents& in, OutputEvents& out)
{
    return processBlock (channels, in, out);
}

double ClapHost::parameterValue (clap_id id) const
{
    // Asks the plug-in for the params extension on each call rather than using read.params.
    const auto* params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    double value = 0.0;
    // NaN when the extension is absent or get_value returns false.
    return params != nullptr && params->get_value (instance, id, &value) ? value : std::numeric_limits<double>::quiet_NaN();
}
} // namespace clap_test
