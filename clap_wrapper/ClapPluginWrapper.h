#pragma once

#include "ClapAbiExtensions.h"
#include "ClapHostEventQueue.h"
#include "ClapPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <clap/ext/audio-ports.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/note-ports.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/thread-check.h>
#include <clap/ext/timer-support.h>
#include <clap/host.h>
#include <clap/plugin.h>

#include <atomic>
#include <memory>
#include <vector>

namespace exl
{
class ClapEditorWindow;

/** One CLAP plug-in instance around a juce::AudioProcessor: answers the host's calls through
    the processor's ordinary interface (buses, prepare, process, state, editor, parameters),
    drives JUCE's message loop from the host's timer (asked for after init, once the host has
    read our extensions) and sends the editor's gestures back to the host. Main-thread calls
    run on the host's main thread, which becomes JUCE's message thread; audio-thread calls
    neither allocate nor lock. */
class ClapPluginWrapper final : private juce::AudioProcessorListener
{
public:
    /** Makes the processor of a new instance; called once JUCE is initialised. */
    using ProcessorFactory = std::function<std::unique_ptr<juce::AudioProcessor>()>;

    /** Creates an instance: initialises JUCE's GUI layer, then makes the processor. The returned
        plug-in owns the wrapper and the processor and deletes both when the host destroys it;
        null when the factory gives no processor. Call on the host's main thread. */
    static const clap_plugin_t* Create (const clap_plugin_descriptor_t& descriptor,
                                        const clap_host_t& host,
                                        const ProcessorFactory& createProcessor);

    ~ClapPluginWrapper() override;

    /** Room for incoming MIDI bytes per block (each event costs its bytes plus six). */
    static constexpr int midiBytesPerBlock = 16384;
    /** Period of the host timer that runs JUCE's message loop, ms. */
    static constexpr uint32_t messageLoopPeriodMs = 10;

private:
    struct Callbacks;
    friend struct Callbacks;

    struct Parameter
    {
        juce::AudioProcessorParameter* parameter = nullptr;
        clap_id id = CLAP_INVALID_ID;
    };

    ClapPluginWrapper (const clap_plugin_descriptor_t& descriptor, const clap_host_t& host);
    void attachProcessor (std::unique_ptr<juce::AudioProcessor> processor);
    bool isAudioThread() const noexcept;

    static ClapPluginWrapper& from (const clap_plugin_t* plugin) noexcept;

    // clap_plugin
    bool init();
    bool activate (double sampleRate, uint32_t minFrames, uint32_t maxFrames);
    void deactivate();
    bool startProcessing();
    void stopProcessing();
    void reset();
    clap_process_status process (const clap_process_t& process) noexcept;
    const void* getExtension (const char* id) const;
    void onMainThread();

    // params
    uint32_t parameterCount() const noexcept;
    bool parameterInfo (uint32_t index, clap_param_info_t& info) const;
    bool parameterValue (clap_id id, double& value) const noexcept;
    bool valueToText (clap_id id, double value, char* display, uint32_t size) const;
    bool textToValue (clap_id id, const char* display, double& value) const;
    void flush (const clap_input_events_t* in, const clap_output_events_t* out) noexcept;
    int findParameterIndex (clap_id id) const noexcept;

    // state
    bool saveState (const clap_ostream_t& stream);
    bool loadState (const clap_istream_t& stream);

    // ports
    uint32_t audioPortCount (bool isInput) const;
    bool audioPortInfo (uint32_t index, bool isInput, clap_audio_port_info_t& info) const;
    bool setAudioPortActive (bool isInput, uint32_t index, bool shouldBeActive, uint32_t sampleSize);
    uint32_t notePortCount (bool isInput) const;
    bool notePortInfo (uint32_t index, bool isInput, clap_note_port_info_t& info) const;

    // latency, tail, render, track-info, timer
    uint32_t latencySamples() const;
    uint32_t tailSamples() const noexcept;
    bool setRenderMode (clap_plugin_render_mode mode);
    void trackInfoChanged();
    void onTimer (clap_id timerId);

    // gui
    bool guiIsApiSupported (const char* api, bool isFloating) const;
    bool guiCreate (const char* api, bool isFloating);
    void guiDestroy();
    bool guiSetScale (double scale);
    bool guiGetSize (uint32_t& width, uint32_t& height) const;
    bool guiCanResize() const;
    bool guiGetResizeHints (clap_gui_resize_hints_t& hints) const;
    bool guiAdjustSize (uint32_t& width, uint32_t& height) const;
    bool guiSetSize (uint32_t width, uint32_t height);
    bool guiSetParent (const clap_window_t& window);
    bool guiShow();
    bool guiHide();

    // work
    void handleInputEvents (const clap_input_events_t& in, uint32_t numFrames) noexcept;
    void handleInputEvent (const clap_event_header_t& header, uint32_t numFrames) noexcept;
    void setParameterFromHost (int index, double value) noexcept;
    template <typename SampleType>
    bool processAudio (const clap_process_t& process, juce::AudioBuffer<SampleType>& scratch,
                       std::vector<SampleType*>& channels, bool use64) noexcept;
    void sendMidiToHost (const clap_output_events_t& out, uint32_t numFrames) noexcept;
    void startMessageLoopTimer();
    void pumpMessageLoop();
    void notifyParameterListeners();
    void sendToHost (ClapHostEventQueue::Kind kind, int parameterIndex, double value);
    template <typename Extension>
    const Extension* hostExtension (const char* id) const;

    // AudioProcessorListener
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;

    clap_plugin_t plugin {};
    const clap_host_t& host;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    std::unique_ptr<juce::AudioProcessor> processor;

    std::vector<Parameter> parameters;            // host index order
    std::vector<std::pair<clap_id, int>> idToIndex; // sorted by id
    std::unique_ptr<std::atomic<bool>[]> changedByHost; // per index, waiting for listeners

    const clap_host_params_t* hostParams = nullptr;
    const clap_host_latency_t* hostLatency = nullptr;
    const clap_host_state_t* hostState = nullptr;
    const clap_host_gui_t* hostGui = nullptr;
    const clap_host_timer_support_t* hostTimers = nullptr;
    const clap_host_thread_check_t* hostThreadCheck = nullptr;
    const clap_host_track_info_t* hostTrackInfo = nullptr;
    clap_id messageLoopTimer = CLAP_INVALID_ID;

    ClapHostEventQueue toHost;
    ClapPlayHead playHead;
    juce::MidiBuffer midi;
    int midiBytesUsed = 0;
    juce::AudioBuffer<float> scratchFloat;
    juce::AudioBuffer<double> scratchDouble;
    std::vector<float*> channelsFloat;
    std::vector<double*> channelsDouble;
    double sampleRate = 44100.0;
    uint32_t maxFramesPerBlock = 0;
    bool inputsActive = true;
    bool outputsActive = true;

    std::atomic<bool> isActive { false };
    std::atomic<bool> isProcessing { false };
    std::atomic<bool> hostChangesWaiting { false };
    std::atomic<bool> latencyChanged { false };
    std::atomic<bool> parameterInfoChanged { false };
    std::atomic<bool> stateChanged { false };
    std::atomic<const clap_output_events_t*> audioThreadOutput { nullptr };
    std::atomic<juce::Thread::ThreadID> audioThreadId { nullptr };
    bool loadingState = false;

    std::unique_ptr<ClapEditorWindow> editorWindow;
    double guiScale = 1.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClapPluginWrapper)
};
} // namespace exl
