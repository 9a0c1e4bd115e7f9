/*
 * Converts zero-terminated 8-bit SVG text to a JUCE string, parses it as XML and builds a drawable
 * from the root element. Null text or a failed parse leaves the matching members null.
 */
#include "widgets/SvgDrawable.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
juce::String fromEightBitText (const char* text)
{
    const auto length = std::strlen (text);
    // All-ASCII text is wrapped directly with its known length.
    const auto isAscii = std::all_of (text, text + length, [] (char c) { return (unsigned char) c < 128; });

    if (isAscii)
        return juce::String (juce::CharPointer_ASCII (text), length);

    // Otherwise each byte is widened to the character of the same code, so 0xE9 becomes U+00E9.
    std::wstring wide;
    wide.reserve (length);
    for (size_t i = 0; i < length; ++i)
        wide.push_back ((wchar_t) (unsigned char) text[i]);
    return juce::String (wide.c_str());
}
} // namespace

SvgDrawable::SvgDrawable (const char* svgText)
{
    if (svgText == nullptr)
        return;

    juce::XmlDocument document (fromEightBitText (svgText));
    xml = document.getDocumentElement();

    // A drawable is built only from XML that parsed.
    if (xml != nullptr)
        drawable = juce::Drawable::createFromSVG (*xml);
}
