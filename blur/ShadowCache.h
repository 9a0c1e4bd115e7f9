#pragma once

#include "blur/ShadowLayer.h"

#include <vector>

namespace blur
{
/** The blurred masks of a drop or inner shadow, kept for the last path and display scale.

    The shared work of DropShadow and InnerShadow: render() draws the shadow of a path into a
    graphics context, and blurs again only when the path, the layers or the context's physical
    pixel scale differ from the previous call, so a component that repaints every 16 ms with the
    same outline pays for the blur once. Copies share nothing that either one changes.
*/
class ShadowCache
{
public:
    enum class Kind
    {
        drop,  /**< behind the shape, grown by spread and shifted by offset */
        inner  /**< inside the shape, cast by its edges, clipped to the path */
    };

    explicit ShadowCache (Kind kindToUse) : kind (kindToUse) {}

    /** Draws the layers' shadows of the path (in the context's logical units). */
    void render (juce::Graphics& g, const juce::Path& path, const std::vector<ShadowLayer>& layers);

    /** How many times a mask was blurred: grows only when the cache could not be used. */
    int getNumberOfBlurs() const noexcept { return numberOfBlurs; }

private:
    struct Mask
    {
        juce::Image alpha;
        juce::Rectangle<int> pixelArea;
    };

    void rebuild (const juce::Path& path, const std::vector<ShadowLayer>& layers, float scale);
    Mask makeMask (const juce::Path& path, const ShadowLayer& layer, float scale) const;

    Kind kind;
    juce::Path cachedPath;
    std::vector<ShadowLayer> cachedLayers;
    float cachedScale = 0.0f;
    std::vector<Mask> masks;
    int numberOfBlurs = 0;
};
} // namespace blur
