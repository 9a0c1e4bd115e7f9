#pragma once

#include <juce_core/juce_core.h>

#include <clap/events.h>

#include <mutex>

namespace exl
{
/** Parameter gestures and values made outside the audio thread (by the editor, say) on their way
    to the host: any thread writes, the audio thread (process or flush) reads without locking or
    allocating. */
class ClapHostEventQueue
{
public:
    enum class Kind : uint16_t
    {
        gestureBegin,
        gestureEnd,
        value
    };

    /** Room for this many events between two reads; later ones are dropped until the host reads. */
    static constexpr int capacity = 2048;

    ClapHostEventQueue();

    /** Queues an event; returns false when the queue is full. Not for the audio thread. */
    bool push (Kind kind, clap_id parameterId, double value);

    /** Hands every queued event to the host's output list, stamped at sample 0. Audio thread. */
    void popInto (const clap_output_events_t& out) noexcept;

    /** Pushes one event straight onto a host output list. */
    static bool pushTo (const clap_output_events_t& out, Kind kind, clap_id parameterId, double value) noexcept;

    /** True when events wait for the host. */
    bool hasPending() const noexcept { return fifo.getNumReady() > 0; }

private:
    struct Event
    {
        Kind kind = Kind::value;
        clap_id parameterId = CLAP_INVALID_ID;
        double value = 0.0;
    };

    juce::AbstractFifo fifo { capacity };
    std::vector<Event> events;
    std::mutex writerMutex; // writers only; the reader never takes it
};
} // namespace exl
