/*
 * Keeps one stack-blurred copy of an image. render compares the source byte by byte with a private
 * copy of the last source and blurs again only when the pixels, bounds or format differ, the
 * radius changed, or the cache was marked dirty.
 */
#include "blur/CachedBlur.h"

#include "blur/StackBlur.h"

#include <cstring>

namespace blur
{
// A negative radius is clamped to 0.
CachedBlur::CachedBlur (int radiusPixels) : radius (juce::jmax (0, radiusPixels)) {}

void CachedBlur::setRadius (int radiusPixels)
{
    radiusPixels = juce::jmax (0, radiusPixels);

    // Setting the same radius again leaves the cached blur valid.
    if (radiusPixels != radius)
    {
        radius = radiusPixels;
        dirty = true;
    }
}

const juce::Image& CachedBlur::render (const juce::Image& source)
{
    // Both cached images are reset, so the next valid source always counts as changed.
    if (! source.isValid() || source.getWidth() <= 0 || source.getHeight() <= 0)
    {
        lastSource = {};
        blurred = {};
        return blurred;
    }

    if (dirty || ! sourceMatchesLastRender (source))
    {
        // Our own copy: the caller may draw into its image again, and it must not see our blur.
        lastSource = source.createCopy();
        // A second copy is blurred in place and kept, leaving the caller's source untouched.
        blurred = source.createCopy();
        stackBlur (blurred, radius);
        dirty = false;
    }

    return blurred;
}

bool CachedBlur::sourceMatchesLastRender (const juce::Image& source) const
{
    // Bounds and format are checked first, which are cheap, before any pixels are compared.
    if (! lastSource.isValid() || lastSource.getBounds() != source.getBounds()
        || lastSource.getFormat() != source.getFormat())
        return false;

    const juce::Image::BitmapData previous (lastSource, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData current (source, juce::Image::BitmapData::readOnly);
    // Only width times pixelStride bytes of each line are compared, so padding past the end of a
    // line is ignored.
    const auto bytesPerLine = static_cast<size_t> (current.width * current.pixelStride);

    for (int y = 0; y < current.height; ++y)
        if (std::memcmp (previous.getLinePointer (y), current.getLinePointer (y), bytesPerLine) != 0)
            return false;

    return true;
}
} // namespace blur
