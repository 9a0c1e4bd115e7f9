// The plug-in as a CLAP host sees it, driven by arbitrary bytes: a saved state handed over in
// odd chunks, then blocks of audio with parameter values (NaN, infinities and out-of-range values
// included), notes in both dialects at unsorted times, transport, flushes, saves and reloads,
// resets and restarts, and host faults (short events, streams that report more than they move).
// Every output sample must be finite (separate output buffers start as NaN, so a sample left
// unwritten shows), the input buffers must stay as they were, every value the plug-in reports
// must be a normalised number, a state the plug-in saves must load back to itself, and a state
// load that fails must leave the saved state as it was. The host reads the plug-in's extensions
// only once init has returned: a host call that needs one of them before then, or a timer left
// registered after destroy, is a fault too.
//
// Input format (little-endian; reading past the end gives zeros):
//   byte     setup:  bits 0-2 sample rate, bit 3 64-bit buffers, bit 4 in-place buffers,
//                    bit 5 a host without extensions, bit 6 load the state once processing
//   byte     layout: bits 0-2 max frames, bits 3-4 input level, bit 5 input port off,
//                    bit 6 output port off
//   byte     n, then n % 16 bytes: the state stream's read sizes, used in turn (none: whole
//            reads). 0 ends the stream there, 255 fails the read, 253 reports one byte more
//            than was asked for (a host fault), 1..127 that many bytes, else (b - 127) * 64 bytes
//   u16      state length, then that many bytes (none: no state is loaded)
//   then operations until the input ends, each an opcode byte (opcode % numOperations):
//   process  u16 frames (% (max frames + 1)), byte transport (bit 0 sends one, its fields
//            from the next 88 bytes), event list
//   flush    event list
//   save     byte: most bytes per write ((b % 64 + 1) * 16; 255: the stream reports one byte
//            more than it takes, and the save must fail); the saved state is loaded back (whole
//            reads) and must save to the same bytes
//   main     on_main_thread and the host's timers, then every parameter value is read back
//   text     u16 parameter index, f64 value, byte display size, byte n and n bytes of text
//   reset, toggle (stop or start processing), restart (deactivate; byte: new setup bits 0-2
//            rate, bits 3-5 max frames; activate)
//   track    byte flags, byte n and n bytes of track name, 4 bytes colour; the
//            host then tells the plug-in its track changed
//   query    u32 render mode for render.set, u32 port index for the audio and note port lists;
//            latency and tail are read too, and must be plausible
//   event list: byte count (% 33), then events: byte kind (% numEventKinds), u16 time, payload:
//     listed value   u16 parameter index, f64 value
//     special value  u16 parameter index, byte index into specialValues
//     raw value      u32 parameter id, f64 value
//     note on/off    i16 key, i16 channel, byte index into specialValues for the velocity
//     midi           3 bytes
//     sysex          byte n, n bytes
//     other          byte type (% 13), byte space (bit 0: not the core space), 40 bytes payload,
//                    byte size (the header's and up to the largest event's)

#include <clap/entry.h>
#include <clap/events.h>
#include <clap/ext/audio-ports.h>
#include <clap/ext/latency.h>
#include <clap/ext/note-ports.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/thread-check.h>
#include <clap/ext/timer-support.h>
#include <clap/host.h>
#include <clap/plugin-factory.h>
#include <clap/plugin.h>
#include <clap/process.h>
#include <clap/stream.h>

#include "ClapAbiExtensions.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <vector>

extern "C" const clap_plugin_entry_t clap_entry;

