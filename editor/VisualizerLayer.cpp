#include "editor/VisualizerLayer.h"

#include <cmath>

VisualizerLayer::VisualizerLayer (Kind kindToUse, Renderer render)
    : kind (kindToUse), renderer (std::move (render))
{
}

void VisualizerLayer::invalidate() noexcept { stale = true; }

void VisualizerLayer::draw (juce::Graphics& g, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (! (scale > 0.0f))
        return;

    if (stale || scale != renderedScale || width != renderedWidth || height != renderedHeight)
        render (scale, width, height);

    if (kind == Kind::translucent && visibleTiles.isEmpty())
        return;

    const juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::scale (1.0f / scale));

    if (kind == Kind::translucent && ! g.reduceClipRegion (visibleTiles))
        return;

    g.drawImageAt (image, 0, 0);
}

void VisualizerLayer::render (float scale, int width, int height)
{
    const auto imageWidth = (int) std::ceil ((float) width * scale);
    const auto imageHeight = (int) std::ceil ((float) height * scale);
    const auto format = kind == Kind::opaque ? juce::Image::RGB : juce::Image::ARGB;

    if (! image.isValid() || image.getWidth() != imageWidth || image.getHeight() != imageHeight)
        image = juce::Image (format, imageWidth, imageHeight, true, juce::SoftwareImageType());
    else
        image.clear (image.getBounds());

    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        renderer (g);
    }

    if (kind == Kind::translucent)
        findVisibleTiles();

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

    for (int tileY = 0; tileY < image.getHeight(); tileY += tileSize)
        for (int tileX = 0; tileX < image.getWidth(); tileX += tileSize)
        {
            const auto tile = juce::Rectangle<int> (tileX, tileY, tileSize, tileSize).getIntersection (image.getBounds());
            auto visible = false;

            for (int y = tile.getY(); y < tile.getBottom() && ! visible; ++y)
            {
                const auto* pixel = reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (tile.getX(), y));
                for (int x = 0; x < tile.getWidth() && ! visible; ++x)
                    visible = pixel[x].getAlpha() != 0;
            }

            if (visible)
                visibleTiles.add (tile);
        }

    visibleTiles.consolidate();
}
