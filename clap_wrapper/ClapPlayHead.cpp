/*
 * Turns the CLAP transport event of each block into a JUCE PositionInfo, which getPosition()
 * returns until the next update. The wrapper calls update before the processor sees the block, so
 * the processor reads that block's transport.
 */
#include "ClapPlayHead.h"

#include <clap/fixedpoint.h>

namespace exl
{
void ClapPlayHead::update (const clap_event_transport_t* transport, double sampleRate) noexcept
{
    if (transport == nullptr)
    {
        // With no transport, the position is emptied, so getPosition() returns nothing instead of
        // an old position.
        position = {};
        return;
    }

    const auto flags = transport->flags;
    // CLAP beat and second times are fixed-point integers, and dividing by their factors gives
    // doubles.
    const auto beats = [] (clap_beattime value) { return static_cast<double> (value) / static_cast<double> (CLAP_BEATTIME_FACTOR); };
    const auto seconds = [] (clap_sectime value) { return static_cast<double> (value) / static_cast<double> (CLAP_SECTIME_FACTOR); };

    PositionInfo info;

    // A field is set only when its flag says the host supplied it; the rest stay unset in
    // PositionInfo.
    if ((flags & CLAP_TRANSPORT_HAS_TEMPO) != 0)
        info.setBpm (transport->tempo);

    if ((flags & CLAP_TRANSPORT_HAS_TIME_SIGNATURE) != 0)
        info.setTimeSignature (TimeSignature { transport->tsig_num, transport->tsig_denom });

    if ((flags & CLAP_TRANSPORT_HAS_BEATS_TIMELINE) != 0)
    {
        info.setPpqPosition (beats (transport->song_pos_beats));
        info.setPpqPositionOfLastBarStart (beats (transport->bar_start));
        info.setBarCount (transport->bar_number);
        info.setLoopPoints (LoopPoints { beats (transport->loop_start_beats), beats (transport->loop_end_beats) });
    }

    if ((flags & CLAP_TRANSPORT_HAS_SECONDS_TIMELINE) != 0)
    {
        const auto timeSeconds = seconds (transport->song_pos_seconds);
        info.setTimeInSeconds (timeSeconds);
        // The sample time comes from the seconds and the current rate, rounded; 1.5 s at 48000 Hz
        // gives 72000.
        info.setTimeInSamples (static_cast<int64_t> (timeSeconds * sampleRate + 0.5));
    }

    // These three flags are always set, and they are false when the host leaves them clear.
    info.setIsPlaying ((flags & CLAP_TRANSPORT_IS_PLAYING) != 0);
    info.setIsRecording ((flags & CLAP_TRANSPORT_IS_RECORDING) != 0);
    info.setIsLooping ((flags & CLAP_TRANSPORT_IS_LOOP_ACTIVE) != 0);
    position = info;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> ClapPlayHead::getPosition() const
{
    return position;
}
} // namespace exl
