#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** SVG text parsed once into a drawable. Either member is null when there was no text or it did
    not parse. The drawable goes before the document it was made from.
*/
struct SvgDrawable
{
    /** Parses zero-terminated SVG text (bytes above 127 are taken as the characters of the same
        code); null gives an empty record. */
    explicit SvgDrawable (const char* svgText);

    std::unique_ptr<juce::XmlElement> xml;
    std::unique_ptr<juce::Drawable> drawable;
};
