#pragma once

#include <cstddef>
#include <string>

namespace exl
{

/** Reads a saved state's text: the "id" and "val" of each "param" element directly inside the root,
    in document order, from a text that may be damaged or crafted.

    The text is read by expat, a streaming parser that does not recurse, takes time linear in the
    text and refuses what is not well-formed XML (malformed or overlong UTF-8, a NUL, unbalanced
    or broken markup, undeclared entities). On top of that the reader refuses:
    - any document type declaration: a saved state never has one, and it is the only way in to
      entity expansion;
    - nesting deeper than maxNestingDepth elements;
    - a text longer than maxTextBytes.
    The text is always read as UTF-8, whatever encoding its declaration names; a zero byte ends
    it. Names are kept only inside the parser of one read, never in a process-wide table, and no
    part of the reading depends on the process's locale.
*/
class XmlStateReader
{
public:
    /** Reads numBytes bytes at data. True when they hold a state, even one without any "param"
        element; false, with no params kept, when they are refused. Allocates: not for the audio
        thread. */
    bool read (const void* data, size_t numBytes);

    /** Calls visit (id, value) for each "param" element directly inside the root, in document
        order, with UTF-8 texts that end with a zero. id is the element's "uid" attribute when it
        has one (a legacy name for "id"), else its "id"; a missing attribute gives an empty text. */
    template <typename Visitor>
    void forEachParam (Visitor&& visit) const
    {
        for (size_t at = 0; at < paramTexts.size();)
        {
            const auto* id = paramTexts.c_str() + at;
            at += std::char_traits<char>::length (id) + 1;
            const auto* value = paramTexts.c_str() + at;
            at += std::char_traits<char>::length (value) + 1;
            visit (id, value);
        }
    }

    /** The deepest nesting of elements read; the root is level 1, a saved state's params level 2. */
    static constexpr int maxNestingDepth = 128;

    /** The longest text read, in bytes; a saved state of this plug-in is about 1 KB. */
    static constexpr size_t maxTextBytes = size_t { 16 } << 20;

private:
    // Each param's id and value, each ended by a zero: a compact list, about as long as the text
    // at most, however many elements the text holds.
    std::string paramTexts;

    struct Parse;
};

} // namespace exl
