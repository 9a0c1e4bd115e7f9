#include "core/exl/XmlStateReader.h"

#include <expat.h>

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace exl
{

namespace
{
const XML_Char* findAttribute (const XML_Char** attributes, const char* name) noexcept
{
    // Well-formed XML has no attribute twice on one element.
    for (auto** attribute = attributes; *attribute != nullptr; attribute += 2)
        if (std::strcmp (attribute[0], name) == 0)
            return attribute[1];

    return nullptr;
}

struct ParserDeleter
{
    void operator() (XML_Parser parser) const noexcept { XML_ParserFree (parser); }
};

// Expat's memory functions take no context: the allocations left to the parse running on this
// thread, which every allocation and reallocation counts down.
thread_local int allocationsLeft = 0;

void* countedMalloc (size_t size)
{
    return allocationsLeft-- > 0 ? std::malloc (size) : nullptr;
}

void* countedRealloc (void* block, size_t size)
{
    return allocationsLeft-- > 0 ? std::realloc (block, size) : nullptr;
}

void countedFree (void* block) { std::free (block); }

const XML_Memory_Handling_Suite countedMemory { countedMalloc, countedRealloc, countedFree };
} // namespace

/** One read's parser and what its callbacks gather. The callbacks are called from C: nothing may
    be thrown through them, so a failed allocation stops the parse and refuses the text. */
struct XmlStateReader::Parse
{
    explicit Parse (std::string& paramTextsToFill) : paramTexts (paramTextsToFill) {}

    bool run (const char* text, size_t numBytes)
    {
        // Expat answers an allocation that fails by stopping with an error, at any point.
        const juce::ScopedValueSetter<int> budget (allocationsLeft, maxParserAllocations, 0);

        // The encoding given here overrides whatever the text declares: a state is UTF-8.
        parser.reset (XML_ParserCreate_MM ("UTF-8", &countedMemory, nullptr));

        if (parser == nullptr)
            return false;

        XML_SetUserData (parser.get(), this);
        XML_SetElementHandler (parser.get(), startElement, endElement);
        XML_SetStartDoctypeDeclHandler (parser.get(), startDocumentType);

        return XML_Parse (parser.get(), text, static_cast<int> (numBytes), XML_TRUE) == XML_STATUS_OK;
    }

private:
    static void XMLCALL startElement (void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        auto& parse = *static_cast<Parse*> (userData);

        if (++parse.depth > maxNestingDepth)
        {
            parse.stop();
            return;
        }

        constexpr int paramDepth = 2;

        if (parse.depth != paramDepth || std::strcmp (name, "param") != 0)
            return;

        const auto* id = findAttribute (attributes, "uid");

        if (id == nullptr)
            id = findAttribute (attributes, "id");

        const auto* value = findAttribute (attributes, "val");

        try
        {
            // Each text with the zero that ends it.
            for (const auto* text : { id, value })
                parse.paramTexts.append (text != nullptr ? text : "", text != nullptr ? std::strlen (text) + 1 : 1);
        }
        catch (const std::bad_alloc&)
        {
            parse.stop();
        }
    }

    static void XMLCALL endElement (void* userData, const XML_Char*)
    {
        --static_cast<Parse*> (userData)->depth;
    }

    static void XMLCALL startDocumentType (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        static_cast<Parse*> (userData)->stop();
    }

    void stop() { XML_StopParser (parser.get(), XML_FALSE); }

    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser;
    std::string& paramTexts;
    int depth = 0;
};

bool XmlStateReader::read (const void* data, size_t numBytes)
{
    paramTexts.clear();

    if (data == nullptr)
        return false;

    const auto* text = static_cast<const char*> (data);

    if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, numBytes)))
        numBytes = static_cast<size_t> (zero - text);

    if (numBytes == 0 || numBytes > maxTextBytes)
        return false;

    bool isState = false;

    try
    {
        isState = Parse (paramTexts).run (text, numBytes);
    }
    catch (const std::bad_alloc&)
    {
    }

    if (! isState)
        paramTexts.clear();

    return isState;
}

} // namespace exl
