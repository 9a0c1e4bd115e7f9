#include "blur/StackBlur.h"

#include <cstdint>
#include <vector>

namespace blur
{
namespace
{
// One line of one channel: a triangle filter written as two box filters of width radius + 1,
// the first looking forwards and the second backwards, so that their sum is centred.
// `forward` holds the first box for every start index from -radius to length - 1.
struct LineBlurrer
{
    explicit LineBlurrer (int radiusToUse) : radius (radiusToUse),
                                             divisor (static_cast<uint32_t> ((radiusToUse + 1) * (radiusToUse + 1))) {}

    void blur (uint8_t* first, int length, int strideBytes)
    {
        values.resize (static_cast<size_t> (length));
        forward.resize (static_cast<size_t> (length + radius));

        for (int i = 0; i < length; ++i)
            values[(size_t) i] = first[i * strideBytes];

        const auto valueAt = [this, length] (int index)
        {
            return static_cast<uint32_t> (values[(size_t) juce::jlimit (0, length - 1, index)]);
        };

        uint32_t boxSum = 0;
        for (int k = 0; k <= radius; ++k)
            boxSum += valueAt (-radius + k);

        for (int start = -radius; start < length; ++start)
        {
            forward[(size_t) (start + radius)] = boxSum;
            boxSum += valueAt (start + radius + 1) - valueAt (start);
        }

        // forward[j] is the box starting at index j - radius; the backward box of pixel i sums
        // the boxes starting at i - radius .. i, that is forward[i .. i + radius].
        uint32_t triangleSum = 0;
        for (int k = 0; k <= radius; ++k)
            triangleSum += forward[(size_t) k];

        for (int i = 0; i < length; ++i)
        {
            first[i * strideBytes] = static_cast<uint8_t> ((triangleSum + divisor / 2) / divisor);

            if (i + 1 < length)
                triangleSum += forward[(size_t) (i + 1 + radius)] - forward[(size_t) i];
        }
    }

    const int radius;
    const uint32_t divisor;
    std::vector<uint8_t> values;
    std::vector<uint32_t> forward;
};
} // namespace

void stackBlur (juce::Image& image, int radiusPixels)
{
    if (! image.isValid() || image.getWidth() <= 0 || image.getHeight() <= 0 || radiusPixels < 1)
        return;

    const auto radius = juce::jmin (radiusPixels, maxRadius);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    const auto channels = pixels.pixelStride;
    LineBlurrer blurrer (radius);

    for (int y = 0; y < pixels.height; ++y)
        for (int channel = 0; channel < channels; ++channel)
            blurrer.blur (pixels.getLinePointer (y) + channel, pixels.width, pixels.pixelStride);

    for (int x = 0; x < pixels.width; ++x)
        for (int channel = 0; channel < channels; ++channel)
            blurrer.blur (pixels.getPixelPointer (x, 0) + channel, pixels.height, pixels.lineStride);
}
} // namespace blur
