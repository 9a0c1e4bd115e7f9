// Parses one text with JUCE's XML parser on a thread with a stack of a given size, in a process of
// its own, so that a caller can watch it crash, run out of time or return.
//
//     tollomar_xml_parse_probe <file> <stack size in KB>
//
// Prints "returned <1 when a document element came back, else 0> <elements deep> <ms>" and exits 0;
// a parse that overflows its stack or reads where it must not ends the process by a signal, and a
// parse that never returns is the caller's to stop.

#include <juce_core/juce_core.h>

#include <pthread.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace
{
struct ParseJob
{
    juce::String text;
    bool returnedElement = false;
    int depth = 0;
    double milliseconds = 0.0;
};

int depthOf (const juce::XmlElement& element)
{
    // Iterative, so that a tree deeper than this thread's stack can still be measured.
    int deepest = 0;
    juce::Array<std::pair<const juce::XmlElement*, int>> pending;
    pending.add ({ &element, 1 });

    while (! pending.isEmpty())
    {
        const auto [node, depth] = pending.removeAndReturn (pending.size() - 1);
        deepest = juce::jmax (deepest, depth);

        for (auto* child : node->getChildIterator())
            pending.add ({ child, depth + 1 });
    }

    return deepest;
}

void* parse (void* argument)
{
    auto& job = *static_cast<ParseJob*> (argument);
    const auto start = std::chrono::steady_clock::now();
    auto root = juce::parseXML (job.text);
    job.returnedElement = root != nullptr;
    job.depth = root != nullptr ? depthOf (*root) : 0;

    // The tree is freed on this thread too: its destructor recurses as deep as the parser did.
    root.reset();
    job.milliseconds = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
    return nullptr;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s <file> <stack size in KB>\n", argv[0]);
        return 2;
    }

    juce::MemoryBlock bytes;
    if (! juce::File (juce::CharPointer_UTF8 (argv[1])).loadFileAsData (bytes))
        return 2;

    ParseJob job;
    job.text = juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());

    pthread_attr_t attributes;
    pthread_attr_init (&attributes);
    pthread_attr_setstacksize (&attributes, (size_t) std::atoi (argv[2]) * 1024);

    pthread_t thread;
    if (pthread_create (&thread, &attributes, parse, &job) != 0)
        return 2;

    pthread_join (thread, nullptr);
    std::printf ("returned %d %d %.3f\n", job.returnedElement ? 1 : 0, job.depth, job.milliseconds);
    return 0;
}