namespace
{
constexpr std::array<double, 8> sampleRatesHz { 44100.0, 48000.0, 96000.0, 22050.0, 88200.0, 192000.0, 8000.0, 384000.0 };
constexpr std::array<uint32_t, 8> maxFramesTable { 256, 64, 512, 1, 7, 128, 1024, 2048 };
constexpr std::array<float, 4> inputLevels { 0.5f, 0.0f, 1.0f, 16.0f };
constexpr std::array<double, 16> specialValues {
    0.0, 1.0, 0.5, -0.0,
    std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(), -1.0,
    2.0, 1e300, -1e300, std::numeric_limits<double>::denorm_min(),
    0.999999, 1e-12, std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()
};

constexpr uint32_t numChannels = 2;
constexpr size_t maxOperations = 256;
constexpr uint64_t maxFramesPerInput = 48000;   // keeps one input well under a second
constexpr size_t maxEventsPerList = 32;
constexpr size_t maxOutputEvents = 4096;        // beyond this the host's list reports full
constexpr uint8_t readEndsStream = 0;
constexpr uint8_t readFails = 255;
constexpr uint8_t readOverReports = 253;
constexpr uint8_t writeOverReports = 255;
constexpr uint8_t firstLargeRead = 128;
constexpr uint64_t largeReadUnitBytes = 64;
constexpr uint64_t writeUnitBytes = 16;
constexpr size_t transportBytes = sizeof (clap_event_transport_t) - sizeof (clap_event_header_t);
constexpr uint16_t otherSpaceId = 0x5a5a;
constexpr uint32_t maxPortChannels = 64;
constexpr double maxPlausibleSeconds = 10.0;

enum Operation : uint8_t
{
    processOp,
    processOp2,
    processOp3,
    processOp4,
    flushOp,
    saveOp,
    mainThreadOp,
    textOp,
    resetOp,
    toggleOp,
    restartOp,
    trackOp,
    queryOp,
    numOperations
};

enum EventKind : uint8_t
{
    listedValue,
    specialValue,
    rawValue,
    noteOn,
    noteOff,
    midi,
    sysex,
    other,
    numEventKinds
};

[[noreturn]] void fail()
{
    __builtin_trap();
}

/** Stops the run when a condition fails, naming the line of the check that did. */
void check (bool condition, int line = __builtin_LINE())
{
    if (condition)
        return;

    std::fprintf (stderr, "check failed at ClapFuzzer.cpp:%d\n", line);
    fail();
}

/** Shows where two saved states part before stopping: the crash report then says what drifted. */
[[noreturn]] void failWithDifference (const char* what, const std::vector<uint8_t>& first, const std::vector<uint8_t>& second)
{
    constexpr size_t contextBytes = 80;
    const auto mismatch = std::mismatch (first.begin(), first.end(), second.begin(), second.end());
    const auto offset = static_cast<size_t> (mismatch.first - first.begin());
    const auto from = offset - std::min (offset, contextBytes);

    const auto show = [&] (const char* label, const std::vector<uint8_t>& bytes) {
        const auto to = std::min (bytes.size(), offset + contextBytes);
        std::fprintf (stderr, "%s (%zu bytes) from %zu:\n%.*s\n", label, bytes.size(), from,
                      static_cast<int> (to - std::min (to, from)), reinterpret_cast<const char*> (bytes.data()) + from);
    };

    std::fprintf (stderr, "saved state changed by %s, first at byte %zu\n", what, offset);
    show ("saved", first);
    show ("saved again", second);
    fail();
}

/** Reads the fuzz input front to back; past its end every read gives zeros. */
class Reader
{
public:
    Reader (const uint8_t* dataIn, size_t sizeIn) : data (dataIn), size (sizeIn) {}

    bool atEnd() const noexcept { return position >= size; }

    uint8_t byte() noexcept { return position < size ? data[position++] : 0; }

    uint16_t u16() noexcept { return static_cast<uint16_t> (byte() | (byte() << 8)); }

    uint32_t u32() noexcept { return static_cast<uint32_t> (u16()) | (static_cast<uint32_t> (u16()) << 16); }

    uint64_t u64() noexcept { return static_cast<uint64_t> (u32()) | (static_cast<uint64_t> (u32()) << 32); }

    double f64() noexcept
    {
        const auto bits = u64();
        double value;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }

    /** Up to n bytes; fewer when the input ends first. */
    std::vector<uint8_t> bytes (size_t n)
    {
        const auto count = std::min (n, size - std::min (size, position));
        std::vector<uint8_t> result (data + position, data + position + count);
        position += count;
        return result;
    }

    void fill (void* destination, size_t n) noexcept
    {
        auto* out = static_cast<uint8_t*> (destination);
        for (size_t i = 0; i < n; ++i)
            out[i] = byte();
    }

private:
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

//==============================================================================
/** A state stream whose reads return the input-chosen chunk sizes in turn. */
struct ChunkedInput
{
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> readSizes; // empty: every read gets all it asks for
    size_t position = 0;
    size_t nextRead = 0;
    clap_istream_t stream { this, read };

