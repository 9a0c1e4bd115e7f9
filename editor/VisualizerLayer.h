#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** One layer of the band visualizer's picture that changes far less often than the window is
    repainted (with the band, the steepnesses or the size): drawn once into an image at the scale
    it is shown at and copied from there, pixel for pixel, until it is invalidated or the size or
    the scale changes. Only the tiles of a translucent layer that hold a visible pixel are copied.
    Where an opaque layer's rows hold one colour across a wide span (a vertical gradient does),
    those spans are filled with that colour instead of copied, which writes the same pixels at a
    fraction of the cost; the rest of the picture is copied.

    Drawn where one component pixel lands on a whole number of device pixels (the visualizer sits
    at the window's origin), the copy is identical to drawing the layer directly. Message thread
    only.
*/
class VisualizerLayer
{
public:
    /** An opaque layer covers every pixel of the component (and is copied without blending); a
        translucent one is blended over what lies below.
    */
    enum class Kind
    {
        opaque,
        translucent
    };

    using Renderer = std::function<void (juce::Graphics&)>;

    /** A layer drawn by render, in the component's coordinates, into a cleared image. */
    VisualizerLayer (Kind kind, Renderer render);

    /** Forgets the picture: the next draw() renders it again. */
    void invalidate() noexcept;

    /** Draws the layer for a component of width x height units into g, rendering it first when
        it is stale or g's scale or the size has changed.
    */
    void draw (juce::Graphics& g, int width, int height);

    /** How many times the picture has been rendered. */
    int getNumRenders() const noexcept { return numRenders; }

    /** Side of the square tiles (device pixels) a translucent layer is copied in. */
    static constexpr int tileSize = 16;

private:
    void render (float scale, int width, int height);
    void findVisibleTiles();
    void findSolidSpans();

    /** A rectangle of the image (device pixels) whose every pixel has one colour. */
    struct SolidSpan
    {
        juce::Rectangle<int> area;
        juce::Colour colour;
    };

    Kind kind;
    Renderer renderer;
    juce::Image image;
    juce::RectangleList<int> visibleTiles;
    std::vector<SolidSpan> solidSpans;
    juce::RectangleList<int> copiedParts;
    float renderedScale = 0.0f;
    int renderedWidth = -1;
    int renderedHeight = -1;
    bool stale = true;
    int numRenders = 0;
};
