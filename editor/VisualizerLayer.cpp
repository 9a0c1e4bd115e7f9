/*
 * Caches one visualizer layer as an image at device resolution and copies it back. draw()
 * re-renders when the layer is stale or the scale or size has moved, then uses what render() found
 * in the pixels to limit the copy. For a translucent layer that is the 16-pixel tiles holding any
 * non-zero alpha, and the copy is clipped to them. For an opaque layer it is wide rectangles of
 * one colour, which are filled, with only the rest copied. render() sets the image, its analysis
 * and the recorded scale and size together, and draw() relies on them all matching.
 */
#include "editor/VisualizerLayer.h"

#include <algorithm>
#include <cmath>

namespace
{
// Spans narrower than this are copied: filling them would not pay for the extra call.
constexpr int shortestSolidSpan = 64;
} // namespace

VisualizerLayer::VisualizerLayer (Kind kindToUse, Renderer render)
    : kind (kindToUse), renderer (std::move (render))
{
}

void VisualizerLayer::invalidate() noexcept { stale = true; }

void VisualizerLayer::draw (juce::Graphics& g, int width, int height)
{
    // A zero or negative size draws nothing and renders nothing, so the cached image and its
    // analysis stay as they were.
    if (width <= 0 || height <= 0)
        return;

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // The negated comparison also turns away a NaN scale, not only zero and negative ones.
    if (! (scale > 0.0f))
        return;

    // Any one trigger re-renders, e.g. moving the window from scale 1 to scale 2 renders again
    // even without invalidate().
    if (stale || scale != renderedScale || width != renderedWidth || height != renderedHeight)
        render (scale, width, height);

    // A fully transparent translucent layer has no tiles and costs nothing to draw.
    if (kind == Kind::translucent && visibleTiles.isEmpty())
        return;

    const juce::Graphics::ScopedSaveState state (g);
    // Undoing the scale puts one image pixel on one device pixel, so tiles, spans and the copy at
    // 0,0 all use image coordinates.
    g.addTransform (juce::AffineTransform::scale (1.0f / scale));

    // reduceClipRegion returns false once the clip is empty, i.e. no visible tile lies in the area
    // being repainted.
    if (kind == Kind::translucent && ! g.reduceClipRegion (visibleTiles))
        return;

    if (kind == Kind::opaque && ! solidSpans.empty())
    {
        // A solid fill of whole device pixels writes exactly the colour the copy would.
        const auto clip = g.getClipBounds();

        for (const auto& span : solidSpans)
        {
            if (span.area.intersects (clip))
            {
                g.setColour (span.colour);
                g.fillRect (span.area);
            }
        }

        // After the fills, the copy is clipped to what the spans did not cover; if that is nothing
        // or lies outside the repaint area, no image is copied.
        if (copiedParts.isEmpty() || ! g.reduceClipRegion (copiedParts))
            return;
    }

    g.drawImageAt (image, 0, 0);
}

void VisualizerLayer::render (float scale, int width, int height)
{
    // Rounded up so the scaled component is fully covered, e.g. width 101 at scale 1.5 gives
    // ceil(151.5) = 152 pixels.
    const auto imageWidth = (int) std::ceil ((float) width * scale);
    const auto imageHeight = (int) std::ceil ((float) height * scale);
    const auto format = kind == Kind::opaque ? juce::Image::RGB : juce::Image::ARGB;

    // Reallocated only when the pixel size changes, otherwise cleared, so the renderer always
    // starts from a cleared image.
    if (! image.isValid() || image.getWidth() != imageWidth || image.getHeight() != imageHeight)
        image = juce::Image (format, imageWidth, imageHeight, true, juce::SoftwareImageType());
    else
        image.clear (image.getBounds());

    {
        // The Graphics lives in its own scope, so it is gone before the pixel analysis below reads
        // the image.
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        renderer (g);
    }

    if (kind == Kind::translucent)
        findVisibleTiles();
    else
        findSolidSpans();

    // The logical size and scale are kept, since those are what draw() compares on its next call.
    renderedScale = scale;
    renderedWidth = width;
    renderedHeight = height;
    stale = false;
    ++numRenders;
}

void VisualizerLayer::findVisibleTiles()
{
    visibleTiles.clear();
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    // Edge tiles are cut to the image, e.g. a 40-pixel-wide image gets tiles at x 0, 16 and 32,
    // the last one 8 wide.
    for (int tileY = 0; tileY < image.getHeight(); tileY += tileSize)
        for (int tileX = 0; tileX < image.getWidth(); tileX += tileSize)
        {
            const auto tile = juce::Rectangle<int> (tileX, tileY, tileSize, tileSize).getIntersection (image.getBounds());
            auto visible = false;

            for (int y = tile.getY(); y < tile.getBottom() && ! visible; ++y)
            {
                // Reading as PixelARGB relies on the ARGB format chosen for translucent layers;
                // the scan of a tile stops at its first non-zero alpha.
                const auto* pixel = reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (tile.getX(), y));
                for (int x = 0; x < tile.getWidth() && ! visible; ++x)
                    visible = pixel[x].getAlpha() != 0;
            }

            if (visible)
                visibleTiles.add (tile);
        }

    visibleTiles.consolidate();
}

void VisualizerLayer::findSolidSpans()
{
    solidSpans.clear();
    // Starts with the whole image marked for copying; each span found is subtracted.
    copiedParts = juce::RectangleList<int> (image.getBounds());

    const auto width = image.getWidth();
    const auto height = image.getHeight();

    // An image narrower than 64 pixels cannot hold a span, so all of it stays copied.
    if (width < shortestSolidSpan)
        return;

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    const auto colourAt = [&pixels] (int x, int y) { return pixels.getPixelColour (x, y).getARGB(); };

    // Each row's run of one colour through its middle pixel.
    const auto runOfRow = [&] (int y)
    {
        // The run grows out from the middle pixel, e.g. width 200 with one colour across columns
        // 10 to 189 gives the range 10..190, 180 wide.
        const auto colour = colourAt (width / 2, y);
        auto left = width / 2;
        auto right = width / 2 + 1;

        while (left > 0 && colourAt (left - 1, y) == colour)
            --left;

        while (right < width && colourAt (right, y) == colour)
            ++right;

        return std::make_pair (juce::Range<int> (left, right), colour);
    };

    // Consecutive rows of one colour make one rectangle over the columns that all of them share,
    // as long as that stays wide.
    for (int y = 0; y < height;)
    {
        auto [span, colour] = runOfRow (y);
        auto bottom = y + 1;

        while (bottom < height)
        {
            const auto [nextSpan, nextColour] = runOfRow (bottom);
            const auto shared = span.getIntersectionWith (nextSpan);

            // e.g. runs 10..190 and 30..200 of one colour share 30..190, 160 wide, so the
            // rectangle grows by a row and narrows to those columns.
            if (nextColour != colour || shared.getLength() < shortestSolidSpan)
                break;

            span = shared;
            ++bottom;
        }

        // A group whose run is narrower than 64 is left to the copy.
        if (span.getLength() >= shortestSolidSpan)
        {
            const juce::Rectangle<int> area (span.getStart(), y, span.getLength(), bottom - y);
            solidSpans.push_back ({ area, juce::Colour (colour) });
            copiedParts.subtract (area);
        }

        // The row that ended a group starts the next one, so its run is found again there.
        y = bottom;
    }

    copiedParts.consolidate();
}