    static int64_t read (const clap_istream_t* s, void* buffer, uint64_t size)
    {
        auto& self = *static_cast<ChunkedInput*> (s->ctx);
        check (buffer != nullptr);

        auto wanted = size;
        if (! self.readSizes.empty())
        {
            const auto rule = self.readSizes[self.nextRead++ % self.readSizes.size()];
            if (rule == readEndsStream)
                return 0;
            if (rule == readFails)
                return -1;
            if (rule == readOverReports)
            {
                const auto count = static_cast<size_t> (std::min<uint64_t> (size, self.bytes.size() - self.position));
                std::copy_n (self.bytes.data() + self.position, count, static_cast<uint8_t*> (buffer));
                self.position += count;
                return static_cast<int64_t> (size + 1);
            }

            wanted = std::min<uint64_t> (wanted, rule < firstLargeRead ? rule : (rule - firstLargeRead + 1u) * largeReadUnitBytes);
        }

        const auto count = static_cast<size_t> (std::min<uint64_t> (wanted, self.bytes.size() - self.position));
        std::copy_n (self.bytes.data() + self.position, count, static_cast<uint8_t*> (buffer));
        self.position += count;
        return static_cast<int64_t> (count);
    }
};

/** A state stream that grows as the plug-in writes, taking at most a fixed number of bytes a call. */
struct GrowingOutput
{
    std::vector<uint8_t> bytes;
    uint64_t maxBytesPerWrite = std::numeric_limits<uint64_t>::max();
    bool overReports = false;
    clap_ostream_t stream { this, write };

    static int64_t write (const clap_ostream_t* s, const void* buffer, uint64_t size)
    {
        auto& self = *static_cast<GrowingOutput*> (s->ctx);
        check (buffer != nullptr);

        const auto count = static_cast<size_t> (std::min (size, self.maxBytesPerWrite));
        const auto* begin = static_cast<const uint8_t*> (buffer);
        self.bytes.insert (self.bytes.end(), begin, begin + count);
        return static_cast<int64_t> (count + (self.overReports ? 1u : 0u));
    }
};

//==============================================================================
/** Storage for any event the host sends. */
union AnyEvent
{
    clap_event_header_t header;
    clap_event_note_t note;
    clap_event_note_expression_t expression;
    clap_event_param_value_t paramValue;
    clap_event_param_mod_t paramMod;
    clap_event_param_gesture_t paramGesture;
    clap_event_transport_t transport;
    clap_event_midi_t midiEvent;
    clap_event_midi_sysex_t sysexEvent;
    clap_event_midi2_t midi2Event;
};

/** Each event in a heap block of exactly the size its header gives, so that reading past an
    event's own size is caught. */
class InputEvents
{
public:
    std::vector<std::vector<uint8_t>> sysexData;
    const clap_input_events_t* list() const noexcept { return &iface; }

    void add (const AnyEvent& event)
    {
        const auto size = std::max<size_t> (event.header.size, sizeof (clap_event_header_t));
        auto block = std::make_unique<uint8_t[]> (size);
        std::memcpy (block.get(), &event, std::min (size, sizeof (AnyEvent)));
        events.push_back (std::move (block));
    }

    void clear()
    {
        events.clear();
        sysexData.clear();
    }

private:
    static uint32_t size (const clap_input_events_t* list)
    {
        return static_cast<uint32_t> (static_cast<const InputEvents*> (list->ctx)->events.size());
    }

    static const clap_event_header_t* get (const clap_input_events_t* list, uint32_t index)
    {
        const auto& events = static_cast<const InputEvents*> (list->ctx)->events;
        return index < events.size() ? reinterpret_cast<const clap_event_header_t*> (events[index].get()) : nullptr;
    }

    std::vector<std::unique_ptr<uint8_t[]>> events;

    clap_input_events_t iface { this, size, get };
};

class OutputEvents
{
public:
    std::vector<AnyEvent> events;
    const clap_output_events_t* list() const noexcept { return &iface; }

private:
    static bool tryPush (const clap_output_events_t* list, const clap_event_header_t* event)
    {
        auto& self = *static_cast<OutputEvents*> (list->ctx);
        check (event != nullptr && event->size >= sizeof (clap_event_header_t) && event->size <= sizeof (AnyEvent));

        if (self.events.size() >= maxOutputEvents)
            return false;

        AnyEvent copy {};
        std::memcpy (&copy, event, event->size);
        self.events.push_back (copy);
        return true;
    }

    clap_output_events_t iface { this, tryPush };
};

//==============================================================================
/** A host on one thread: main-thread and audio-thread calls alike come from the fuzzer. */
class FakeHost
{
public:
    explicit FakeHost (bool withExtensions)
    {
        host.clap_version = CLAP_VERSION;
        host.host_data = this;
        host.name = "Fuzz host";
        host.vendor = "";
        host.url = "";
        host.version = "1";
        host.get_extension = withExtensions ? getExtension : getNoExtension;
        host.request_restart = [] (const clap_host_t*) {};
        host.request_process = [] (const clap_host_t*) {};
        host.request_callback = requestCallback;
    }

    const clap_host_t* get() const noexcept { return &host; }

    std::map<clap_id, uint32_t> timers;
    clap_track_info_t track {};
    bool callbackRequested = false;
    bool processing = false;
    // Set once init has returned and the plug-in's extensions are read, as hosts on the common
    // helper classes do: a host call that needs one of them before then is a fault.
    bool extensionsRead = false;

private:
    static FakeHost& from (const clap_host_t* h) { return *static_cast<FakeHost*> (h->host_data); }

