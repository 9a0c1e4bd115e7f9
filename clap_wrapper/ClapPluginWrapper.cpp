/*
 * Presents a JUCE AudioProcessor to a CLAP host. The static functions in Callbacks are what the
 * host calls through clap_plugin_t and the extension tables; each one finds the wrapper through
 * plugin_data and forwards the call to a member. Parameter values from the host are stored and
 * flagged on the audio or flush thread, and the processor's listeners hear of them later on the
 * main thread. Changes made by the editor go to the host straight onto the output list inside
 * process, or through the toHost queue at other times. pumpMessageLoop, run from the host's timer
 * and from on_main_thread, delivers deferred notifications to the host and services JUCE's Linux
 * event file descriptors.
 */
#include "ClapPluginWrapper.h"

#include "ClapEditorWindow.h"
#include "ClapParameterIds.h"
#include "IStateRestoreReport.h"

#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <poll.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace exl
{
namespace
{
// Set while the wrapper itself tells the processor's listeners about a host change, so the
// change is not echoed back to the host as if the editor had made it.
thread_local bool notifyingForHost = false;

// With zero capacity nothing is written, not even a terminator.
void copyText (const juce::String& text, char* destination, size_t capacity) noexcept
{
    if (capacity == 0)
        return;

    text.copyToUTF8 (destination, capacity);
    // The last byte is forced to zero, so text that fills the buffer still ends terminated.
    destination[capacity - 1] = 0;
}

/** A host's text as a juce::String; nothing when it is not valid UTF-8, because juce::String
    trusts its bytes and reads and writes past the end of malformed ones. */
std::optional<juce::String> textFromHost (const char* text, size_t numBytes)
{
    // Lengths beyond int are refused because both JUCE calls take an int length.
    if (numBytes > static_cast<size_t> (std::numeric_limits<int>::max())
        || ! juce::CharPointer_UTF8::isValidString (text, static_cast<int> (numBytes)))
        return std::nullopt;

    return juce::String::fromUTF8 (text, static_cast<int> (numBytes));
}

constexpr int maxMidiEventBytes = 3;
constexpr int midiEventOverheadBytes = 6; // sample position and size stored beside the bytes
constexpr int numMidiChannels = 16;
constexpr int maxMidiValue = 127;
// The channel pointer arrays are sized to this at activation, so processAudio never grows them;
// channels beyond it are ignored.
constexpr uint32_t maxBlockChannels = 64;
// loadState reads the host stream through a stack buffer of this size.
constexpr size_t stateReadChunkBytes = 4096;
} // namespace

//==============================================================================
struct ClapPluginWrapper::Callbacks
{
    // Each callback finds its wrapper through from() and forwards the call; null out-pointers from
    // the host are refused here before any member dereferences them.
    static bool init (const clap_plugin_t* p) { return from (p).init(); }
    // Deletes the wrapper that Create released, and with it the clap_plugin_t the host holds.
    static void destroy (const clap_plugin_t* p) { delete &from (p); }
    static bool activate (const clap_plugin_t* p, double rate, uint32_t minFrames, uint32_t maxFrames)
    {
        return from (p).activate (rate, minFrames, maxFrames);
    }
    static void deactivate (const clap_plugin_t* p) { from (p).deactivate(); }
    static bool startProcessing (const clap_plugin_t* p) { return from (p).startProcessing(); }
    static void stopProcessing (const clap_plugin_t* p) { from (p).stopProcessing(); }
    static void reset (const clap_plugin_t* p) { from (p).reset(); }
    static clap_process_status process (const clap_plugin_t* p, const clap_process_t* process)
    {
        // A null process struct is reported as an error without touching the wrapper.
        return process != nullptr ? from (p).process (*process) : CLAP_PROCESS_ERROR;
    }
    static const void* getExtension (const clap_plugin_t* p, const char* id)
    {
        return id != nullptr ? from (p).getExtension (id) : nullptr;
    }
    static void onMainThread (const clap_plugin_t* p) { from (p).onMainThread(); }

    //==============================================================================
    static uint32_t paramsCount (const clap_plugin_t* p) { return from (p).parameterCount(); }
    static bool paramsGetInfo (const clap_plugin_t* p, uint32_t index, clap_param_info_t* info)
    {
        return info != nullptr && from (p).parameterInfo (index, *info);
    }
    static bool paramsGetValue (const clap_plugin_t* p, clap_id id, double* value)
    {
        return value != nullptr && from (p).parameterValue (id, *value);
    }
    static bool paramsValueToText (const clap_plugin_t* p, clap_id id, double value, char* display, uint32_t size)
    {
        return display != nullptr && size > 0 && from (p).valueToText (id, value, display, size);
    }
    static bool paramsTextToValue (const clap_plugin_t* p, clap_id id, const char* display, double* value)
    {
        return display != nullptr && value != nullptr && from (p).textToValue (id, display, *value);
    }
    static void paramsFlush (const clap_plugin_t* p, const clap_input_events_t* in, const clap_output_events_t* out)
    {
        from (p).flush (in, out);
    }

    static bool stateSave (const clap_plugin_t* p, const clap_ostream_t* stream)
    {
        return stream != nullptr && from (p).saveState (*stream);
    }
    static bool stateLoad (const clap_plugin_t* p, const clap_istream_t* stream)
    {
        return stream != nullptr && from (p).loadState (*stream);
    }

    static uint32_t audioPortsCount (const clap_plugin_t* p, bool isInput) { return from (p).audioPortCount (isInput); }
    static bool audioPortsGet (const clap_plugin_t* p, uint32_t index, bool isInput, clap_audio_port_info_t* info)
    {
        return info != nullptr && from (p).audioPortInfo (index, isInput, *info);
    }

    // Ports can only be switched while inactive, which matches setAudioPortActive refusing while
    // active.
    static bool portsCanActivateWhileProcessing (const clap_plugin_t*) { return false; }
    static bool portsSetActive (const clap_plugin_t* p, bool isInput, uint32_t index, bool isActive, uint32_t sampleSize)
    {
        return from (p).setAudioPortActive (isInput, index, isActive, sampleSize);
    }

    static uint32_t notePortsCount (const clap_plugin_t* p, bool isInput) { return from (p).notePortCount (isInput); }
    static bool notePortsGet (const clap_plugin_t* p, uint32_t index, bool isInput, clap_note_port_info_t* info)
    {
        return info != nullptr && from (p).notePortInfo (index, isInput, *info);
    }

    // No note names are offered: the count is 0 and every get fails.
    static uint32_t noteNameCount (const clap_plugin_t*) { return 0; }
    static bool noteNameGet (const clap_plugin_t*, uint32_t, clap_note_name_t*) { return false; }

    static uint32_t latencyGet (const clap_plugin_t* p) { return from (p).latencySamples(); }
    static uint32_t tailGet (const clap_plugin_t* p) { return from (p).tailSamples(); }

    // The processor has no hard realtime requirement, so the host may render offline.
    static bool renderHasHardRealtimeRequirement (const clap_plugin_t*) { return false; }
    static bool renderSet (const clap_plugin_t* p, clap_plugin_render_mode mode) { return from (p).setRenderMode (mode); }

    static void trackInfoChanged (const clap_plugin_t* p) { from (p).trackInfoChanged(); }

    static void timerOnTimer (const clap_plugin_t* p, clap_id timerId) { from (p).onTimer (timerId); }

    static bool guiIsApiSupported (const clap_plugin_t* p, const char* api, bool isFloating)
    {
        return from (p).guiIsApiSupported (api, isFloating);
    }
    static bool guiGetPreferredApi (const clap_plugin_t*, const char** api, bool* isFloating)
    {
        // Embedded X11 is the only API guiIsApiSupported accepts.
        if (api == nullptr || isFloating == nullptr)
            return false;

        *api = CLAP_WINDOW_API_X11;
        *isFloating = false;
        return true;
    }
    static bool guiCreate (const clap_plugin_t* p, const char* api, bool isFloating) { return from (p).guiCreate (api, isFloating); }
    static void guiDestroy (const clap_plugin_t* p) { from (p).guiDestroy(); }
    static bool guiSetScale (const clap_plugin_t* p, double scale) { return from (p).guiSetScale (scale); }
    static bool guiGetSize (const clap_plugin_t* p, uint32_t* width, uint32_t* height)
    {
        return width != nullptr && height != nullptr && from (p).guiGetSize (*width, *height);
    }
    static bool guiCanResize (const clap_plugin_t* p) { return from (p).guiCanResize(); }
    static bool guiGetResizeHints (const clap_plugin_t* p, clap_gui_resize_hints_t* hints)
    {
        return hints != nullptr && from (p).guiGetResizeHints (*hints);
    }
    static bool guiAdjustSize (const clap_plugin_t* p, uint32_t* width, uint32_t* height)
    {
        return width != nullptr && height != nullptr && from (p).guiAdjustSize (*width, *height);
    }
    static bool guiSetSize (const clap_plugin_t* p, uint32_t width, uint32_t height) { return from (p).guiSetSize (width, height); }
    static bool guiSetParent (const clap_plugin_t* p, const clap_window_t* window)
    {
        return window != nullptr && from (p).guiSetParent (*window);
    }
    // Transient parents and titles belong to floating windows, and guiIsApiSupported refuses
    // floating windows.
    static bool guiSetTransient (const clap_plugin_t*, const clap_window_t*) { return false; }
    static void guiSuggestTitle (const clap_plugin_t*, const char*) {}
    static bool guiShow (const clap_plugin_t* p) { return from (p).guiShow(); }
    static bool guiHide (const clap_plugin_t* p) { return from (p).guiHide(); }

    //==============================================================================
    static constexpr clap_plugin_params_t params { paramsCount, paramsGetInfo, paramsGetValue,
                                                   paramsValueToText, paramsTextToValue, paramsFlush };
    // These tables are static and shared by every instance; getExtension hands out their
    // addresses.
    static constexpr clap_plugin_state_t state { stateSave, stateLoad };
    static constexpr clap_plugin_audio_ports_t audioPorts { audioPortsCount, audioPortsGet };
    static constexpr clap_plugin_audio_ports_activation_t audioPortsActivation { portsCanActivateWhileProcessing,
                                                                                 portsSetActive };
    static constexpr clap_plugin_note_ports_t notePorts { notePortsCount, notePortsGet };
    static constexpr clap_plugin_note_name_t noteName { noteNameCount, noteNameGet };
    static constexpr clap_plugin_latency_t latency { latencyGet };
    static constexpr clap_plugin_tail_t tail { tailGet };
    static constexpr clap_plugin_render_t render { renderHasHardRealtimeRequirement, renderSet };
    static constexpr clap_plugin_track_info_t trackInfo { trackInfoChanged };
    static constexpr clap_plugin_timer_support_t timerSupport { timerOnTimer };
    static constexpr clap_plugin_gui_t gui { guiIsApiSupported, guiGetPreferredApi, guiCreate, guiDestroy,
                                             guiSetScale, guiGetSize, guiCanResize, guiGetResizeHints,
                                             guiAdjustSize, guiSetSize, guiSetParent, guiSetTransient,
                                             guiSuggestTitle, guiShow, guiHide };
};

//==============================================================================
const clap_plugin_t* ClapPluginWrapper::Create (const clap_plugin_descriptor_t& descriptor,
                                                const clap_host_t& host,
                                                const ProcessorFactory& createProcessor)
{
    // The wrapper is built first. If no processor comes from the factory, the unique_ptr deletes
    // the wrapper and the host gets null.
    std::unique_ptr<ClapPluginWrapper> wrapper (new ClapPluginWrapper (descriptor, host));
    auto processor = createProcessor != nullptr ? createProcessor() : nullptr;

    if (processor == nullptr)
        return nullptr;

    wrapper->attachProcessor (std::move (processor));
    // Ownership passes to the host through plugin and comes back in the destroy callback.
    return &wrapper.release()->plugin;
}

ClapPluginWrapper::ClapPluginWrapper (const clap_plugin_descriptor_t& descriptor, const clap_host_t& hostIn)
    : host (hostIn)
{
    plugin.desc = &descriptor;
    // plugin_data points back to this object so from() can recover it in every callback.
    plugin.plugin_data = this;
    plugin.init = Callbacks::init;
    plugin.destroy = Callbacks::destroy;
    plugin.activate = Callbacks::activate;
    plugin.deactivate = Callbacks::deactivate;
    plugin.start_processing = Callbacks::startProcessing;
    plugin.stop_processing = Callbacks::stopProcessing;
    plugin.reset = Callbacks::reset;
    plugin.process = Callbacks::process;
    plugin.get_extension = Callbacks::getExtension;
    plugin.on_main_thread = Callbacks::onMainThread;
}

void ClapPluginWrapper::attachProcessor (std::unique_ptr<juce::AudioProcessor> processorIn)
{
    processor = std::move (processorIn);

    const auto& all = processor->getParameters();
    parameters.reserve (static_cast<size_t> (all.size()));

    for (int index = 0; index < all.size(); ++index)
    {
        auto* parameter = all[index];
        // The id is derived from the parameter's id text, or from its index when it has none.
        auto id = ClapParameterIds::fromParameter (*parameter, index);

        // Two id texts with one hash: keep ids unique, the later parameter moves on.
        while (std::any_of (parameters.begin(), parameters.end(), [id] (const Parameter& p) { return p.id == id; })
               || id == CLAP_INVALID_ID)
        {
            jassertfalse;
            // Moves to the next id within 31 bits; if 5 is taken, 6 is tried, and 0x7fffffff wraps
            // to 0.
            id = (id + 1) & 0x7fffffffu;
        }

        parameters.push_back ({ parameter, id });
        // Sorted after the loop so findParameterIndex can binary-search by id.
        idToIndex.emplace_back (id, index);
    }

    std::sort (idToIndex.begin(), idToIndex.end());
    // One flag per parameter, set on the audio or flush thread and cleared on the main thread; the
    // array is sized once here.
    changedByHost.reset (new std::atomic<bool>[parameters.size()]);
    for (size_t i = 0; i < parameters.size(); ++i)
        changedByHost[i] = false;

    // The play head and listener come last, once the id tables exist, because the listener
    // callbacks index them.
    processor->setPlayHead (&playHead);
    processor->addListener (this);
}

ClapPluginWrapper::~ClapPluginWrapper()
{
    // The editor window goes first, while the processor its editor works with still exists.
    editorWindow.reset();

    // Unregistering first means the host stops calling onTimer on this object.
    if (hostTimers != nullptr && messageLoopTimer != CLAP_INVALID_ID)
        hostTimers->unregister_timer (&host, messageLoopTimer);

    if (processor != nullptr)
    {
        // Covers a host that destroys the plug-in without deactivating it.
        if (isActive)
            processor->releaseResources();

        // The listener and play head are detached before the processor is deleted.
        processor->removeListener (this);
        processor->setPlayHead (nullptr);
        processor.reset();
    }
}

ClapPluginWrapper& ClapPluginWrapper::from (const clap_plugin_t* p) noexcept
{
    // plugin_data was set to the wrapper in the constructor.
    return *static_cast<ClapPluginWrapper*> (p->plugin_data);
}

bool ClapPluginWrapper::isAudioThread() const noexcept
{
    // audioThreadId is set only inside process, so this holds only during a process call on that
    // thread.
    return audioThreadId.load() == juce::Thread::getCurrentThreadId();
}

template <typename Extension>
const Extension* ClapPluginWrapper::hostExtension (const char* id) const
{
    // For a host without get_extension, every extension is null.
    return host.get_extension != nullptr ? static_cast<const Extension*> (host.get_extension (&host, id)) : nullptr;
}

//==============================================================================
bool ClapPluginWrapper::init()
{
    // Each cached host extension may be null, and every use of one checks for null first.
    hostParams = hostExtension<clap_host_params_t> (CLAP_EXT_PARAMS);
    hostLatency = hostExtension<clap_host_latency_t> (CLAP_EXT_LATENCY);
    hostState = hostExtension<clap_host_state_t> (CLAP_EXT_STATE);
    hostGui = hostExtension<clap_host_gui_t> (CLAP_EXT_GUI);
    hostTimers = hostExtension<clap_host_timer_support_t> (CLAP_EXT_TIMER_SUPPORT);
    hostThreadCheck = hostExtension<clap_host_thread_check_t> (CLAP_EXT_THREAD_CHECK);
    hostTrackInfo = hostExtension<clap_host_track_info_t> (CLAP_EXT_TRACK_INFO);
    // The stable id is tried first and the draft id second.
    if (hostTrackInfo == nullptr)
        hostTrackInfo = hostExtension<clap_host_track_info_t> (CLAP_EXT_TRACK_INFO_COMPAT);

    // Gives the processor its track properties once at init; the host's changed calls refresh them
    // later.
    trackInfoChanged();

    // Many hosts read our extensions only once init has returned, and refuse a timer from a
    // plug-in whose timer support they have not read yet: the timer is asked for from the first
    // main-thread callback instead (or from an earlier activation, editor or state load).
    if (host.request_callback != nullptr)
        host.request_callback (&host);

    return true;
}

void ClapPluginWrapper::startMessageLoopTimer()
{
    // JUCE's timers, asynchronous updates and window events all arrive through its message
    // queue: the host's timer on its main thread is what keeps that queue moving. A host that
    // refused it once may take it at a later main-thread call.
    if (messageLoopTimer != CLAP_INVALID_ID || hostTimers == nullptr || hostTimers->register_timer == nullptr)
        return;

    // On refusal the id stays invalid, so the next main-thread call asks again.
    if (! hostTimers->register_timer (&host, messageLoopPeriodMs, &messageLoopTimer))
        messageLoopTimer = CLAP_INVALID_ID;
}

bool ClapPluginWrapper::activate (double newSampleRate, uint32_t, uint32_t maxFrames)
{
    // A rate of zero or less, or a zero block size, is refused.
    if (newSampleRate <= 0.0 || maxFrames == 0)
        return false;

    sampleRate = newSampleRate;
    maxFramesPerBlock = maxFrames;

    // The scratch channel count is the larger of the processor's input and output totals, capped
    // at maxBlockChannels; 2 inputs and 6 outputs give 6.
    const auto numChannels = static_cast<int> (std::min<uint32_t> (
        maxBlockChannels,
        static_cast<uint32_t> (std::max (processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels()))));
    scratchFloat.setSize (numChannels, static_cast<int> (maxFrames));
    scratchDouble.setSize (numChannels, static_cast<int> (maxFrames));
    // Both pointer arrays always hold maxBlockChannels entries, so processAudio writes into them
    // without resizing.
    channelsFloat.assign (maxBlockChannels, nullptr);
    channelsDouble.assign (maxBlockChannels, nullptr);
    // MIDI storage is reserved here; midiBytesUsed keeps each block within this reservation so
    // process does not allocate.
    midi.ensureSize (static_cast<size_t> (midiBytesPerBlock));
    midi.clear();

    // The rate and block size are set before prepareToPlay, which may read them.
    processor->setRateAndBufferSizeDetails (sampleRate, static_cast<int> (maxFrames));
    processor->prepareToPlay (sampleRate, static_cast<int> (maxFrames));
    isActive = true;

    // A host that never answers request_callback still runs the processor's asynchronous work.
    startMessageLoopTimer();
    return true;
}

void ClapPluginWrapper::deactivate()
{
    // A second deactivate, or one without activate, does nothing.
    if (! isActive)
        return;

    isActive = false;
    processor->releaseResources();
}

bool ClapPluginWrapper::startProcessing()
{
    // isProcessing decides whether flush and sendToHost ask the host for a callback or flush.
    isProcessing = true;
    return true;
}

void ClapPluginWrapper::stopProcessing()
{
    isProcessing = false;
}

void ClapPluginWrapper::reset()
{
    // Forwarded as is; the wrapper keeps no per-block state of its own across calls.
    processor->reset();
}

const void* ClapPluginWrapper::getExtension (const char* id) const
{
    // Callbacks has already refused a null id.
    const auto is = [id] (const char* candidate) { return std::strcmp (id, candidate) == 0; };

    if (is (CLAP_EXT_PARAMS)) return &Callbacks::params;
    if (is (CLAP_EXT_STATE)) return &Callbacks::state;
    if (is (CLAP_EXT_AUDIO_PORTS)) return &Callbacks::audioPorts;
    // Both the stable and the draft identifiers lead to the same table.
    if (is (CLAP_EXT_AUDIO_PORTS_ACTIVATION) || is (CLAP_EXT_AUDIO_PORTS_ACTIVATION_COMPAT)) return &Callbacks::audioPortsActivation;
    if (is (CLAP_EXT_NOTE_PORTS)) return &Callbacks::notePorts;
    if (is (CLAP_EXT_NOTE_NAME)) return &Callbacks::noteName;
    if (is (CLAP_EXT_LATENCY)) return &Callbacks::latency;
    if (is (CLAP_EXT_TAIL)) return &Callbacks::tail;
    if (is (CLAP_EXT_RENDER)) return &Callbacks::render;
    if (is (CLAP_EXT_TRACK_INFO) || is (CLAP_EXT_TRACK_INFO_COMPAT)) return &Callbacks::trackInfo;
    if (is (CLAP_EXT_TIMER_SUPPORT)) return &Callbacks::timerSupport;
    // The GUI extension is offered only when the processor has an editor.
    if (is (CLAP_EXT_GUI) && processor->hasEditor()) return &Callbacks::gui;
    return nullptr;
}

void ClapPluginWrapper::onMainThread()
{
    // Tries again for the timer on every main-thread callback, then does the deferred main-thread
    // work.
    startMessageLoopTimer();
    pumpMessageLoop();
}

//==============================================================================
uint32_t ClapPluginWrapper::parameterCount() const noexcept
{
    return static_cast<uint32_t> (parameters.size());
}

bool ClapPluginWrapper::parameterInfo (uint32_t index, clap_param_info_t& info) const
{
    if (index >= parameters.size())
        return false;

    const auto& entry = parameters[index];
    // Zeroing leaves module and other unset fields empty. Every parameter is exposed in its
    // normalised 0..1 range.
    info = {};
    info.id = entry.id;
    // Nothing is stepped for the host: discrete parameters still take any 0..1 value and snap
    // on their own, which keeps automation curves of every format alike.
    info.flags = entry.parameter->isAutomatable() ? static_cast<uint32_t> (CLAP_PARAM_IS_AUTOMATABLE) : 0u;
    // The cookie is the parameter pointer; incoming events are still looked up by id, not by
    // cookie.
    info.cookie = entry.parameter;
    // The name is cut to fit CLAP_NAME_SIZE, and copyText terminates it.
    copyText (entry.parameter->getName (CLAP_NAME_SIZE - 1), info.name, sizeof (info.name));
    info.module[0] = 0;
    info.min_value = 0.0;
    info.max_value = 1.0;
    // The default value is also normalised.
    info.default_value = entry.parameter->getDefaultValue();
    return true;
}

int ClapPluginWrapper::findParameterIndex (clap_id id) const noexcept
{
    // Every index is 0 or more, so (id, 0) sorts at or before any pair with that id; looking for
    // 42 lands on (42, 3) if it exists.
    const auto found = std::lower_bound (idToIndex.begin(), idToIndex.end(), std::make_pair (id, 0));
    // -1 marks an unknown id, and every caller checks for it.
    return found != idToIndex.end() && found->first == id ? found->second : -1;
}

bool ClapPluginWrapper::parameterValue (clap_id id, double& value) const noexcept
{
    const auto index = findParameterIndex (id);
    if (index < 0)
        return false;

    // A processor may hold a value outside 0..1 (one restored as a state stored it); the host was
    // promised that range and gets its nearest end.
    const auto current = static_cast<double> (parameters[static_cast<size_t> (index)].parameter->getValue());
    // NaN and infinities give 0, and finite values are clamped; 1.3 gives 1.
    value = std::isfinite (current) ? juce::jlimit (0.0, 1.0, current) : 0.0;
    return true;
}

bool ClapPluginWrapper::valueToText (clap_id id, double value, char* display, uint32_t size) const
{
    const auto index = findParameterIndex (id);
    // Non-finite values are refused; finite ones are clamped to 0..1 before the text is made.
    if (index < 0 || ! std::isfinite (value))
        return false;

    const auto& parameter = *parameters[static_cast<size_t> (index)].parameter;
    // A length of size - 1 leaves room for the terminator.
    copyText (parameter.getText (static_cast<float> (juce::jlimit (0.0, 1.0, value)), static_cast<int> (size) - 1),
              display, size);
    return true;
}

bool ClapPluginWrapper::textToValue (clap_id id, const char* display, double& value) const
{
    const auto index = findParameterIndex (id);
    if (index < 0)
        return false;

    // "nan" parses as a number and passes every clamp: a text that names no value is refused.
    const auto& parameter = *parameters[static_cast<size_t> (index)].parameter;
    // Callbacks has already refused a null display.
    const auto text = textFromHost (display, std::strlen (display));
    if (! text.has_value())
        return false;

    const auto parsed = parameter.getValueForText (*text);
    if (! std::isfinite (parsed))
        return false;

    // A finite parse is clamped; 1.2 gives 1.
    value = juce::jlimit (0.0f, 1.0f, parsed);
    return true;
}

void ClapPluginWrapper::flush (const clap_input_events_t* in, const clap_output_events_t* out) noexcept
{
    // Flush never overlaps process, but it may run on the audio thread or the main thread.
    if (in != nullptr)
    {
        const auto numEvents = in->size (in);
        for (uint32_t i = 0; i < numEvents; ++i)
            if (const auto* header = in->get (in, i))
                if (header->space_id == CLAP_CORE_EVENT_SPACE_ID && header->type == CLAP_EVENT_PARAM_VALUE)
                    handleInputEvent (*header, 0);
    }

    if (out != nullptr)
        toHost.popInto (*out);

    // Only when audio is stopped does this ask for a main-thread callback, so the listeners still
    // hear of the host's changes.
    if (hostChangesWaiting && ! isProcessing && host.request_callback != nullptr)
        host.request_callback (&host);
}

void ClapPluginWrapper::setParameterFromHost (int index, double value) noexcept
{
    // The -1 that findParameterIndex returns for an unknown id ends here, as do non-finite values.
    if (index < 0 || ! std::isfinite (value))
        return;

    // Clamped before narrowing; 1.5 gives 1.0f.
    const auto normalised = static_cast<float> (juce::jlimit (0.0, 1.0, value));
    auto& parameter = *parameters[static_cast<size_t> (index)].parameter;

    // An unchanged value sets no flag, so the listeners are not called.
    if (parameter.getValue() == normalised)
        return;

    // The value itself is a plain store; the parameter's listeners hear of it on the main
    // thread, because telling them takes the parameter's lock.
    parameter.setValue (normalised);
    changedByHost[static_cast<size_t> (index)] = true;
    // Set after the parameter's own flag, so a pump that finds this set also finds which parameter
    // changed.
    hostChangesWaiting = true;
}

void ClapPluginWrapper::notifyParameterListeners()
{
    // The global flag is cleared before the scan; a change that arrives during the scan sets it
    // again and is handled by the next pump.
    if (! hostChangesWaiting.exchange (false))
        return;

    // Makes audioProcessorParameterChanged ignore these calls, so host changes are not sent back
    // to the host.
    const juce::ScopedValueSetter<bool> notifying (notifyingForHost, true);

    for (size_t i = 0; i < parameters.size(); ++i)
        if (changedByHost[i].exchange (false))
            parameters[i].parameter->sendValueChangedMessageToListeners (parameters[i].parameter->getValue());
}

//==============================================================================
bool ClapPluginWrapper::saveState (const clap_ostream_t& stream)
{
    juce::MemoryBlock block;
    processor->getStateInformation (block);

    const auto* data = static_cast<const char*> (block.getData());
    auto remaining = static_cast<uint64_t> (block.getSize());

    while (remaining > 0)
    {
        // A host that reports more than it was given would send us walking past the block.
        const auto written = stream.write (&stream, data, remaining);
        // A write of zero or less counts as failure, with no retry, and so does one that claims
        // more than was offered.
        if (written <= 0 || static_cast<uint64_t> (written) > remaining)
            return false;

        data += written;
        remaining -= static_cast<uint64_t> (written);
    }

    return true;
}

bool ClapPluginWrapper::loadState (const clap_istream_t& stream)
{
    juce::MemoryBlock block;
    // The state is read chunk by chunk into a growing block.
    char chunk[stateReadChunkBytes];

    for (;;)
    {
        // A read that reports more than the chunk holds is a host fault, as is a state longer
        // than the processor can be handed (and a stream that never ends).
        const auto numRead = stream.read (&stream, chunk, sizeof (chunk));
        if (numRead < 0 || static_cast<uint64_t> (numRead) > sizeof (chunk))
            return false;
        if (numRead == 0)
            break;

        // The total is capped at int because setStateInformation takes an int size.
        if (block.getSize() + static_cast<size_t> (numRead) > static_cast<size_t> (std::numeric_limits<int>::max()))
            return false;

        block.append (chunk, static_cast<size_t> (numRead));
    }

    // An empty stream is refused without touching the processor.
    if (block.isEmpty())
        return false;

    {
        // While the processor restores itself, loadingState keeps its parameter changes and
        // gestures from going back to the host.
        const juce::ScopedValueSetter<bool> loading (loadingState, true);
        processor->setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    }

    // What a restored state sets off asynchronously needs the message loop, with audio stopped too.
    startMessageLoopTimer();

    if (hostParams != nullptr)
        hostParams->rescan (&host, CLAP_PARAM_RESCAN_VALUES);

    const auto* report = dynamic_cast<const IStateRestoreReport*> (processor.get());
    // A processor that implements IStateRestoreReport can report failure; any other processor
    // counts as restored.
    return report == nullptr || report->didLastStateRestoreApply();
}

//==============================================================================
uint32_t ClapPluginWrapper::audioPortCount (bool isInput) const
{
    // One CLAP audio port for each JUCE bus.
    return static_cast<uint32_t> (processor->getBusCount (isInput));
}

bool ClapPluginWrapper::audioPortInfo (uint32_t index, bool isInput, clap_audio_port_info_t& info) const
{
    const auto* bus = processor->getBus (isInput, static_cast<int> (index));
    if (bus == nullptr)
        return false;

    const auto numChannels = bus->getNumberOfChannels();
    info = {};
    // The port id is the bus index.
    info.id = index;
    copyText (bus->getName(), info.name, sizeof (info.name));
    // The first bus is the main port.
    info.flags = index == 0 ? static_cast<uint32_t> (CLAP_AUDIO_PORT_IS_MAIN) : 0u;

    // Because processAudio picks one sample type for the whole block from the first buffer, a
    // common sample size is required.
    if (processor->supportsDoublePrecisionProcessing())
        info.flags |= CLAP_AUDIO_PORT_SUPPORTS_64BITS | CLAP_AUDIO_PORT_PREFERS_64BITS
                    | CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE;

    info.channel_count = static_cast<uint32_t> (numChannels);
    // Buses with other channel counts get no port type.
    info.port_type = numChannels == 2 ? CLAP_PORT_STEREO : numChannels == 1 ? CLAP_PORT_MONO : nullptr;
    // A port pairs in place with the bus of the same index on the other side, if that bus exists.
    info.in_place_pair = processor->getBus (! isInput, static_cast<int> (index)) != nullptr ? index : CLAP_INVALID_ID;
    return true;
}

bool ClapPluginWrapper::setAudioPortActive (bool isInput, uint32_t index, bool shouldBeActive, uint32_t sampleSize)
{
    // Refused while active, and for indexes beyond the bus count.
    if (index >= audioPortCount (isInput) || isActive)
        return false;

    // Only the main pair feeds the processor; an inactive one is read as silence.
    if (index == 0)
        (isInput ? inputsActive : outputsActive) = shouldBeActive;

    // 64 switches to double only when the processor supports it and 32 switches to single; any
    // other size leaves the precision as it was.
    if (sampleSize == 64 && processor->supportsDoublePrecisionProcessing())
        processor->setProcessingPrecision (juce::AudioProcessor::doublePrecision);
    else if (sampleSize == 32)
        processor->setProcessingPrecision (juce::AudioProcessor::singlePrecision);

    return true;
}

uint32_t ClapPluginWrapper::notePortCount (bool isInput) const
{
    // At most one note port on each side.
    return (isInput ? processor->acceptsMidi() : processor->producesMidi()) ? 1u : 0u;
}

bool ClapPluginWrapper::notePortInfo (uint32_t index, bool isInput, clap_note_port_info_t& info) const
{
    if (index >= notePortCount (isInput))
        return false;

    info = {};
    info.id = 0;
    // Both dialects are taken; handleInputEvent turns CLAP notes into MIDI bytes.
    info.supported_dialects = CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI;
    info.preferred_dialect = CLAP_NOTE_DIALECT_CLAP;
    copyText (isInput ? "MIDI Input" : "MIDI Output", info.name, sizeof (info.name));
    return true;
}

//==============================================================================
uint32_t ClapPluginWrapper::latencySamples() const
{
    // A negative latency is reported as 0.
    return static_cast<uint32_t> (std::max (0, processor->getLatencySamples()));
}

uint32_t ClapPluginWrapper::tailSamples() const noexcept
{
    const auto tailSeconds = processor->getTailLengthSeconds();
    // This test also sends NaN, zero and negative tails to 0.
    if (! (tailSeconds > 0.0))
        return 0;

    const auto samples = tailSeconds * sampleRate;
    // Values at or above INT32_MAX, which CLAP reads as infinite, are capped there; otherwise the
    // value is rounded, so 2.5 s at 48000 Hz gives 120000.
    return samples >= static_cast<double> (INT32_MAX) ? static_cast<uint32_t> (INT32_MAX)
                                                      : static_cast<uint32_t> (samples + 0.5);
}

bool ClapPluginWrapper::setRenderMode (clap_plugin_render_mode mode)
{
    if (mode != CLAP_RENDER_REALTIME && mode != CLAP_RENDER_OFFLINE)
        return false;

    // Offline rendering maps to JUCE's non-realtime mode.
    processor->setNonRealtime (mode == CLAP_RENDER_OFFLINE);
    return true;
}

void ClapPluginWrapper::trackInfoChanged()
{
    if (hostTrackInfo == nullptr || hostTrackInfo->get == nullptr)
        return;

    clap_track_info_t info {};
    if (! hostTrackInfo->get (&host, &info))
        return;

    juce::AudioProcessor::TrackProperties properties;
    if ((info.flags & CLAP_TRACK_INFO_HAS_TRACK_NAME) != 0)
        properties.name = textFromHost (info.name, strnlen (info.name, sizeof (info.name))).value_or (juce::String());
    if ((info.flags & CLAP_TRACK_INFO_HAS_TRACK_COLOR) != 0)
        properties.colour = juce::Colour (info.color.red, info.color.green, info.color.blue, info.color.alpha);

    // Fields the host did not flag stay unset in the properties.
    processor->updateTrackProperties (properties);
}

void ClapPluginWrapper::onTimer (clap_id timerId)
{
    // Only the message-loop timer pumps.
    if (timerId == messageLoopTimer)
        pumpMessageLoop();
}

void ClapPluginWrapper::pumpMessageLoop()
{
    // Host parameter changes reach the listeners first, then the deferred host notifications go
    // out, then the event loop is served.
    notifyParameterListeners();

    if (latencyChanged.exchange (false))
    {
        // While active, a latency change needs a restart; otherwise the host's latency extension
        // is told.
        if (isActive)
            host.request_restart (&host);
        else if (hostLatency != nullptr)
            hostLatency->changed (&host);
    }

    if (parameterInfoChanged.exchange (false) && hostParams != nullptr)
        hostParams->rescan (&host, CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_TEXT);

    if (stateChanged.exchange (false) && hostState != nullptr)
        hostState->mark_dirty (&host);

    // Every file descriptor JUCE watches (its message queue, the X display) is polled without
    // waiting and served when readable.
    for (const auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
    {
        pollfd descriptor { fd, POLLIN, 0 };
        // A zero timeout means polling never blocks the host's main thread.
        if (::poll (&descriptor, 1, 0) > 0 && (descriptor.revents & POLLIN) != 0)
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
    }
}

//==============================================================================
clap_process_status ClapPluginWrapper::process (const clap_process_t& block) noexcept
{
    const auto numFrames = block.frames_count;
    // Denormals are off for the whole block.
    const juce::ScopedNoDenormals noDenormals;

    // Published so sendToHost can push straight onto this block's output list; both are cleared
    // before returning.
    audioThreadId = juce::Thread::getCurrentThreadId();
    audioThreadOutput = block.out_events;

    // Queued editor events go out first, stamped at sample 0.
    if (block.out_events != nullptr)
        toHost.popInto (*block.out_events);

    // The MIDI buffer and its byte budget start empty each block.
    midi.clear();
    midiBytesUsed = 0;

    if (block.in_events != nullptr)
        handleInputEvents (*block.in_events, numFrames);

    // The transport is updated before processBlock reads the play head.
    playHead.update (block.transport, sampleRate);

    auto status = CLAP_PROCESS_CONTINUE;

    if (numFrames > 0)
    {
        jassert (numFrames <= maxFramesPerBlock);

        // The sample type follows the first output port, or the first input port when there are no
        // outputs.
        const auto* firstBuffer = block.audio_outputs_count > 0 ? block.audio_outputs
                                : block.audio_inputs_count > 0 ? block.audio_inputs
                                                               : nullptr;
        // 64-bit processing is used only when the host gives data64 and no data32.
        const auto use64 = firstBuffer != nullptr && firstBuffer->data64 != nullptr && firstBuffer->data32 == nullptr;

        const auto processed = use64 ? processAudio (block, scratchDouble, channelsDouble, true)
                                     : processAudio (block, scratchFloat, channelsFloat, false);

        if (! processed)
            status = CLAP_PROCESS_ERROR;
    }

    // The processor writes its MIDI output into the same buffer it read from, so this sends what
    // processBlock left there.
    if (block.out_events != nullptr && processor->producesMidi())
        sendMidiToHost (*block.out_events, numFrames);

    audioThreadOutput = nullptr;
    // Cleared so that isAudioThread() is false outside process.
    audioThreadId = nullptr;
    return status;
}

void ClapPluginWrapper::handleInputEvents (const clap_input_events_t& in, uint32_t numFrames) noexcept
{
    const auto numEvents = in.size (&in);
    for (uint32_t i = 0; i < numEvents; ++i)
        if (const auto* header = in.get (&in, i))
            handleInputEvent (*header, numFrames);
}

void ClapPluginWrapper::handleInputEvent (const clap_event_header_t& header, uint32_t numFrames) noexcept
{
    if (header.space_id != CLAP_CORE_EVENT_SPACE_ID)
        return;

    // Times are clamped to the last frame, so 600 in a 512-frame block gives 511; flush passes 0
    // frames and gets 0.
    const auto samplePosition = static_cast<int> (numFrames > 0 ? std::min (header.time, numFrames - 1) : 0);

    const auto addMidi = [&] (const uint8_t* bytes, int numBytes) {
        // Each event costs its bytes plus overhead, and an event that would exceed the budget is
        // dropped.
        if (midiBytesUsed + numBytes + midiEventOverheadBytes > midiBytesPerBlock)
            return;

        midi.addEvent (bytes, numBytes, samplePosition);
        midiBytesUsed += numBytes + midiEventOverheadBytes;
    };

    // An event shorter than its type says is a host fault: reading its fields would run past it.
    const auto isAtLeast = [&header] (size_t size) { return header.size >= size; };

    switch (header.type)
    {
        case CLAP_EVENT_PARAM_VALUE:
        {
            if (! isAtLeast (sizeof (clap_event_param_value_t)))
                break;

            const auto& event = reinterpret_cast<const clap_event_param_value_t&> (header);
            // An unknown id gives -1, which setParameterFromHost ignores.
            setParameterFromHost (findParameterIndex (event.param_id), event.value);
            break;
        }

        case CLAP_EVENT_NOTE_ON:
        case CLAP_EVENT_NOTE_OFF:
        {
            if (! isAtLeast (sizeof (clap_event_note_t)))
                break;

            const auto& event = reinterpret_cast<const clap_event_note_t&> (header);
            // Keys and channels outside MIDI's range, such as the -1 wildcard, are dropped.
            if (event.key < 0 || event.key > maxMidiValue || event.channel < 0 || event.channel >= numMidiChannels)
                break;

            const auto isOn = header.type == CLAP_EVENT_NOTE_ON;
            // Clamped before the conversion: a NaN, infinite or huge velocity has no int value.
            const auto unitVelocity = std::isnan (event.velocity) ? 0.0 : juce::jlimit (0.0, 1.0, event.velocity);
            // A velocity of 0.5 gives 0.5 * 127 + 0.5 = 64.
            auto velocity = static_cast<int> (unitVelocity * maxMidiValue + 0.5);
            // A CLAP note-on at velocity 0 is still a note-on; in MIDI it would read as a note-off.
            if (isOn)
                velocity = std::max (1, velocity);

            // The status byte is 0x90 or 0x80 with the channel in the low bits; a note-on on
            // channel 2 gives 0x92.
            const uint8_t bytes[maxMidiEventBytes] { static_cast<uint8_t> ((isOn ? 0x90 : 0x80) | event.channel),
                                                     static_cast<uint8_t> (event.key),
                                                     static_cast<uint8_t> (velocity) };
            addMidi (bytes, maxMidiEventBytes);
            break;
        }

        case CLAP_EVENT_MIDI:
        {
            if (! isAtLeast (sizeof (clap_event_midi_t)))
                break;

            const auto& event = reinterpret_cast<const clap_event_midi_t&> (header);
            const auto size = juce::MidiMessage::getMessageLengthFromFirstByte (event.data[0]);
            // Only messages that start with a status byte and need at most three bytes go through.
            if ((event.data[0] & 0x80) != 0 && size <= maxMidiEventBytes)
                addMidi (event.data, size);
            break;
        }

        case CLAP_EVENT_MIDI_SYSEX:
        {
            if (! isAtLeast (sizeof (clap_event_midi_sysex_t)))
                break;

            const auto& event = reinterpret_cast<const clap_event_midi_sysex_t&> (header);
            // A SysEx message must be smaller than the whole block budget, and addMidi may still
            // drop it.
            if (event.buffer != nullptr && event.size > 0 && event.size < static_cast<uint32_t> (midiBytesPerBlock))
                addMidi (event.buffer, static_cast<int> (event.size));
            break;
        }

        default:
            break;
    }
}

template <typename SampleType>
bool ClapPluginWrapper::processAudio (const clap_process_t& block,
                                      juce::AudioBuffer<SampleType>& scratch,
                                      std::vector<SampleType*>& channels,
                                      bool use64) noexcept
{
    const auto numFrames = static_cast<int> (block.frames_count);
    // Returns the host's pointer for the matching sample type, or null when the host gave no
    // buffer of that type.
    const auto pick = [use64] (const clap_audio_buffer_t& buffer, uint32_t channel) -> SampleType* {
        if constexpr (std::is_same_v<SampleType, double>)
            return use64 && buffer.data64 != nullptr ? buffer.data64[channel] : nullptr;
        else
            return ! use64 && buffer.data32 != nullptr ? buffer.data32[channel] : nullptr;
    };

    // JUCE's layout: one buffer whose first channels carry the inputs (all input buses in
    // order) and come back as the outputs (all output buses in order), processed in place.
    uint32_t numOutputs = 0;
    // The channels of all output ports go in order into the first slots; inactive outputs give
    // none.
    if (outputsActive)
        for (uint32_t port = 0; port < block.audio_outputs_count; ++port)
            for (uint32_t channel = 0; channel < block.audio_outputs[port].channel_count && numOutputs < maxBlockChannels; ++channel)
                channels[numOutputs++] = pick (block.audio_outputs[port], channel);

    uint32_t numInputs = 0;
    uint32_t numChannels = numOutputs;
    for (uint32_t port = 0; port < block.audio_inputs_count; ++port)
    {
        for (uint32_t channel = 0; channel < block.audio_inputs[port].channel_count && numInputs < maxBlockChannels; ++channel)
        {
            // An inactive input reads as null and is cleared below.
            const auto* source = inputsActive ? pick (block.audio_inputs[port], channel) : nullptr;

            // Inputs past the output count get scratch channels; with 2 outputs and 4 inputs,
            // inputs 2 and 3 use scratch channels 2 and 3.
            if (numInputs >= numOutputs)
            {
                // Inputs beyond the outputs go through scratch channels sized at activation; a
                // block longer than promised does not fit them, so those inputs stay out of it.
                if (static_cast<int> (numInputs) >= scratch.getNumChannels() || numFrames > scratch.getNumSamples())
                    break;

                channels[numInputs] = scratch.getWritePointer (static_cast<int> (numInputs));
                numChannels = numInputs + 1;
            }

            auto* destination = channels[numInputs];
            // An output channel the host gave no pointer for makes the block fail.
            if (destination == nullptr)
                return false;

            // Inputs are copied into the output slot unless the host already processes in place.
            if (source == nullptr)
                juce::FloatVectorOperations::clear (destination, numFrames);
            else if (source != destination)
                juce::FloatVectorOperations::copy (destination, source, numFrames);

            ++numInputs;
        }
    }

    // Outputs without a matching input are cleared; with no inputs and 2 outputs, both are zeroed.
    for (auto channel = numInputs; channel < numOutputs; ++channel)
    {
        if (channels[channel] == nullptr)
            return false;

        juce::FloatVectorOperations::clear (channels[channel], numFrames);
    }

    // The buffer refers to the channel pointers, so processing writes straight into the host's
    // outputs.
    juce::AudioBuffer<SampleType> buffer (channels.data(), static_cast<int> (numChannels), numFrames);

    // A suspended processor outputs silence, and the block still counts as processed.
    if (processor->isSuspended())
    {
        buffer.clear();
        return true;
    }

    if constexpr (std::is_same_v<SampleType, double>)
    {
        // A double-precision block for a processor that only handles floats gives silence and an
        // error.
        if (! processor->supportsDoublePrecisionProcessing())
        {
            buffer.clear();
            return false;
        }
    }

    processor->processBlock (buffer, midi);
    return true;
}

void ClapPluginWrapper::sendMidiToHost (const clap_output_events_t& out, uint32_t numFrames) noexcept
{
    for (const auto metadata : midi)
    {
        // Only messages of up to three bytes fit a CLAP MIDI event; longer ones are skipped.
        if (metadata.numBytes > maxMidiEventBytes)
            continue;

        clap_event_midi_t event {};
        event.header.size = sizeof (event);
        // Times are clamped into the block, as on input.
        event.header.time = static_cast<uint32_t> (juce::jlimit (0, static_cast<int> (numFrames > 0 ? numFrames - 1 : 0),
                                                                 metadata.samplePosition));
        event.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
        event.header.type = CLAP_EVENT_MIDI;
        event.port_index = 0;
        std::copy (metadata.data, metadata.data + metadata.numBytes, event.data);
        out.try_push (&out, &event.header);
    }
}

//==============================================================================
void ClapPluginWrapper::sendToHost (ClapHostEventQueue::Kind kind, int parameterIndex, double value)
{
    // Indexes outside the parameter list are ignored.
    if (parameterIndex < 0 || static_cast<size_t> (parameterIndex) >= parameters.size())
        return;

    const auto id = parameters[static_cast<size_t> (parameterIndex)].id;

    // Inside process, the event goes straight onto the block's output list; if the host gave no
    // list, it is dropped.
    if (isAudioThread())
    {
        if (const auto* out = audioThreadOutput.load())
            ClapHostEventQueue::pushTo (*out, kind, id, value);
        return;
    }

    // Everywhere else the event is queued; when the queue is full, push drops it.
    toHost.push (kind, id, value);

    // While audio is stopped nobody would collect the event: ask the host to flush.
    if (! isProcessing && hostParams != nullptr && hostParams->request_flush != nullptr)
        hostParams->request_flush (&host);
}

void ClapPluginWrapper::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue)
{
    // Changes from host notifications or from a state load are not echoed back.
    if (notifyingForHost || loadingState)
        return;

    sendToHost (ClapHostEventQueue::Kind::value, index, newValue);
}

void ClapPluginWrapper::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    // Gestures are suppressed only during a state load.
    if (! loadingState)
        sendToHost (ClapHostEventQueue::Kind::gestureBegin, index, 0.0);
}

