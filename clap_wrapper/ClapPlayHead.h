#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <clap/events.h>

namespace exl
{
/** The host's transport as JUCE's play head: refreshed at the start of every block from the
    CLAP transport event the host passes with it. Audio thread only. */
class ClapPlayHead : public juce::AudioPlayHead
{
public:
    /** Takes the transport of the coming block; null when the host runs free. */
    void update (const clap_event_transport_t* transport, double sampleRate) noexcept;

    juce::Optional<PositionInfo> getPosition() const override;

private:
    juce::Optional<PositionInfo> position;
};
} // namespace exl