    static const void* getNoExtension (const clap_host_t*, const char*) { return nullptr; }

    static const void* getExtension (const clap_host_t*, const char* id)
    {
        check (id != nullptr);
        if (std::strcmp (id, CLAP_EXT_PARAMS) == 0) return &params;
        if (std::strcmp (id, CLAP_EXT_STATE) == 0) return &state;
        if (std::strcmp (id, CLAP_EXT_LATENCY) == 0) return &latency;
        if (std::strcmp (id, CLAP_EXT_TIMER_SUPPORT) == 0) return &timerSupport;
        if (std::strcmp (id, CLAP_EXT_THREAD_CHECK) == 0) return &threadCheck;
        if (std::strcmp (id, CLAP_EXT_TAIL) == 0) return &tail;
        if (std::strcmp (id, CLAP_EXT_TRACK_INFO) == 0) return &trackInfo;
        return nullptr;
    }

    static bool registerTimer (const clap_host_t* h, uint32_t periodMs, clap_id* timerId)
    {
        check (timerId != nullptr);
        auto& self = from (h);
        check (self.extensionsRead);
        const auto id = static_cast<clap_id> (self.timers.size() + 1);
        self.timers[id] = periodMs;
        *timerId = id;
        return true;
    }

    static bool unregisterTimer (const clap_host_t* h, clap_id timerId)
    {
        return from (h).timers.erase (timerId) > 0;
    }

    static bool getTrack (const clap_host_t* h, clap_track_info_t* info)
    {
        check (info != nullptr);
        *info = from (h).track;
        return true;
    }

    static void requestCallback (const clap_host_t* h) { from (h).callbackRequested = true; }
    static void requestFlush (const clap_host_t* h)
    {
        check (from (h).extensionsRead);
        from (h).callbackRequested = true;
    }
    static void afterExtensionsRead (const clap_host_t* h) { check (from (h).extensionsRead); }
    static bool isMainThread (const clap_host_t* h) { return ! from (h).processing; }
    static bool isAudioThread (const clap_host_t* h) { return from (h).processing; }

    static constexpr clap_host_params_t params {
        [] (const clap_host_t* h, clap_param_rescan_flags) { afterExtensionsRead (h); },
        [] (const clap_host_t* h, clap_id, clap_param_clear_flags) { afterExtensionsRead (h); },
        requestFlush,
    };
    static constexpr clap_host_state_t state { afterExtensionsRead };
    static constexpr clap_host_latency_t latency { afterExtensionsRead };
    static constexpr clap_host_timer_support_t timerSupport { registerTimer, unregisterTimer };
    static constexpr clap_host_thread_check_t threadCheck { isMainThread, isAudioThread };
    static constexpr clap_host_tail_t tail { [] (const clap_host_t*) {} };
    static constexpr clap_host_track_info_t trackInfo { getTrack };

    clap_host_t host {};
};

//==============================================================================
/** One plug-in instance from the module's factory, walked through its life by the input. */
class Session
{
public:
    Session (Reader& readerIn, const clap_plugin_factory_t& factory, bool withExtensions)
        : reader (readerIn), host (withExtensions)
    {
        const auto* descriptor = factory.get_plugin_descriptor (&factory, 0);
        check (descriptor != nullptr);

        plugin = factory.create_plugin (&factory, host.get(), descriptor->id);
        check (plugin != nullptr && plugin->init (plugin));

        params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
        state = extension<clap_plugin_state_t> (CLAP_EXT_STATE);
        ports = extension<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS);
        portsActivation = extension<clap_plugin_audio_ports_activation_t> (CLAP_EXT_AUDIO_PORTS_ACTIVATION);
        timerSupport = extension<clap_plugin_timer_support_t> (CLAP_EXT_TIMER_SUPPORT);
        trackInfo = extension<clap_plugin_track_info_t> (CLAP_EXT_TRACK_INFO);
        render = extension<clap_plugin_render_t> (CLAP_EXT_RENDER);
        latency = extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY);
        tail = extension<clap_plugin_tail_t> (CLAP_EXT_TAIL);
        notePorts = extension<clap_plugin_note_ports_t> (CLAP_EXT_NOTE_PORTS);
        check (params != nullptr && state != nullptr && ports != nullptr);
        host.extensionsRead = true;

        const auto count = params->count (plugin);
        for (uint32_t i = 0; i < count; ++i)
        {
            clap_param_info_t info {};
            check (params->get_info (plugin, i, &info));
            check (std::isfinite (info.default_value) && info.min_value <= info.default_value
                   && info.default_value <= info.max_value);
            parameterIds.push_back (info.id);
        }

