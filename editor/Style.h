#pragma once

#include "blur/InnerShadow.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's colours. foreground and text share a value but mean different things. */
namespace palette
{
extern const juce::Colour foreground;        // knobs, marker lines, the plate's gradient
extern const juce::Colour foregroundDim;     // engine header widgets and slider captions
extern const juce::Colour controlBackground; // visualizer area, global panel, boxes
extern const juce::Colour shadow;            // inner shadows, pointer marks, captions on light boxes
extern const juce::Colour text;              // every text and the steepness glyph
extern const juce::Colour hoverOverlay;      // box fill while hovered
extern const juce::Colour disabledOverlay;   // box fill while disabled
extern const juce::Colour accent;            // band overlay, glow, enable and mix widgets
extern const juce::Colour accentDim;         // second colour of the enable and mix widgets
extern const juce::Colour panel;             // popup and panel backgrounds
} // namespace palette

/** An inner shadow of radius 6: kind 1 is palette::shadow at half alpha (engine headers,
    captions, scale buttons), kind 0 is opaque black (the global controls panel). */
blur::InnerShadow makeInnerShadow (int kind);

/** Draws a caption or label 18 units high in the current colour, one unit higher than the
    area's centre line would put it, ending it with an ellipsis when it does not fit. */
void drawBoxText (juce::Graphics& g, const juce::String& text, const juce::Rectangle<int>& area,
                  const juce::Justification& justification);

/** Draws the slope glyph of a cut filter into the area: a flat top and a slope down to the
    bottom right, steeper for a larger steepness (normalised 0..1); mirrored, it falls to the
    left instead. */
void drawSteepnessIcon (juce::Graphics& g, const juce::Rectangle<int>& area, float steepness, bool mirrored);

/** Fills the area as a rounded rectangle (corner 5) shading from opaque black at the top to
    palette::panel at the bottom. */
void fillPanelGradient (juce::Graphics& g, const juce::Rectangle<float>& area);

/** The editor's large outline: a trapezoid with its long edge at the bottom, the short top edge
    inset by a sixth of the height on each side, its corners rounded. */
juce::Path makeTrapezoidOutline (int width, int height);