void ClapPluginWrapper::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    if (! loadingState)
        sendToHost (ClapHostEventQueue::Kind::gestureEnd, index, 0.0);
}

void ClapPluginWrapper::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details)
{
    // These flags may be set on any thread; pumpMessageLoop clears them and tells the host.
    if (details.latencyChanged)
        latencyChanged = true;
    if (details.parameterInfoChanged)
        parameterInfoChanged = true;
    if (details.nonParameterStateChanged)
        stateChanged = true;

    // Host calls for these belong on the main thread: the next timer tick or main-thread
    // callback delivers them.
    if ((details.latencyChanged || details.parameterInfoChanged || details.nonParameterStateChanged)
        && host.request_callback != nullptr)
        host.request_callback (&host);
}

//==============================================================================
bool ClapPluginWrapper::guiIsApiSupported (const char* api, bool isFloating) const
{
    // Only embedded X11 is supported, and only when there is an editor.
    return api != nullptr && ! isFloating && std::strcmp (api, CLAP_WINDOW_API_X11) == 0 && processor->hasEditor();
}

bool ClapPluginWrapper::guiCreate (const char* api, bool isFloating)
{
    if (editorWindow != nullptr || ! guiIsApiSupported (api, isFloating))
        return false;

    // Without a display there is nowhere to show a window.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return false;

    // The window calls this when the editor resizes itself, and it asks the host for that physical
    // size.
    auto window = std::make_unique<ClapEditorWindow> (*processor, [this] (int width, int height) {
        if (hostGui != nullptr && hostGui->request_resize != nullptr)
            hostGui->request_resize (&host, static_cast<uint32_t> (width), static_cast<uint32_t> (height));
    });

    // If the processor gave no editor, the window is discarded and creation fails.
    if (! window->hasEditor())
        return false;

    // A scale set before creation is applied now.
    window->setHostScale (guiScale);
    editorWindow = std::move (window);

    // An editor's timers, repaints and window events stop without the message loop.
    startMessageLoopTimer();
    return true;
}