        check (ports->count (plugin, true) >= 1 && ports->count (plugin, false) >= 1);
        clap_audio_port_info_t portInfo {};
        check (ports->get (plugin, 0, false, &portInfo) && portInfo.channel_count == numChannels);
        supports64 = (portInfo.flags & CLAP_AUDIO_PORT_SUPPORTS_64BITS) != 0;
    }

    ~Session()
    {
        if (host.processing)
            plugin->stop_processing (plugin);
        if (active)
            plugin->deactivate (plugin);

        plugin->destroy (plugin);
        check (host.timers.empty());
    }

    void run()
    {
        const auto setup = reader.byte();
        const auto layout = reader.byte();
        const auto loadWhileProcessing = (setup & 0x40) != 0;

        use64 = supports64 && (setup & 0x08) != 0;
        inPlace = (setup & 0x10) != 0;
        inputLevel = inputLevels[(layout >> 3) & 3];
        outputOn = (layout & 0x40) == 0;

        ChunkedInput savedState;
        savedState.readSizes = reader.bytes (reader.byte() % 16u);
        savedState.bytes = reader.bytes (reader.u16());

        if (! loadWhileProcessing)
            loadState (savedState);

        if (portsActivation != nullptr)
        {
            const auto sampleSize = use64 ? 64u : 32u;
            portsActivation->set_active (plugin, true, 0, (layout & 0x20) == 0, sampleSize);
            portsActivation->set_active (plugin, false, 0, outputOn, sampleSize);
        }
        else
        {
            outputOn = true;
        }

        activate (sampleRatesHz[setup & 7], maxFramesTable[layout & 7]);

        if (loadWhileProcessing)
            loadState (savedState);

        for (size_t op = 0; op < maxOperations && ! reader.atEnd() && framesProcessed < maxFramesPerInput; ++op)
            runOperation (static_cast<Operation> (reader.byte() % numOperations));

        // Whatever happened, the instance still saves and reloads.
        saveAndReload (std::numeric_limits<uint64_t>::max());
    }

private:
    template <typename Extension>
    const Extension* extension (const char* id) const
    {
        return static_cast<const Extension*> (plugin->get_extension (plugin, id));
    }

    void loadState (ChunkedInput& stream)
    {
        if (stream.bytes.empty())
            return;

        // A load that fails has applied nothing.
        GrowingOutput before;
        check (state->save (plugin, &before.stream));

        if (state->load (plugin, &stream.stream))
            return;

        GrowingOutput after;
        check (state->save (plugin, &after.stream));
        if (before.bytes != after.bytes)
            failWithDifference ("a load that failed", before.bytes, after.bytes);
    }

    void activate (double rate, uint32_t frames)
    {
        check (plugin->activate (plugin, rate, 1, frames));
        active = true;
        currentSampleRate = rate;
        maxFrames = frames;
        blockIndex = 0;

        for (auto* channels : { &in32, &out32 })
            for (auto& channel : *channels)
                channel.assign (frames, 0.0f);
        for (auto* channels : { &in64, &out64 })
            for (auto& channel : *channels)
                channel.assign (frames, 0.0);

        host.processing = plugin->start_processing (plugin);
    }

    void runOperation (Operation op)
    {
        switch (op)
        {
            case processOp:
            case processOp2:
            case processOp3:
            case processOp4: processBlock(); break;
            case flushOp: flush(); break;
            case saveOp: save (reader.byte()); break;
            case mainThreadOp: runMainThread(); break;
            case textOp: convertText(); break;
            case resetOp: plugin->reset (plugin); break;
            case toggleOp:
                if (host.processing)
                    plugin->stop_processing (plugin), host.processing = false;
                else
                    host.processing = plugin->start_processing (plugin);
                break;
            case restartOp: restart(); break;
            case trackOp: changeTrack(); break;
            case queryOp: query(); break;
            case numOperations: break;
        }
    }

    clap_id pickParameter() noexcept
    {
        const auto index = reader.u16();
        return parameterIds.empty() ? index : parameterIds[index % parameterIds.size()];
    }

