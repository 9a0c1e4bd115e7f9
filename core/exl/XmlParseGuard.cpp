#include "core/exl/XmlParseGuard.h"

#include <string>

namespace exl
{

namespace
{
constexpr size_t notFound = std::u32string::npos;

/** Follows juce::XmlDocument's reading position through a text, step for step, and notices the
    one step after which it would never move again and the one that steps past the text's end.
    Elements are tracked by depth instead of the parser's recursion, so deep nesting costs no
    stack here. */
class ParserWalk
{
public:
    explicit ParserWalk (std::u32string textToWalk) : text (std::move (textToWalk)) {}

    enum class Verdict
    {
        returns,
        stalls,
        expandsDeclaredEntities,
        readsPastTheEnd
    };

    /** XmlDocument::parseDocumentElement: header, document type, then the outermost element. */
    Verdict walkDocument()
    {
        if (text.empty())
            return Verdict::returns;

        skipWhitespace();

        if (startsWith (U"<?xml", input))
        {
            const auto headerEnd = find (U"?>", input);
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
        }

        bool isElement = false;
        if (walkElement (isElement))
            return Verdict::stalls;

        return readsPastTheEnd ? Verdict::readsPastTheEnd : Verdict::returns;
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
        stalled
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

    size_t find (const char32_t* pattern, size_t from) const noexcept
    {
        return from < text.size() ? text.find (pattern, from) : notFound;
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
                const auto close = find (isComment ? U"-->" : U"?>", input);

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

    /** XmlDocument::readEntity, as far as the position goes; returns the expansion when it could
        start markup (an unknown entity expands to its own name), else nothing. */
    std::u32string readEntity()
    {
        ++input;

        for (const auto* known : { U"amp;", U"quot;", U"apos;", U"lt;", U"gt;" })
        {
            if (startsWithIgnoringCase (known, input))
            {
                input += std::char_traits<char32_t>::length (known);
                return {};
            }
        }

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
            }
            else if (at (input) >= '0' && at (input) <= '9')
            {
                for (int numDigits = 0;; ++input)
                {
                    if (at (input) == 0)
                        return {};

                    if (at (input) == ';' || ++numDigits > 12)
                        break;
                }

                ++input;
            }

            return {};
        }

        const auto semicolon = input < text.size() ? text.find (U';', input) : notFound;

        if (semicolon == notFound)
        {
            outOfData = true;
            return {};
        }

        auto name = text.substr (input, semicolon - input);
        input = semicolon + 1;
        return name;
    }

    /** XmlDocument::readQuotedString, as far as the position goes. */
    void readQuotedString()
    {
        const auto quote = readNextChar();

        while (! outOfData)
        {
            const auto c = readNextChar();
            if (c == quote)
                return;

            --input;

            if (c == '&')
            {
                readEntity();
                continue;
            }

            for (;; ++input)
            {
                const auto character = at (input);

                if (character == quote)
                {
                    ++input;
                    return;
                }

                if (character == '&')
                    break;

                if (character == 0)
                {
                    outOfData = true;
                    break;
                }
            }
        }
    }

    /** XmlDocument::readNextElement up to the end of the start tag. */
    Start readStartTag()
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

        input = tagEnd;

        for (;;)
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

            input = endOfToken (input);
            skipWhitespace();

            if (readNextChar() != '=')
                return Start::closed;

            skipWhitespace();

            if (at (input) != '"' && at (input) != '\'')
                return Start::closed;

            readQuotedString();
        }
    }

    /** One round of XmlDocument::readChildElements' loop. */
    Step readChildStep()
    {
        const auto beforeWhitespace = input;
        skipWhitespace();

        if (outOfData)
            return Step::endOfChildren;

        if (at (input) == '<')
        {
            if (at (input + 1) == '/')
            {
                if (const auto close = find (U">", input); close != notFound)
                    input = close + 1;

                return Step::endOfChildren;
            }

            if (const auto* cdata = U"<![CDATA["; startsWith (cdata, input))
            {
                input += std::char_traits<char32_t>::length (cdata);
                const auto close = find (U"]]>", input);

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

            switch (readStartTag())
            {
                case Start::none:   return Step::endOfChildren;
                case Start::closed: return Step::next;
                case Start::opened: return Step::childOpened;
            }
        }

        // A run of text: the parser goes back to where the whitespace began.
        input = beforeWhitespace;

        for (;;)
        {
            const auto c = at (input);

            if (c == '<')
            {
                if (! startsWith (U"<!--", input))
                    break;

                input += 4;
                const auto close = find (U"-->", input);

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
                const auto expansion = readEntity();

                if (expansion.size() > 1 && expansion.front() == '<')
                {
                    const auto savedInput = input;
                    const auto savedOutOfData = outOfData;
                    ParserWalk inner (expansion);

                    for (bool isElement = true; isElement;)
                        if (inner.walkElement (isElement))
                            return Step::stalled;

                    readsPastTheEnd = readsPastTheEnd || inner.readsPastTheEnd;

                    input = savedInput;
                    outOfData = savedOutOfData;
                }

                continue;
            }

            while (at (input) != '<' && at (input) != '&' && at (input) != 0)
                ++input;
        }

        // Back at the instruction that the whitespace skip passed over: the next round is this one.
        return input == beforeWhitespace ? Step::stalled : Step::next;
    }

    /** XmlDocument::readNextElement with its children; true when the parser would stall in it.
        isElement tells whether the parser would return an element. */
    bool walkElement (bool& isElement)
    {
        const auto start = readStartTag();
        isElement = start != Start::none;

        if (start != Start::opened)
            return false;

        for (size_t depth = 1; depth > 0;)
        {
            switch (readChildStep())
            {
                case Step::next:          break;
                case Step::endOfChildren: --depth; break;
                case Step::childOpened:   ++depth; break;
                case Step::stalled:       return true;
            }
        }

        return false;
    }

    const std::u32string text;
    size_t input = 0;
    bool outOfData = false;
    bool readsPastTheEnd = false;
};
} // namespace

bool XmlParseGuard::isSafeToParse (const juce::String& text)
{
    std::u32string codePoints;
    codePoints.reserve ((size_t) text.length());

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        codePoints.push_back ((char32_t) p.getAndAdvance());

    return ParserWalk (std::move (codePoints)).walkDocument() == ParserWalk::Verdict::returns;
}

} // namespace exl
