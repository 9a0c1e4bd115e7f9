#pragma once

#include <juce_core/juce_core.h>

namespace exl
{

/** Tells whether JUCE's XML parser (juce::parseXML of JUCE 7.0.5) returns safely on a text.

    The parser has three traps that untrusted text such as a host's saved state can spring:
    - inside an element, a processing instruction followed by text (after any whitespace,
      comments or further instructions) makes its child loop roll back to the instruction and
      start again from it, for ever; the same holds inside text that an unknown entity such as
      "&<a>...;" puts back into the parse;
    - entities declared in a document type are expanded without any depth limit, so one that
      refers to itself recurses until the stack runs out;
    - a hexadecimal character reference ("&#x" and digits) that runs into the end of the text
      makes the parser step over the text's terminator and read on past it.

    The check walks the text the way the parser does, without building anything, and answers
    false for exactly the first and the last trap and for any document type that declares
    entities (a saved state never has one). Every other text, processing instructions included,
    is left to the parser.
*/
class XmlParseGuard
{
public:
    /** True when juce::parseXML (text) returns without reading past the text. Allocates:
        message thread only. */
    static bool isSafeToParse (const juce::String& text);
};

} // namespace exl