    void readEvents (InputEvents& list)
    {
        list.clear();
        const auto count = reader.byte() % (maxEventsPerList + 1);

        for (size_t i = 0; i < count; ++i)
        {
            AnyEvent event {};
            auto& header = event.header;
            header.space_id = CLAP_CORE_EVENT_SPACE_ID;
            const auto kind = static_cast<EventKind> (reader.byte() % numEventKinds);
            header.time = reader.u16();

            const auto makeParamValue = [&] (clap_id id, double value) {
                header.size = sizeof (clap_event_param_value_t);
                header.type = CLAP_EVENT_PARAM_VALUE;
                event.paramValue.param_id = id;
                event.paramValue.note_id = -1;
                event.paramValue.port_index = -1;
                event.paramValue.channel = -1;
                event.paramValue.key = -1;
                event.paramValue.value = value;
            };

            switch (kind)
            {
                case listedValue:
                {
                    const auto id = pickParameter();
                    makeParamValue (id, reader.f64());
                    break;
                }
                case specialValue:
                {
                    const auto id = pickParameter();
                    makeParamValue (id, specialValues[reader.byte() % specialValues.size()]);
                    break;
                }
                case rawValue:
                {
                    const auto id = reader.u32();
                    makeParamValue (id, reader.f64());
                    break;
                }
                case noteOn:
                case noteOff:
                    header.size = sizeof (clap_event_note_t);
                    header.type = kind == noteOn ? CLAP_EVENT_NOTE_ON : CLAP_EVENT_NOTE_OFF;
                    event.note.note_id = -1;
                    event.note.port_index = 0;
                    event.note.key = static_cast<int16_t> (reader.u16());
                    event.note.channel = static_cast<int16_t> (reader.u16());
                    event.note.velocity = specialValues[reader.byte() % specialValues.size()];
                    break;
                case midi:
                    header.size = sizeof (clap_event_midi_t);
                    header.type = CLAP_EVENT_MIDI;
                    reader.fill (event.midiEvent.data, sizeof (event.midiEvent.data));
                    break;
                case sysex:
                {
                    header.size = sizeof (clap_event_midi_sysex_t);
                    header.type = CLAP_EVENT_MIDI_SYSEX;
                    list.sysexData.push_back (reader.bytes (reader.byte()));
                    const auto& data = list.sysexData.back();
                    event.sysexEvent.buffer = data.empty() ? nullptr : data.data();
                    event.sysexEvent.size = static_cast<uint32_t> (data.size());
                    break;
                }
                case other:
                default:
                {
                    header.type = static_cast<uint16_t> (reader.byte() % (CLAP_EVENT_MIDI2 + 1));
                    if ((reader.byte() & 1) != 0)
                        header.space_id = otherSpaceId;

                    // The payload after the header is raw bytes, pointers excepted.
                    constexpr size_t payloadBytes = 40;
                    reader.fill (reinterpret_cast<uint8_t*> (&event) + sizeof (clap_event_header_t), payloadBytes);
                    // Sizes down to the bare header: a host fault the plug-in must not read past.
                    header.size = static_cast<uint32_t> (sizeof (clap_event_header_t)
                                                         + reader.byte() % (sizeof (AnyEvent) - sizeof (clap_event_header_t) + 1));
                    if (header.type == CLAP_EVENT_MIDI_SYSEX)
                        event.sysexEvent.buffer = nullptr, event.sysexEvent.size = 0;
                    if (header.type == CLAP_EVENT_PARAM_VALUE || header.type == CLAP_EVENT_PARAM_MOD)
                        event.paramValue.cookie = nullptr;
                    break;
                }
            }

            list.add (event);
        }
    }

    void checkOutputEvents (const OutputEvents& out) const
    {
        for (const auto& event : out.events)
        {
            if (event.header.space_id != CLAP_CORE_EVENT_SPACE_ID)
                continue;

            const auto isListed = [this] (clap_id id) {
                return std::find (parameterIds.begin(), parameterIds.end(), id) != parameterIds.end();
            };

            switch (event.header.type)
            {
                case CLAP_EVENT_PARAM_VALUE:
                    check (isListed (event.paramValue.param_id));
                    check (event.paramValue.value >= 0.0 && event.paramValue.value <= 1.0);
                    break;
                case CLAP_EVENT_PARAM_GESTURE_BEGIN:
                case CLAP_EVENT_PARAM_GESTURE_END:
                    check (isListed (event.paramGesture.param_id));
                    break;
                default:
                    break;
            }
        }
    }

