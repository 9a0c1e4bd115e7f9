#include "core/exl/XmlParseGuard.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>

namespace exl
{

namespace
{
constexpr size_t notFound = std::u32string::npos;

/** Why a walk stopped, shared by a text and the texts its entities put back into the parse. */
enum class Verdict
{
    returns,
    stalls,
    expandsDeclaredEntities,
    readsPastTheEnd,
    nestsTooDeep,
    namesTooMany,
    costsTooMuch
};

/** The parser's work on one text that grows faster than the text: characters it searches through,
    bytes it copies while an attribute value grows, and names it adds to JUCE's string pool. A
    search costs about a nanosecond a character and a copy about an eighth of that a byte. */
class ParseWork
{
public:
    explicit ParseWork (size_t textLength) noexcept
        : limit (workPerCharacter * (std::uint64_t) textLength + fixedWork)
    {
    }

    void search (size_t numCharacters) noexcept { units += numCharacters; }

    void copy (std::uint64_t numBytes) noexcept { bytesCopied += numBytes; }

    /** Adds a tag or attribute name; false once there are more distinct ones than the guard lets
        through (each is a new entry in the pool, which keeps it for a while and moves every later
        entry to insert it). */
    bool addName (std::u32string_view name)
    {
        if (names.size() > (size_t) XmlParseGuard::maxDistinctNames)
            return false;

        if (names.insert (name).second)
            units += (std::uint64_t) names.size();

        return names.size() <= (size_t) XmlParseGuard::maxDistinctNames;
    }

    /** Keeps an entity's expansion for as long as its names are remembered. */
    const std::u32string& keep (std::u32string expansion)
    {
        return expansions.emplace_back (std::move (expansion));
    }

    bool isOverLimit() const noexcept { return units + bytesCopied / bytesCopiedPerUnit > limit; }

    Verdict verdict = Verdict::returns;

private:
    // Enough for any saved state many times over, and a few milliseconds of work at most.
    static constexpr std::uint64_t workPerCharacter = 8;
    static constexpr std::uint64_t fixedWork = 1 << 22;
    static constexpr std::uint64_t bytesCopiedPerUnit = 8;

    const std::uint64_t limit;
    std::uint64_t units = 0, bytesCopied = 0;
    std::unordered_set<std::u32string_view> names;
    std::deque<std::u32string> expansions;
};

/** juce::String grows an attribute's value to the exact size it needs, rounded up to 4 bytes, and
    copies the whole value each time it grows. */
class GrowingValue
{
public:
    void append (std::uint64_t numBytes, ParseWork& work) noexcept
    {
        if (numBytes == 0)
            return;

        const auto needed = size + numBytes + 1; // with the terminator

        if (capacity < needed)
        {
            work.copy (capacity);
            capacity = (needed + 3) & ~(std::uint64_t) 3;
        }

        size += numBytes;
    }

private:
    std::uint64_t size = 0, capacity = 0;
};

size_t utf8Length (char32_t c) noexcept
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

/** The last answer of a search for one marker: a later search from a position between where that
    one started and what it found has the same answer, so the parser's repeated searches through
    the same stretch cost the walk nothing. */
struct SearchMemo
{
    size_t from = notFound;
    size_t found = notFound;
};

/** Follows juce::XmlDocument's reading position through a text, step for step, and notices the
    one step after which it would never move again, the one that steps past the text's end, and
    how deep and how costly the parse would get. Elements are tracked by depth instead of the
    parser's recursion, so deep nesting costs no stack here. */
class ParserWalk
{
public:
    ParserWalk (const std::u32string& textToWalk, ParseWork& sharedWork, size_t depthOutside)
        : text (textToWalk), work (sharedWork), outerDepth (depthOutside)
    {
    }

