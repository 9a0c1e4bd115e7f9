// The parse guard against the parser it stands in front of. Every text below is given to the guard
// and, in a process of its own with a thread of the smallest stack hosts load states on, to the
// JUCE build's real XML parser: a text the guard lets through must come back from the parser, and
// one it says the parser never returns from must not. Random texts, mutated saved states and the
// families of hostile states (deep nesting, unterminated references, growing values, many names)
// at sizes up to megabytes; the large ones are answered by the guard alone, in time that must not
// grow with the square of their size.

#include "core/exl/XmlParseGuard.h"
#include "support/HostileXmlStates.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace
{
constexpr int probeStackKilobytes = 256;

// A text the guard lets through parses in milliseconds; the limit only has to tell that from a
// parser that never returns, on a machine busy with other tests.
constexpr auto returnLimit = std::chrono::seconds (30);
constexpr auto stallLimit = std::chrono::seconds (2);

enum class Outcome
{
    returned,
    crashed,
    timedOut
};

const char* describe (Outcome outcome)
{
    switch (outcome)
    {
        case Outcome::returned: return "returned";
        case Outcome::crashed:  return "crashed";
        case Outcome::timedOut: return "did not return in time";
    }

    return "";
}

/** Runs the probe on many texts, several processes at a time. */
class ParserProbe
{
public:
    struct Job
    {
        std::string text;
        std::chrono::milliseconds limit;
        Outcome outcome = Outcome::returned;
    };

    static void run (std::vector<Job>& jobs)
    {
        const auto folder = juce::File::createTempFile ("xml-probe");
        ASSERT_TRUE (folder.createDirectory());

        const auto maxRunning = (size_t) juce::jmax (2u, std::thread::hardware_concurrency());

        struct Running
        {
            pid_t pid;
            size_t job;
            std::chrono::steady_clock::time_point deadline;
        };

        std::vector<Running> running;
        size_t next = 0;

        while (next < jobs.size() || ! running.empty())
        {
            while (next < jobs.size() && running.size() < maxRunning)
            {
                const auto file = folder.getChildFile (juce::String ((int) next));
                ASSERT_TRUE (file.replaceWithData (jobs[next].text.data(), jobs[next].text.size()));
                running.push_back ({ spawnProbe (file), next, std::chrono::steady_clock::now() + jobs[next].limit });
                ++next;
            }

            for (auto it = running.begin(); it != running.end();)
            {
                int status = 0;
                const auto result = waitpid (it->pid, &status, WNOHANG);

                if (result == 0 && std::chrono::steady_clock::now() < it->deadline)
                {
                    ++it;
                    continue;
                }

                if (result == 0)
                {
                    kill (it->pid, SIGKILL);
                    waitpid (it->pid, &status, 0);
                    jobs[it->job].outcome = Outcome::timedOut;
                }
                else
                {
                    jobs[it->job].outcome = WIFEXITED (status) && WEXITSTATUS (status) == 0 ? Outcome::returned : Outcome::crashed;
                }

                it = running.erase (it);
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        folder.deleteRecursively();
    }

private:
    static pid_t spawnProbe (const juce::File& file)
    {
        const std::string probe = TOLLOMAR_XML_PARSE_PROBE;
        const std::string path = file.getFullPathName().toStdString();
        const auto stack = std::to_string (probeStackKilobytes);
        char* const arguments[] = { const_cast<char*> (probe.c_str()), const_cast<char*> (path.c_str()),
                                    const_cast<char*> (stack.c_str()), nullptr };

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

        pid_t pid = 0;
        const auto error = posix_spawn (&pid, probe.c_str(), &actions, nullptr, arguments, environ);
        posix_spawn_file_actions_destroy (&actions);
        EXPECT_EQ (error, 0) << "cannot start " << probe;
        return pid;
    }
};

bool guardPasses (const std::string& text)
{
    return exl::XmlParseGuard::isSafeToParse (juce::String::fromUTF8 (text.data(), (int) text.size()));
}

/** Pieces the generators build texts from: the parser's markers, whole and cut short, names,
    values and characters of several scripts. */
const std::vector<std::string>& pieces()
{
    static const std::vector<std::string> list {
        "<", ">", "/", "/>", "</", "<a", "<a>", "</a>", "<param", " id=\"Solo\"", " val=\"1\"", "=", "\"", "'",
        " ", "\r\n", "\t", "a", "b1", "x", "é", "中", "\xf0\x9f\x8e\xb5", "<?", "?>", "<?pi?>", "<!--", "-->",
        "<!-- c -->", "<![CDATA[", "]]>", "<![CDATA[x]]>", "&", ";", "&amp;", "&lt;", "&quot;", "&#", "&#x",
        "&#65;", "&#x41;", "&#x4", "&#1", "&amp", "&a;", "&<a>;", "&<a/>;", "<!DOCTYPE s>", "<!DOCTYPE s [",
        "]>", "%", "%e;", "[", "]", "<?xml version=\"1.0\"?>", "0.5"
    };
    return list;
}

std::string randomText (std::mt19937& random)
{
    std::uniform_int_distribution<size_t> length (1, 60);
    std::uniform_int_distribution<size_t> pick (0, pieces().size() - 1);
    std::string text;

    for (auto n = length (random); n > 0; --n)
        text += pieces()[pick (random)];

    return text;
}

std::string mutatedState (std::mt19937& random)
{
    auto text = hostilexml::savedState;
    std::uniform_int_distribution<int> numMutations (1, 4);
    std::uniform_int_distribution<size_t> pick (0, pieces().size() - 1);

    for (auto n = numMutations (random); n > 0; --n)
    {
        std::uniform_int_distribution<size_t> position (0, text.size());
        const auto at = position (random);

        switch (random() % 3)
        {
            case 0: text.insert (at, pieces()[pick (random)]); break;
            case 1: text.erase (at, random() % 12); break;
            default: text.insert (at, text.substr (at, random() % 40)); break;
        }
    }

    // Cuts can split a character: keep whole ones only.
    return juce::String::fromUTF8 (text.data(), (int) text.size()).toStdString();
}

// Sizes per family, from a few to many thousands of repeats: the small ones go to the parser too.
constexpr size_t familySizes[] = { 1, 2, 8, 30, 100, 127, 128, 300, 1000, 3000, 10000 };

std::vector<std::string> generatedTexts()
{
    std::vector<std::string> texts;
    std::mt19937 random (20261213);

    for (int i = 0; i < 600; ++i)
        texts.push_back (randomText (random));

    // Inside an element, where the parser's child loop and text runs are.
    for (int i = 0; i < 600; ++i)
        texts.push_back (hostilexml::insideState (randomText (random)));

    for (int i = 0; i < 400; ++i)
        texts.push_back (mutatedState (random));

    for (const auto& family : hostilexml::families())
        for (const auto size : familySizes)
            texts.push_back (family.make (size));

    return texts;
}
} // namespace

TEST (XmlParseGuardDifferential, EveryTextTheGuardPassesReturnsFromTheParserOnASmallStack)
{
    std::vector<ParserProbe::Job> jobs;
    size_t numRefused = 0;

    for (auto& text : generatedTexts())
    {
        if (guardPasses (text))
            jobs.push_back ({ std::move (text), returnLimit });
        else
            ++numRefused;
    }

    ASSERT_GT (jobs.size(), 1000u) << "the generators must mostly make texts the guard passes";
    ASSERT_GT (numRefused, 100u) << "and some that it refuses";

    ParserProbe::run (jobs);

    for (const auto& job : jobs)
        EXPECT_EQ (job.outcome, Outcome::returned)
            << "the guard passed a text the parser " << describe (job.outcome) << " on: " << job.text.substr (0, 400);
}

TEST (XmlParseGuardDifferential, TextsTheGuardSaysNeverReturnDoNotReturn)
{
    // Whether the guard refuses a text for its instruction trap depends on the walk reaching the
    // trap: it is the texts with such a trap and nothing else to refuse them for that must stall.
    std::vector<ParserProbe::Job> jobs;
    std::mt19937 random (7);

    const std::vector<std::string> traps { "<?pi?>x", "<?pi?> <!-- c --> <?q?>\n text", "a<!--c--><?pi?>&amp;",
                                           "&<a><?pi?>x</a>;", "<b><?p?>t</b>" };

    for (const auto& trap : traps)
    {
        const auto text = hostilexml::insideState (trap);
        ASSERT_FALSE (guardPasses (text)) << text;
        jobs.push_back ({ text, stallLimit });
    }

    // Random texts that the guard refuses as stalls: those with "<?" in them and no other reason.
    for (int i = 0; jobs.size() < 24 && i < 20000; ++i)
    {
        auto text = hostilexml::insideState (randomText (random) + "<?pi?>x");
        const auto withoutTrap = text.substr (0, text.size() - std::string ("<?pi?>x</state>").size()) + "</state>";

        if (guardPasses (withoutTrap) && ! guardPasses (text))
            jobs.push_back ({ std::move (text), stallLimit });
    }

    ASSERT_GE (jobs.size(), 20u);
    ParserProbe::run (jobs);

    for (const auto& job : jobs)
        EXPECT_EQ (job.outcome, Outcome::timedOut)
            << "the guard refused a text as a trap that the parser " << describe (job.outcome) << ": " << job.text.substr (0, 400);
}

TEST (XmlParseGuardDifferential, HostileStatesOfMegabytesAreRefusedInLinearTime)
{
    // Each family at 1 MB and 4 MB; ordinary params pass, every other family is refused.
    for (const auto& family : hostilexml::families())
    {
        const auto isOrdinary = std::string (family.name) == "OrdinaryParams";

        for (const size_t megabytes : { 1, 4 })
        {
            const auto text = hostilexml::ofSize (family, megabytes << 20);
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ (guardPasses (text), isOrdinary) << family.name << " at " << text.size() << " bytes";
            const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

            // A walk that grew with the square of the text would take minutes here.
            EXPECT_LT (seconds, 5.0) << family.name << " at " << text.size() << " bytes";
        }
    }
}