    template <typename SampleType>
    void processChannels (std::array<std::vector<SampleType>, numChannels>& inputs,
                          std::array<std::vector<SampleType>, numChannels>& outputs,
                          clap_process_t& block)
    {
        const auto frames = block.frames_count;
        juce::Random random (static_cast<juce::int64> (++blockIndex));

        std::array<SampleType*, numChannels> inPointers {};
        std::array<SampleType*, numChannels> outPointers {};

        for (uint32_t c = 0; c < numChannels; ++c)
        {
            for (uint32_t i = 0; i < frames; ++i)
                inputs[c][i] = static_cast<SampleType> ((random.nextFloat() * 2.0f - 1.0f) * inputLevel);

            // Separate outputs start as NaN: every sample the plug-in leaves unwritten shows.
            if (! inPlace)
                std::fill_n (outputs[c].begin(), frames, std::numeric_limits<SampleType>::quiet_NaN());

            inPointers[c] = inputs[c].data();
            outPointers[c] = inPlace ? inputs[c].data() : outputs[c].data();
        }

        const std::array<std::vector<SampleType>, numChannels> inputsBefore
            = inPlace ? std::array<std::vector<SampleType>, numChannels> {} : inputs;

        clap_audio_buffer_t audioIn {};
        clap_audio_buffer_t audioOut {};
        audioIn.channel_count = audioOut.channel_count = numChannels;
        if constexpr (std::is_same_v<SampleType, double>)
            audioIn.data64 = inPointers.data(), audioOut.data64 = outPointers.data();
        else
            audioIn.data32 = inPointers.data(), audioOut.data32 = outPointers.data();

        block.audio_inputs = &audioIn;
        block.audio_outputs = &audioOut;
        block.audio_inputs_count = 1;
        block.audio_outputs_count = 1;

        check (plugin->process (plugin, &block) != CLAP_PROCESS_ERROR);

        for (uint32_t c = 0; c < numChannels; ++c)
        {
            if (outputOn)
                for (uint32_t i = 0; i < frames; ++i)
                    check (std::isfinite (outPointers[c][i]));

            if (! inPlace)
                check (std::equal (inputs[c].begin(), inputs[c].begin() + frames, inputsBefore[c].begin()));
        }
    }

    void processBlock()
    {
        const auto frames = static_cast<uint32_t> (reader.u16() % (maxFrames + 1u));
        const auto transportFlags = reader.byte();

        clap_event_transport_t transport {};
        if ((transportFlags & 1) != 0)
        {
            reader.fill (reinterpret_cast<uint8_t*> (&transport) + sizeof (clap_event_header_t), transportBytes);
            transport.header.size = sizeof (transport);
            transport.header.type = CLAP_EVENT_TRANSPORT;
            transport.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
        }

        readEvents (inputEvents);

        if (! host.processing)
            return;

        OutputEvents out;
        clap_process_t block {};
        block.steady_time = steadyTime;
        block.frames_count = frames;
        block.transport = (transportFlags & 1) != 0 ? &transport : nullptr;
        block.in_events = inputEvents.list();
        block.out_events = out.list();

        if (use64)
            processChannels (in64, out64, block);
        else
            processChannels (in32, out32, block);

        steadyTime += frames;
        framesProcessed += frames;
        checkOutputEvents (out);
    }

    void flush()
    {
        readEvents (inputEvents);
        OutputEvents out;
        params->flush (plugin, inputEvents.list(), out.list());
        checkOutputEvents (out);
    }

    void runMainThread()
    {
        // Main-thread calls while the audio side is stopped, as a host does.
        const auto wasProcessing = host.processing;
        host.processing = false;

        host.callbackRequested = false;
        plugin->on_main_thread (plugin);

        if (timerSupport != nullptr)
            for (const auto& timer : std::map<clap_id, uint32_t> (host.timers))
                timerSupport->on_timer (plugin, timer.first);

        host.processing = wasProcessing;

        for (const auto id : parameterIds)
        {
            double value = -1.0;
            check (params->get_value (plugin, id, &value));
            check (value >= 0.0 && value <= 1.0);
        }
    }

    void convertText()
    {
        const auto id = pickParameter();
        const auto value = reader.f64();
        const auto displaySize = static_cast<uint32_t> (reader.byte());
        const auto textBytes = reader.bytes (reader.byte());

        std::vector<char> display (displaySize + 1u, '\x7f');
        if (params->value_to_text (plugin, id, value, display.data(), displaySize))
            check (displaySize > 0 && std::memchr (display.data(), 0, displaySize) != nullptr);
        check (display[displaySize] == '\x7f');

        const std::string text (textBytes.begin(), textBytes.end());
        double parsed = -1.0;
        if (params->text_to_value (plugin, id, text.c_str(), &parsed))
            check (parsed >= 0.0 && parsed <= 1.0);
    }

    void save (uint8_t choice)
    {
        if (choice != writeOverReports)
        {
            saveAndReload ((choice % 64u + 1u) * writeUnitBytes);
            return;
        }

        GrowingOutput faulty;
        faulty.overReports = true;
        check (! state->save (plugin, &faulty.stream));
    }

