#pragma once

#include <juce_graphics/juce_graphics.h>

namespace blur
{
/** Keeps a stack-blurred copy of an image and blurs again only when it has to.

    render() blurs when the source's pixels differ from those of the last render (so an image
    redrawn in place is noticed), when the radius changed, or after markDirty(); otherwise it
    hands back the image it made last time. Message thread only.
*/
class CachedBlur
{
public:
    /** Creates a blur with the radius in pixels of the images it renders. */
    explicit CachedBlur (int radiusPixels);

    /** Sets the radius in pixels; the next render blurs afresh when it changed. */
    void setRadius (int radiusPixels);

    int getRadius() const noexcept { return radius; }

    /** Makes the next render blur afresh whatever its source. */
    void markDirty() noexcept { dirty = true; }

    /** Returns the source blurred with the current radius. The reference stays valid until the
        next call; a null or empty source gives a null image.
    */
    const juce::Image& render (const juce::Image& source);

private:
    bool sourceMatchesLastRender (const juce::Image& source) const;

    int radius;
    bool dirty = true;
    juce::Image lastSource;
    juce::Image blurred;
};
} // namespace blur
