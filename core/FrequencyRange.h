#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The audible band, 20 Hz to 20 kHz on the perceptual frequency law: the range of the static cuts
    and the scale on which the band, the tracking, the engines' cut sources and the editor's band
    display convert between Hz and positions. Built at library load; read-only afterwards. */
extern const juce::NormalisableRange<float> frequencyRange;