void ClapPluginWrapper::guiDestroy()
{
    editorWindow.reset();
}

bool ClapPluginWrapper::guiSetScale (double scale)
{
    // Zero, negative and NaN scales are refused.
    if (! (scale > 0.0))
        return false;

    // Kept for windows created later.
    guiScale = scale;
    if (editorWindow != nullptr)
        editorWindow->setHostScale (scale);

    return true;
}

bool ClapPluginWrapper::guiGetSize (uint32_t& width, uint32_t& height) const
{
    if (editorWindow == nullptr)
        return false;

    const auto size = editorWindow->getPhysicalSize();
    width = static_cast<uint32_t> (size.x);
    height = static_cast<uint32_t> (size.y);
    return true;
}

bool ClapPluginWrapper::guiCanResize() const
{
    return editorWindow != nullptr && editorWindow->isResizable();
}

bool ClapPluginWrapper::guiGetResizeHints (clap_gui_resize_hints_t& hints) const
{
    if (! guiCanResize())
        return false;

    hints = {};
    // Both directions are reported as resizable; no aspect ratio is given.
    hints.can_resize_horizontally = true;
    hints.can_resize_vertically = true;
    return true;
}

bool ClapPluginWrapper::guiAdjustSize (uint32_t& width, uint32_t& height) const
{
    if (editorWindow == nullptr)
        return false;

    auto w = static_cast<int> (width);
    auto h = static_cast<int> (height);
    // adjustPhysicalSize fails for an editor that is not resizable.
    if (! editorWindow->adjustPhysicalSize (w, h))
        return false;

    width = static_cast<uint32_t> (w);
    height = static_cast<uint32_t> (h);
    return true;
}

bool ClapPluginWrapper::guiSetSize (uint32_t width, uint32_t height)
{
    // Without a window this fails.
    return editorWindow != nullptr && editorWindow->setPhysicalSize (static_cast<int> (width), static_cast<int> (height));
}

bool ClapPluginWrapper::guiSetParent (const clap_window_t& window)
{
    // Only X11 parents are accepted.
    if (editorWindow == nullptr || window.api == nullptr || std::strcmp (window.api, CLAP_WINDOW_API_X11) != 0)
        return false;

    return editorWindow->attachToParent (window.x11);
}

bool ClapPluginWrapper::guiShow()
{
    if (editorWindow == nullptr)
        return false;

    // Showing and hiding only change the window's visibility; the editor stays alive until
    // guiDestroy.
    editorWindow->setVisible (true);
    return true;
}

bool ClapPluginWrapper::guiHide()
{
    if (editorWindow == nullptr)
        return false;

    editorWindow->setVisible (false);
    return true;
}
} // namespace exl