    /** XmlDocument::parseDocumentElement: header, document type, then the outermost element. */
    Verdict walkDocument()
    {
        if (text.empty())
            return Verdict::returns;

        skipWhitespace();

        if (startsWith (U"<?xml", input))
        {
            const auto headerEnd = find (U"?>", input, headerMemo);
            if (headerEnd == notFound)
                return Verdict::returns; // malformed header

            input = headerEnd + 2;
            skipWhitespace();
        }

        if (const auto* doctype = U"<!DOCTYPE"; startsWith (doctype, input))
        {
            input += std::char_traits<char32_t>::length (doctype);
            const auto typeStart = input;

            for (int depth = 1; depth > 0;)
            {
                const auto c = readNextChar();
                if (outOfData)
                    return Verdict::returns; // malformed document type

                if (c == '<')
                    ++depth;
                else if (c == '>')
                    --depth;
            }

            // The parser takes any token "<!ENTITY", in any case, as a declaration.
            for (auto i = typeStart; i + 1 < input; ++i)
                if (startsWithIgnoringCase (U"entity", i))
                    return Verdict::expandsDeclaredEntities;

            documentTypeLength = input - typeStart;
            documentTypeParameterEntities = (size_t) std::count (text.begin() + (std::ptrdiff_t) typeStart,
                                                                 text.begin() + (std::ptrdiff_t) input,
                                                                 U'%');
        }

        bool isElement = false;
        walkElement (isElement);

        if (work.verdict == Verdict::returns && readsPastTheEnd)
            work.verdict = Verdict::readsPastTheEnd;

        return work.verdict;
    }

private:
    enum class Start
    {
        none,   // readNextElement returns null
        closed, // an element without children (or one the parser gave up on)
        opened  // an element whose children follow
    };

    enum class Step
    {
        next,
        endOfChildren,
        childOpened,
        stop
    };

    /** What readEntity leaves behind: the bytes it appends to the value or text being read, and
        the expansion of an unknown entity (its own name), which the parser reads again as markup
        when it starts with "<". */
    struct Entity
    {
        std::uint64_t numBytes = 0;
        std::u32string_view expansion;
    };

    char32_t at (size_t index) const noexcept { return index < text.size() ? text[index] : 0; }

    bool startsWith (const char32_t* pattern, size_t from) const noexcept
    {
        for (size_t i = 0; pattern[i] != 0; ++i)
            if (at (from + i) != pattern[i])
                return false;

        return true;
    }

    bool startsWithIgnoringCase (const char32_t* pattern, size_t from) const noexcept
    {
        for (size_t i = 0; pattern[i] != 0; ++i)
            if (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) at (from + i)) != (juce::juce_wchar) pattern[i])
                return false;

        return true;
    }

    /** The parser's search for a marker from a position: what it finds, with what the search costs
        it added to the work. */
    template <typename Pattern>
    size_t find (Pattern pattern, size_t from, SearchMemo& memo) noexcept
    {
        if (from >= text.size())
            return notFound;

        const auto remembered = memo.from != notFound && from >= memo.from && (memo.found == notFound || from <= memo.found);
        const auto found = remembered ? memo.found : text.find (pattern, from);

        if (! remembered)
            memo = { from, found };

        work.search ((found == notFound ? text.size() : found) - from);
        return found;
    }

    void stopIf (bool condition, Verdict reason) noexcept
    {
        if (condition && work.verdict == Verdict::returns)
            work.verdict = reason;
    }

    bool stopped() noexcept
    {
        stopIf (work.isOverLimit(), Verdict::costsTooMuch);
        return work.verdict != Verdict::returns;
    }

    static bool isWhitespace (char32_t c) noexcept { return juce::CharacterFunctions::isWhitespace ((juce::juce_wchar) c); }

    // JUCE's identifier characters: ASCII letters, digits and "_-:." below 160, letters and
    // digits of any script above.
    static bool isIdentifierChar (char32_t c) noexcept
    {
        if (c == '_' || c == '-' || c == ':' || c == '.')
            return true;

        if (c < 160)
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');

        return juce::CharacterFunctions::isLetterOrDigit ((juce::juce_wchar) c);
    }

    size_t endOfToken (size_t from) const noexcept
    {
        while (isIdentifierChar (at (from)))
            ++from;

        return from;
    }

    void addName (size_t from, size_t to)
    {
        stopIf (! work.addName (std::u32string_view (text).substr (from, to - from)), Verdict::namesTooMany);
    }

    char32_t readNextChar() noexcept
    {
        const auto c = at (input);

        if (c == 0)
            outOfData = true;
        else
            ++input;

        return c;
    }

