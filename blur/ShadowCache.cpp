/*
 * Draws drop or inner shadows from blurred single-channel masks. render rebuilds the masks only
 * when the layer count, path, layers or physical pixel scale changed; each layer then gets its own
 * mask, drawn in its colour. Masks are made in physical pixels and mapped back to logical units
 * when they are drawn.
 */
#include "blur/ShadowCache.h"

#include "blur/StackBlur.h"

#include <cmath>

namespace blur
{
void ShadowCache::render (juce::Graphics& g, const juce::Path& path, const std::vector<ShadowLayer>& layers)
{
    // An empty path or an empty layer list draws nothing and leaves the cache as it is.
    if (path.isEmpty() || layers.empty())
        return;

    // The scale is floored at 0.01, so the 1 / scale below is never a division by zero.
    const auto scale = juce::jmax (0.01f, g.getInternalContext().getPhysicalPixelScaleFactor());

    if (masks.size() != layers.size() || scale != cachedScale || ! (path == cachedPath) || layers != cachedLayers)
        rebuild (path, layers, scale);

    for (size_t i = 0; i < masks.size(); ++i)
    {
        const auto& mask = masks[i];

        // A layer whose area came out empty has a null mask and is skipped.
        if (! mask.alpha.isValid())
            continue;

        // Saving the state keeps the clip and colour of each layer from leaking into the next
        // layer or into the caller's drawing.
        juce::Graphics::ScopedSaveState saved (g);

        if (kind == Kind::inner)
            g.reduceClipRegion (path);

        g.setColour (layers[i].colour);
        // At a scale of 2, a mask at pixel x 40 is moved to 40 and scaled to logical x 20; the
        // final true fills the alpha mask with the current colour.
        g.drawImageTransformed (mask.alpha,
                                juce::AffineTransform::translation ((float) mask.pixelArea.getX(), (float) mask.pixelArea.getY())
                                    .scaled (1.0f / scale),
                                true);
    }
}

void ShadowCache::rebuild (const juce::Path& path, const std::vector<ShadowLayer>& layers, float scale)
{
    cachedPath = path;
    cachedLayers = layers;
    cachedScale = scale;
    masks.clear();

    for (const auto& layer : layers)
        masks.push_back (makeMask (path, layer, scale));

    // One blur per layer is counted on each rebuild.
    numberOfBlurs += (int) layers.size();
}

ShadowCache::Mask ShadowCache::makeMask (const juce::Path& path, const ShadowLayer& layer, float scale) const
{
    // The radius is converted to physical pixels and capped at maxRadius: for example, 8 at a
    // scale of 1.5 gives 12 pixels.
    const auto radiusPixels = juce::jmin (maxRadius, (int) std::lround ((float) layer.radius * scale));
    const auto spread = (float) juce::jmax (0, layer.spread);
    auto shape = path;
    shape.applyTransform (juce::AffineTransform::translation ((float) layer.offset.x, (float) layer.offset.y));

    // Room for the blur to fade out on every side of what it spreads.
    const auto margin = (float) juce::jmax (0, layer.radius) + spread + 1.0f;
    // A drop mask covers only the shifted shape, while an inner mask also covers the original path
    // it will be clipped to.
    const auto area = kind == Kind::drop ? shape.getBounds().expanded (margin)
                                         : path.getBounds().getUnion (shape.getBounds()).expanded (margin);
    // The smallest whole-pixel rectangle that contains the scaled logical area.
    const auto pixelArea = (area * scale).getSmallestIntegerContainer();

    if (pixelArea.isEmpty())
        return {};

    juce::Image alpha (juce::Image::SingleChannel, pixelArea.getWidth(), pixelArea.getHeight(), true,
                       juce::SoftwareImageType());
    {
        juce::Graphics mg (alpha);
        // Maps logical coordinates onto the mask image, with the pixel area's corner at the
        // image's origin.
        mg.addTransform (juce::AffineTransform::scale (scale).translated ((float) -pixelArea.getX(), (float) -pixelArea.getY()));
        mg.setColour (juce::Colours::white);

        if (kind == Kind::drop)
        {
            mg.fillPath (shape);

            if (spread > 0.0f)
                mg.strokePath (shape, juce::PathStrokeType (2.0f * spread));
        }
        else
        {
            // Everything but the (shifted) shape casts the shadow; spread shrinks the hole.
            auto outside = shape;
            // The shape plus a larger enclosing rectangle, filled with the even-odd rule, paints
            // everything outside the shape.
            outside.addRectangle (area.expanded (1.0f));
            outside.setUsingNonZeroWinding (false);
            mg.fillPath (outside);

            if (spread > 0.0f)
                mg.strokePath (shape, juce::PathStrokeType (2.0f * spread));
        }
    }

    // The mask is blurred in place with the radius in physical pixels.
    stackBlur (alpha, radiusPixels);
    return { alpha, pixelArea };
}
} // namespace blur
