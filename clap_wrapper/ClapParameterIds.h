#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <clap/id.h>

namespace exl
{
/** Stable CLAP parameter ids: the 31 h + c hash of the parameter's id text with the top bit
    cleared, the same number JUCE's VST3 client gives the parameter, so a project that switches
    format keeps its automation lanes. Parameters without an id text use their index as text. */
struct ClapParameterIds
{
    /** Returns the CLAP id of the parameter at `index` of its processor. */
    static clap_id fromParameter (const juce::AudioProcessorParameter& parameter, int index)
    {
        if (const auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&parameter))
            return fromText (hosted->getParameterID());

        return fromText (juce::String (index));
    }

    /** Returns the CLAP id of an id text. */
    static clap_id fromText (const juce::String& idText)
    {
        constexpr uint32_t topBit = 0x80000000u;
        return static_cast<clap_id> (static_cast<uint32_t> (idText.hashCode()) & ~topBit);
    }
};
} // namespace exl