    /** XmlDocument::skipNextWhiteSpace: whitespace, comments and processing instructions. */
    void skipWhitespace() noexcept
    {
        for (;;)
        {
            while (isWhitespace (at (input)))
                ++input;

            if (at (input) == 0)
            {
                outOfData = true;
                return;
            }

            if (at (input) == '<' && (startsWith (U"<!--", input) || at (input + 1) == '?'))
            {
                const auto isComment = at (input + 1) == '!';
                input += isComment ? 4 : 2;
                const auto close = isComment ? find (U"-->", input, commentMemo) : find (U"?>", input, instructionMemo);

                if (close == notFound)
                {
                    outOfData = true;
                    return;
                }

                input = close + (isComment ? 3 : 2);
                continue;
            }

            return;
        }
    }

    /** XmlDocument::readEntity, as far as the position and the bytes it produces go. */
    Entity readEntity()
    {
        ++input;

        for (const auto* known : { U"amp;", U"quot;", U"apos;", U"lt;", U"gt;" })
        {
            if (startsWithIgnoringCase (known, input))
            {
                input += std::char_traits<char32_t>::length (known);
                return { 1, {} };
            }
        }

        // A character reference appends the character it names: four bytes at the most.
        constexpr std::uint64_t characterBytes = 4;

        if (at (input) == '#')
        {
            ++input;

            if (at (input) == 'x' || at (input) == 'X')
            {
                ++input;

                for (int numDigits = 0; at (input) != ';'; ++input)
                    if (juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) at (input)) < 0 || ++numDigits > 8)
                        break;

                // The parser steps over whatever ended the digits, the text's terminator included.
                if (at (input) == 0)
                    readsPastTheEnd = true;

                ++input;
                return { characterBytes, {} };
            }

            if (at (input) >= '0' && at (input) <= '9')
            {
                for (int numDigits = 0;; ++input)
                {
                    if (at (input) == 0)
                        return {};

                    if (at (input) == ';' || ++numDigits > 12)
                        break;
                }

                ++input;
                return { characterBytes, {} };
            }

