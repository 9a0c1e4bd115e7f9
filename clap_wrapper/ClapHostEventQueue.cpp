/*
 * Carries parameter gestures and values from threads other than the audio thread to the CLAP host.
 * Writers take writerMutex and claim one AbstractFifo slot each, and the audio thread drains every
 * ready slot without locking and turns each one into a CLAP event through pushTo. The slot vector
 * is sized once to capacity, so reading never allocates.
 */
#include "ClapHostEventQueue.h"

namespace exl
{
ClapHostEventQueue::ClapHostEventQueue()
    : events (static_cast<size_t> (capacity))
{
}

bool ClapHostEventQueue::push (Kind kind, clap_id parameterId, double value)
{
    const std::lock_guard<std::mutex> lock (writerMutex);

    if (fifo.getFreeSpace() < 1)
        return false;

    const auto scope = fifo.write (1);
    // A one-slot write lands in the first block, or in the second when the index wraps.
    auto& slot = events[static_cast<size_t> (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)];
    slot = { kind, parameterId, value };
    return true;
}

void ClapHostEventQueue::popInto (const clap_output_events_t& out) noexcept
{
    // Takes every event ready at this moment; the read scope consumes each slot whether or not
    // try_push accepts it.
    const auto scope = fifo.read (fifo.getNumReady());
    scope.forEach ([&] (int index) {
        const auto& event = events[static_cast<size_t> (index)];
        pushTo (out, event.kind, event.parameterId, event.value);
    });
}

bool ClapHostEventQueue::pushTo (const clap_output_events_t& out, Kind kind, clap_id parameterId, double value) noexcept
{
    if (kind == Kind::value)
    {
        // A value event applies to all notes, ports, channels and keys (all -1) and carries no
        // cookie.
        clap_event_param_value_t event {};
        event.header.size = sizeof (event);
        event.header.time = 0;
        event.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
        event.header.type = CLAP_EVENT_PARAM_VALUE;
        event.header.flags = CLAP_EVENT_IS_LIVE;
        event.param_id = parameterId;
        event.cookie = nullptr;
        event.note_id = -1;
        event.port_index = -1;
        event.channel = -1;
        event.key = -1;
        event.value = value;
        return out.try_push (&out, &event.header);
    }

    // Any kind other than value is a gesture: begin or end.
    clap_event_param_gesture_t event {};
    event.header.size = sizeof (event);
    event.header.time = 0;
    event.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
    event.header.type = kind == Kind::gestureBegin ? CLAP_EVENT_PARAM_GESTURE_BEGIN : CLAP_EVENT_PARAM_GESTURE_END;
    event.header.flags = CLAP_EVENT_IS_LIVE;
    event.param_id = parameterId;
    return out.try_push (&out, &event.header);
}
} // namespace exl
