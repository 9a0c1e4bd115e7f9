#pragma once

#include <juce_core/juce_core.h>

namespace exl
{

/** Tells whether JUCE's XML parser (juce::parseXML of JUCE 7.0.5) can take a text safely: return,
    on a modest stack, in time proportional to the text, reading nothing past it.

    Untrusted text such as a host's saved state can make the parser
    - never return: inside an element, a processing instruction followed by text (after any
      whitespace, comments or further instructions) makes its child loop roll back to the
      instruction and start again from it, for ever; the same holds inside text that an unknown
      entity such as "&<a>...;" puts back into the parse;
    - recurse without bound: it recurses once per level of nesting (and again while freeing the
      tree), and expands entities declared in a document type without any depth limit;
    - take time that grows with the square of the text: every "&" in a run of text that no ";"
      follows searches the rest of the text again, every level of elements searches the rest of the
      text again for a close tag's missing ">", an attribute value grows by a copy of itself every
      few bytes as its entities are appended, every new element or attribute name is inserted into
      JUCE's process-wide string pool, and references to unknown entities are looked up in a
      document type's tokens one by one;
    - read past the end: a hexadecimal character reference ("&#x" and digits) that runs into the
      end of the text makes it step over the text's terminator.

    The check walks the text the way the parser does, without building anything and in time
    linear in the text's length, and answers false for the first and last of these, for nesting
    deeper than maxNestingDepth elements (entity expansions included), for more than
    maxDistinctNames different element and attribute names, for any document type that declares
    entities (a saved state never has one), and when the work the parser would spend searching,
    copying and looking up exceeds a small multiple of the text's length. Every other text is left
    to the parser: a saved state, and comments, CDATA sections, processing instructions where the
    parser returns from them, unknown elements and attributes in any order.
*/
class XmlParseGuard
{
public:
    /** True when juce::parseXML (text) returns safely as described above. Allocates: message
        thread only. */
    static bool isSafeToParse (const juce::String& text);

    /** The deepest nesting of elements let through. The parser takes about 300 bytes of stack per
        level in a release build (it overflows a 256 KB stack at about 850 levels), so a document
        this deep needs under 40 KB of a 256 KB stack; a saved state is two levels deep. */
    static constexpr int maxNestingDepth = 128;

    /** The most different element and attribute names let through; a saved state has four. */
    static constexpr int maxDistinctNames = 1024;
};

} // namespace exl