    void saveAndReload (uint64_t maxBytesPerWrite)
    {
        GrowingOutput first;
        first.maxBytesPerWrite = maxBytesPerWrite;
        check (state->save (plugin, &first.stream));

        ChunkedInput reload;
        reload.bytes = first.bytes;
        check (state->load (plugin, &reload.stream));

        GrowingOutput second;
        check (state->save (plugin, &second.stream));
        if (first.bytes != second.bytes)
            failWithDifference ("a save and load", first.bytes, second.bytes);
    }

    void changeTrack()
    {
        auto& track = host.track;
        track = {};
        track.flags = reader.byte();
        const auto name = reader.bytes (std::min<size_t> (reader.byte(), sizeof (track.name)));
        std::copy (name.begin(), name.end(), track.name);
        reader.fill (&track.color, sizeof (track.color));

        if (trackInfo != nullptr)
            trackInfo->changed (plugin);
    }

    void query()
    {
        const auto mode = static_cast<clap_plugin_render_mode> (reader.u32());
        const auto index = reader.u32();

        if (render != nullptr)
        {
            const auto accepted = render->set (plugin, mode);
            check (accepted == (mode == CLAP_RENDER_REALTIME || mode == CLAP_RENDER_OFFLINE));
        }

        for (const auto isInput : { true, false })
        {
            clap_audio_port_info_t audioInfo {};
            if (ports->get (plugin, index, isInput, &audioInfo))
                check (index < ports->count (plugin, isInput) && audioInfo.channel_count <= maxPortChannels
                       && std::memchr (audioInfo.name, 0, sizeof (audioInfo.name)) != nullptr);

            clap_note_port_info_t noteInfo {};
            if (notePorts != nullptr && notePorts->get (plugin, index, isInput, &noteInfo))
                check (index < notePorts->count (plugin, isInput)
                       && std::memchr (noteInfo.name, 0, sizeof (noteInfo.name)) != nullptr);
        }

        // Seconds of latency or tail no effect has: a sign of a value gone wrong on the way.
        const auto rateHz = currentSampleRate;
        if (latency != nullptr)
            check (latency->get (plugin) <= static_cast<uint32_t> (rateHz * maxPlausibleSeconds));
        if (tail != nullptr)
            check (tail->get (plugin) <= static_cast<uint32_t> (std::numeric_limits<int32_t>::max()));
    }

    void restart()
    {
        const auto choice = reader.byte();

        if (host.processing)
            plugin->stop_processing (plugin);
        host.processing = false;
        plugin->deactivate (plugin);
        active = false;

        activate (sampleRatesHz[choice & 7], maxFramesTable[(choice >> 3) & 7]);
    }

    Reader& reader;
    FakeHost host;
    const clap_plugin_t* plugin = nullptr;
    const clap_plugin_params_t* params = nullptr;
    const clap_plugin_state_t* state = nullptr;
    const clap_plugin_audio_ports_t* ports = nullptr;
    const clap_plugin_audio_ports_activation_t* portsActivation = nullptr;
    const clap_plugin_timer_support_t* timerSupport = nullptr;
    const clap_plugin_track_info_t* trackInfo = nullptr;
    const clap_plugin_render_t* render = nullptr;
    const clap_plugin_latency_t* latency = nullptr;
    const clap_plugin_tail_t* tail = nullptr;
    const clap_plugin_note_ports_t* notePorts = nullptr;
    std::vector<clap_id> parameterIds;

    bool supports64 = false;
    bool use64 = false;
    bool inPlace = false;
    bool outputOn = true;
    bool active = false;
    float inputLevel = 0.0f;
    uint32_t maxFrames = 0;
    double currentSampleRate = 0.0;
    int64_t steadyTime = 0;
    uint64_t framesProcessed = 0;
    juce::int64 blockIndex = 0;

    std::array<std::vector<float>, numChannels> in32, out32;
    std::array<std::vector<double>, numChannels> in64, out64;
    InputEvents inputEvents;
};

/** The module stays initialised for the whole run, as a host keeps it loaded; JUCE stays up
    between instances, so each input starts from a fresh plug-in without JUCE's start-up cost. */
struct Module
{
    Module()
    {
        check (clap_entry.init ("fuzz"));
        factory = static_cast<const clap_plugin_factory_t*> (clap_entry.get_factory (CLAP_PLUGIN_FACTORY_ID));
        check (factory != nullptr);
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const clap_plugin_factory_t* factory = nullptr;
};

Module& getModule()
{
    static Module module;
    return module;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& module = getModule();
    Reader reader (data, size);

    // The host kind is fixed before the instance exists: it answers init's extension queries.
    const auto withExtensions = size == 0 || (data[0] & 0x20) == 0;
    Session session (reader, *module.factory, withExtensions);
    session.run();
    return 0;
}
