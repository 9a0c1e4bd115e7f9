// Runs JUCE's XML parser on many texts, one after another, on one thread with a small stack, and
// reads each returned tree the way the plug-in restored states before it had a reader of its own:
//
//     tollomar_xml_parse_probe <corpus file> <index of the first text to parse>
//
// The corpus file holds texts one after another, each as its length in bytes in decimal, a line
// feed, then its bytes. The probe prints "ready" once it has read the corpus, then one line per
// text, flushed at once, from the given index on:
//
//     <index> document <id as hexadecimal UTF-8>:<value's float bits in hexadecimal> ...
//     <index> none
//
// "document" lists, in document order, every direct child of the root tagged exactly "param"
// whose value is a finite float: its id (the "uid" attribute's value when it has one, else "id",
// else empty) and its "val" read with juce::String::getDoubleValue (0 when absent), narrowed to a
// float. "none" says the parser returned no document (or the bytes were not UTF-8, which was never
// parsed). The parser recurses once per level, never returns on some texts and reads past the end
// of others: a text it crashes on ends the process, and one it never returns from is the caller's
// to stop; either way the caller starts the probe again from the next text.

#include <juce_core/juce_core.h>

#include <pthread.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr size_t parserStackBytes = 256 * 1024;

struct Corpus
{
    std::vector<std::string> texts;
    size_t firstIndex = 0;
};

bool readCorpus (const char* path, std::vector<std::string>& texts)
{
    juce::MemoryBlock bytes;
    if (! juce::File (juce::CharPointer_UTF8 (path)).loadFileAsData (bytes))
        return false;

    const auto* data = static_cast<const char*> (bytes.getData());
    const auto size = bytes.getSize();
    size_t at = 0;

    while (at < size)
    {
        const auto* lineEnd = static_cast<const char*> (std::memchr (data + at, '\n', size - at));
        if (lineEnd == nullptr)
            return false;

        const auto length = (size_t) std::strtoull (data + at, nullptr, 10);
        at = (size_t) (lineEnd - data) + 1;

        if (length > size - at)
            return false;

        texts.emplace_back (data + at, length);
        at += length;
    }

    return true;
}

std::string hexOf (const juce::String& text)
{
    std::string hex;
    char digits[3];

    for (const auto* byte = text.toRawUTF8(); *byte != 0; ++byte)
    {
        std::snprintf (digits, sizeof (digits), "%02x", (unsigned) (unsigned char) *byte);
        hex += digits;
    }

    return hex;
}

/** The restore's reading of a returned tree, without a registry: every finite value, in order. */
std::string appliedList (juce::XmlElement& root)
{
    std::string line;

    for (auto* element : root.getChildIterator())
    {
        if (element->getTagName() != "param")
            continue;

        if (element->hasAttribute ("uid"))
            element->setAttribute ("id", element->getStringAttribute ("uid"));

        const auto id = element->getStringAttribute ("id");
        const auto value = static_cast<float> (element->getStringAttribute ("val").getDoubleValue());

        if (! std::isfinite (value))
            continue;

        std::uint32_t bits = 0;
        std::memcpy (&bits, &value, sizeof (bits));
        char hexBits[9];
        std::snprintf (hexBits, sizeof (hexBits), "%08x", (unsigned) bits);
        line += " " + hexOf (id) + ":" + hexBits;
    }

    return line;
}

void* parseAll (void* argument)
{
    const auto& corpus = *static_cast<const Corpus*> (argument);

    for (auto index = corpus.firstIndex; index < corpus.texts.size(); ++index)
    {
        const auto& bytes = corpus.texts[index];
        std::string line = std::to_string (index);

        if (! juce::CharPointer_UTF8::isValidString (bytes.data(), (int) bytes.size()))
        {
            line += " none";
        }
        else if (auto root = juce::parseXML (juce::String::fromUTF8 (bytes.data(), (int) bytes.size())))
        {
            line += " document" + appliedList (*root);

            // Freed on this thread: the tree's destructor recurses as deep as the parser did.
            root.reset();
        }
        else
        {
            line += " none";
        }

        std::printf ("%s\n", line.c_str());
        std::fflush (stdout);
    }

    return nullptr;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s <corpus file> <first index>\n", argv[0]);
        return 2;
    }

    Corpus corpus;
    if (! readCorpus (argv[1], corpus.texts))
        return 2;

    corpus.firstIndex = (size_t) std::strtoull (argv[2], nullptr, 10);
    std::printf ("ready\n");
    std::fflush (stdout);

    pthread_attr_t attributes;
    pthread_attr_init (&attributes);
    pthread_attr_setstacksize (&attributes, parserStackBytes);

    pthread_t thread;
    if (pthread_create (&thread, &attributes, parseAll, &corpus) != 0)
        return 2;

    pthread_join (thread, nullptr);
    return 0;
}