            return { 1, {} }; // "&" itself
        }

        const auto semicolon = find (U';', input, semicolonMemo);

        if (semicolon == notFound)
        {
            outOfData = true;
            return { 1, {} };
        }

        // Without declared entities the parser expands an unknown one to its own name, after
        // tokenising the document type once and looking the name up among its tokens.
        if (documentTypeLength > 0)
        {
            work.search (documentTypeLength * (documentTypeTokenised ? 1 : 1 + documentTypeParameterEntities));
            documentTypeTokenised = true;
        }

        Entity entity;
        entity.expansion = std::u32string_view (text).substr (input, semicolon - input);
        for (const auto c : entity.expansion)
            entity.numBytes += utf8Length (c);

        input = semicolon + 1;
        return entity;
    }

    /** XmlDocument::readQuotedString, as far as the position and the value's growth go. */
    void readQuotedString()
    {
        GrowingValue value;
        const auto quote = readNextChar();

        while (! outOfData && ! stopped())
        {
            const auto c = readNextChar();
            if (c == quote)
                return;

            --input;

            if (c == '&')
            {
                value.append (readEntity().numBytes, work);
                continue;
            }

            std::uint64_t runBytes = 0;

            for (;; ++input)
            {
                const auto character = at (input);

                if (character == quote)
                {
                    value.append (runBytes, work);
                    ++input;
                    return;
                }

                if (character == '&')
                {
                    value.append (runBytes, work);
                    break;
                }

                if (character == 0)
                {
                    outOfData = true;
                    break;
                }

                runBytes += utf8Length (character);
            }
        }
    }

    /** XmlDocument::readNextElement up to the end of the start tag, at a given depth of elements. */
    Start readStartTag (size_t depth)
    {
        skipWhitespace();

        if (outOfData || at (input) != '<')
            return Start::none;

        ++input;
        auto tagEnd = endOfToken (input);

        if (tagEnd == input)
        {
            skipWhitespace();
            tagEnd = endOfToken (input);

            if (tagEnd == input)
                return Start::none; // tag name missing
        }

        stopIf (outerDepth + depth > (size_t) XmlParseGuard::maxNestingDepth, Verdict::nestsTooDeep);
        addName (input, tagEnd);
        input = tagEnd;

        while (! stopped())
        {
            skipWhitespace();
            const auto c = at (input);

            if (c == '/' && at (input + 1) == '>')
            {
                input += 2;
                return Start::closed;
            }

            if (c == '>')
            {
                ++input;
                return Start::opened;
            }

            if (! isIdentifierChar (c))
                return Start::closed;

            const auto nameStart = input;
            input = endOfToken (input);
            skipWhitespace();

            if (readNextChar() != '=')
                return Start::closed;

            skipWhitespace();

            if (at (input) != '"' && at (input) != '\'')
                return Start::closed;

            addName (nameStart, endOfToken (nameStart));
            readQuotedString();
        }

        return Start::closed;
    }

    /** One round of XmlDocument::readChildElements' loop, inside an element at a given depth. */
    Step readChildStep (size_t depth)
    {
        const auto beforeWhitespace = input;
        skipWhitespace();

        if (outOfData || stopped())
            return stopped() ? Step::stop : Step::endOfChildren;

        if (at (input) == '<')
        {
            if (at (input + 1) == '/')
            {
                if (const auto close = find (U'>', input, closeTagMemo); close != notFound)
                    input = close + 1;

                return stopped() ? Step::stop : Step::endOfChildren;
            }

            if (const auto* cdata = U"<![CDATA["; startsWith (cdata, input))
            {
                input += std::char_traits<char32_t>::length (cdata);
                const auto close = find (U"]]>", input, cdataMemo);

                if (close == notFound)
                {
                    input = text.size();
                    outOfData = true;
                }
                else
                {
                    input = close + 3;
                }

                return Step::next;
            }

            switch (readStartTag (depth + 1))
            {
                case Start::none:   return Step::endOfChildren;
                case Start::closed: return Step::next;
                case Start::opened: return Step::childOpened;
            }
        }

        // A run of text: the parser goes back to where the whitespace began.
        input = beforeWhitespace;

        while (! stopped())
        {
            const auto c = at (input);

            if (c == '<')
            {
                if (! startsWith (U"<!--", input))
                    break;

                input += 4;
                const auto close = find (U"-->", input, commentMemo);

                if (close == notFound)
                {
                    outOfData = true;
                    return Step::endOfChildren;
                }

                input = close + 3;
                continue;
            }

            if (c == 0)
            {
                outOfData = true;
                return Step::endOfChildren;
            }

            if (c == '&')
            {
                const auto entity = readEntity();

                if (entity.expansion.size() > 1 && entity.expansion.front() == '<')
                {
                    // The expansion's elements become children of this element.
                    ParserWalk inner (work.keep (std::u32string (entity.expansion)), work, outerDepth + depth);

                    for (bool isElement = true; isElement && ! stopped();)
                        inner.walkElement (isElement);

                    readsPastTheEnd = readsPastTheEnd || inner.readsPastTheEnd;
                }

                continue;
            }

            while (at (input) != '<' && at (input) != '&' && at (input) != 0)
                ++input;
        }

        if (stopped())
            return Step::stop;

        // Back at the instruction that the whitespace skip passed over: the next round is this one.
        if (input == beforeWhitespace)
        {
            work.verdict = Verdict::stalls;
            return Step::stop;
        }

        return Step::next;
    }

    /** XmlDocument::readNextElement with its children, for an element whose parent holds this
        walk's text (depth 1). isElement tells whether the parser would return an element. */
    void walkElement (bool& isElement)
    {
        const auto start = readStartTag (1);
        isElement = start != Start::none;

        if (start != Start::opened || stopped())
            return;

        for (size_t depth = 1; depth > 0;)
        {
            switch (readChildStep (depth))
            {
                case Step::next:          break;
                case Step::endOfChildren: --depth; break;
                case Step::childOpened:   ++depth; break;
                case Step::stop:          return;
            }
        }
    }

    const std::u32string& text;
    ParseWork& work;
    const size_t outerDepth;
    size_t input = 0;
    bool outOfData = false;
    bool readsPastTheEnd = false;
    size_t documentTypeLength = 0, documentTypeParameterEntities = 0;
    bool documentTypeTokenised = false;
    SearchMemo headerMemo, commentMemo, instructionMemo, semicolonMemo, closeTagMemo, cdataMemo;
};
} // namespace

bool XmlParseGuard::isSafeToParse (const juce::String& text)
{
    std::u32string codePoints;
    codePoints.reserve ((size_t) text.length());

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        codePoints.push_back ((char32_t) p.getAndAdvance());

    ParseWork work (codePoints.size());
    return ParserWalk (codePoints, work, 0).walkDocument() == Verdict::returns;
}

} // namespace exl
