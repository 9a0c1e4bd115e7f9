// The state restore against the reading it replaces: JUCE's XML parser and the restore that walked
// its tree. Thousands of generated states - saved by the real processor, then varied in every way
// XML allows a state to be written - are restored into the real processor, which must apply, in
// order, exactly the values the XML says; each one also goes to JUCE's parser in a process of its
// own (on a 256 KB stack, with a time limit), and wherever that returned a document, the values it
// applied must be the same. States broken by cuts, inserted markup and repeated spans must either be
// read as JUCE read them or change nothing.

#include "core/exl/PluginProcessor.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// Declared here because probeEnvironment copies every variable of this process for the spawned
// probe.
extern char** environ;

// The plugin's factory; RecordingProcessor builds the real processor through it.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
//==============================================================================
/** One setValueNotifyingHost call of a restore: the parameter's id and the value's float bits. */
struct Applied
{
    juce::String id;
    std::uint32_t bits = 0;

    bool operator== (const Applied& other) const { return id == other.id && bits == other.bits; }
};

using AppliedList = std::vector<Applied>;

// GoogleTest finds PrintTo by argument lookup and uses it to show Applied values in EXPECT_EQ
// failures; the bits are turned back into a float for printing.
void PrintTo (const Applied& applied, std::ostream* stream)
{
    float value = 0.0f;
    std::memcpy (&value, &applied.bits, sizeof (value));
    *stream << applied.id << "=" << value;
}

// memcpy copies the float's representation without breaking aliasing rules; 1.0f, for instance,
// gives 0x3f800000.
std::uint32_t bitsOf (float value)
{
    std::uint32_t bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

// Formats a list as "[ Solo=1 Mix=0.5 ]"; an empty list prints as "[ ]".
std::string describe (const AppliedList& list)
{
    std::ostringstream text;
    text << "[";

    for (const auto& applied : list)
    {
        float value = 0.0f;
        std::memcpy (&value, &applied.bits, sizeof (value));
        text << " " << applied.id << "=" << value;
    }

    text << " ]";
    return text.str();
}

/** A text for a failure message: control characters spelled out, long ones cut. */
std::string printable (const std::string& text)
{
    std::string shown;

    for (const auto c : text.substr (0, 1200))
    {
        if (c == '\r')
            shown += "\\r";
        else if (c == '\n')
            shown += "\\n";
        else if (c == '\0')
            shown += "\\0";
        else if (c == '\t')
            shown += "\\t";
        else
            shown += c;
    }

    return text.size() > 1200 ? shown + "..." : shown;
}

//==============================================================================
enum class JuceOutcome
{
    document,
    noDocument,
    crashed,
    timedOut
};

struct JuceResult
{
    // timedOut by default, so texts never reached because the probe failed to start keep that
    // outcome with nothing applied.
    JuceOutcome outcome = JuceOutcome::timedOut;
    AppliedList applied;
};

/** JUCE's parser and the old restore's walk of its tree, on every text of a corpus, through the
    batch probe: one process reads them all in turn until one crashes it or takes longer than the
    limit, which marks that text and starts a new process at the next. */
class JuceParserProbe
{
public:
    // Returns one result per text, in corpus order. Each pass spawns a probe at the first
    // unanswered index and reads its answers until it falls silent or dies; that text is then
    // marked and the next pass starts one past it.
    static std::vector<JuceResult> run (const std::vector<std::string>& texts)
    {
        std::vector<JuceResult> results (texts.size());
        const auto corpus = juce::File::createTempFile ("state-corpus");
        writeCorpus (corpus, texts);

        for (size_t next = 0; next < texts.size();)
        {
            Process process (corpus, next);

            // The probe's first line is read and discarded; only its arrival within startLimit
            // counts. Without it the whole run fails and the remaining results stay at their
            // defaults.
            if (! process.waitForLine (startLimit).has_value())
            {
                ADD_FAILURE() << "the probe did not start: " << TOLLOMAR_XML_PARSE_PROBE;
                break;
            }

            for (;;)
            {
                // Each answer is a line of: the index, the outcome word, then one entry per
                // applied value.
                const auto line = process.waitForLine (perTextLimit);

                if (! line.has_value())
                {
                    // A closed pipe means the process exited, so this text crashed it; a live but
                    // silent one timed out. Either way the Process destructor kills it before the
                    // next pass.
                    results[next].outcome = process.hasEnded() ? JuceOutcome::crashed : JuceOutcome::timedOut;
                    ++next;
                    break;
                }

                std::istringstream fields (*line);
                size_t index = 0;
                std::string outcome;
                fields >> index >> outcome;

                // An answer out of step would shift every later result, so the run stops: next is
                // set to the end, which also ends the outer loop.
                if (index != next)
                {
                    ADD_FAILURE() << "the probe answered for text " << index << " where " << next << " was due";
                    next = texts.size();
                    break;
                }

                results[next] = parseResult (outcome, fields);

                // After the last text the inner loop ends and the outer loop finds nothing left,
                // so the probe is killed while idle.
                if (++next == texts.size())
                    break;
            }
        }

        corpus.deleteFile();
        return results;
    }

private:
    // Saved states parse in microseconds; the texts JUCE never returns from are the only ones
    // that reach the limit, and each costs it once.
    static constexpr auto perTextLimit = std::chrono::milliseconds (1000);
    // Longer than perTextLimit because it also covers starting the process.
    static constexpr auto startLimit = std::chrono::seconds (20);

    // One spawned probe, reading the corpus from firstIndex on, with its stdout readable through a
    // pipe.
    class Process
    {
    public:
        Process (const juce::File& corpus, size_t firstIndex)
        {
            // Both ends are close-on-exec so no other child inherits them; the dup2 file action
            // gives the child a stdout without that flag.
            int fds[2];
            // On failure pid and output stay -1, waitForLine returns nothing at once, and run
            // reports that the probe did not start.
            if (pipe2 (fds, O_CLOEXEC) != 0)
                return;

            const std::string probe = TOLLOMAR_XML_PARSE_PROBE;
            const auto path = corpus.getFullPathName().toStdString();
            const auto first = std::to_string (firstIndex);
            // Arguments: the probe's path, the corpus file and the index to begin at.
            char* const arguments[] = { const_cast<char*> (probe.c_str()), const_cast<char*> (path.c_str()),
                                        const_cast<char*> (first.c_str()), nullptr };

            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init (&actions);
            posix_spawn_file_actions_adddup2 (&actions, fds[1], STDOUT_FILENO);
            // The probe's stderr is discarded, including any sanitizer report redirected there by
            // probeEnvironment.
            posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
            const auto environment = probeEnvironment();
            std::vector<char*> environmentPointers;
            for (const auto& variable : environment)
                environmentPointers.push_back (const_cast<char*> (variable.c_str()));
            environmentPointers.push_back (nullptr);

            const auto error = posix_spawn (&pid, probe.c_str(), &actions, nullptr, arguments, environmentPointers.data());
            posix_spawn_file_actions_destroy (&actions);
            // The parent must close its copy of the write end; otherwise read never sees end of
            // file when the child dies, and a crash would look like a timeout.
            close (fds[1]);
            output = fds[0];

            // With no child, pid stays -1 so the destructor kills nothing; the write end is
            // already closed, so the next read sees end of file.
            if (error != 0)
                pid = -1;
        }

        ~Process()
        {
            // SIGKILL and then waitpid reap the child whether it is stuck, idle or already exited,
            // so no zombie remains.
            if (pid > 0)
            {
                kill (pid, SIGKILL);
                waitpid (pid, nullptr, 0);
            }

            if (output >= 0)
                close (output);
        }

        /** The next whole line, or nothing when the process ends or stays silent for the limit. */
        std::optional<std::string> waitForLine (std::chrono::milliseconds limit)
        {
            // The deadline is fixed once, so polls cut short by a signal or partial reads share a
            // single limit.
            const auto deadline = std::chrono::steady_clock::now() + limit;

            for (;;)
            {
                // Lines already buffered come first: one read can bring several answers, and they
                // must be returned before an end is reported.
                if (const auto end = pending.find ('\n'); end != std::string::npos)
                {
                    auto line = pending.substr (0, end);
                    pending.erase (0, end + 1);
                    return line;
                }

                const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now());

                // A process that ended, a missing pipe or a spent limit all give nothing.
                if (ended || output < 0 || left.count() <= 0)
                    return std::nullopt;

                pollfd poller { output, POLLIN, 0 };
                // Timeout or interruption loops back; the recomputed time left then ends the wait
                // or polls again.
                if (poll (&poller, 1, (int) left.count()) <= 0)
                    continue;

                char buffer[65536];
                // Zero bytes means end of file and an error is treated the same; both mark the
                // process as ended.
                const auto numRead = read (output, buffer, sizeof (buffer));

                if (numRead <= 0)
                    ended = true;
                else
                    pending.append (buffer, (size_t) numRead);
            }
        }

        bool hasEnded() const { return ended; }

        /** This process's environment, but with sanitizer reports sent to the probe's stderr (which
            goes nowhere): JUCE's parser reads freed memory on some broken texts, which a sanitized
            build reports and stops on. That is the parser failing on its text, a crash like any
            other, not a fault of the code under test, so it must not land among the run's reports. */
        static std::vector<std::string> probeEnvironment()
        {
            std::vector<std::string> environment;

            for (auto** variable = environ; *variable != nullptr; ++variable)
            {
                std::string entry (*variable);

                // The option is appended to the existing value, and only for variables this
                // process already has, so runs without a sanitizer pass their environment
                // unchanged.
                for (const auto* options : { "ASAN_OPTIONS=", "TSAN_OPTIONS=", "UBSAN_OPTIONS=", "LSAN_OPTIONS=" })
                    if (entry.rfind (options, 0) == 0)
                        entry += ":log_path=stderr";

                environment.push_back (entry);
            }

            return environment;
        }

    private:
        pid_t pid = -1;
        int output = -1;
        bool ended = false;
        std::string pending;
    };

    // Each text is written as its decimal length, a line feed and the raw bytes, with no separator
    // after, so texts may hold line feeds and zero bytes; "ab" is written as "2\nab".
    static void writeCorpus (const juce::File& file, const std::vector<std::string>& texts)
    {
        std::string bytes;

        for (const auto& text : texts)
            bytes += std::to_string (text.size()) + "\n" + text;

        // Being in a void function, a failing ASSERT returns only from writeCorpus; run then still
        // spawns the probe on whatever was written.
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
    }

    // Any word but "document" counts as noDocument. Each remaining word is the id's UTF-8 bytes in
    // hex, a colon and the float's bits in hex; fields is read to its end.
    static JuceResult parseResult (const std::string& outcome, std::istringstream& fields)
    {
        JuceResult result;
        result.outcome = outcome == "document" ? JuceOutcome::document : JuceOutcome::noDocument;

        for (std::string entry; fields >> entry;)
        {
            const auto colon = entry.find (':');
            juce::MemoryBlock idBytes;
            idBytes.loadFromHexString (entry.substr (0, colon));
            result.applied.push_back ({ juce::String::fromUTF8 (static_cast<const char*> (idBytes.getData()), (int) idBytes.getSize()),
                                        (std::uint32_t) std::stoul (entry.substr (colon + 1), nullptr, 16) });
        }

        return result;
    }
};

//==============================================================================
/** The real processor, recording every value a restore hands to a parameter, in order. */
class RecordingProcessor : private juce::AudioProcessorParameter::Listener
{
public:
    // The dynamic_cast on a reference throws if the factory returns another type, so the test
    // cannot silently run against the wrong processor.
    RecordingProcessor()
        : plugin (createPluginFilter()),
          processor (dynamic_cast<exl::PluginProcessor&> (*plugin))
    {
        // Ids are stored in getParameters order, which is the index the listener receives; a
        // parameter without an id makes the cast throw.
        for (auto* parameter : plugin->getParameters())
        {
            idsByIndex.push_back (dynamic_cast<juce::AudioProcessorParameterWithID&> (*parameter).getParameterID());
            parameter->addListener (this);
        }
    }

    // Listeners are removed in the body, while plugin still exists; members are destroyed only
    // afterwards.
    ~RecordingProcessor() override
    {
        for (auto* parameter : plugin->getParameters())
            parameter->removeListener (this);
    }

    /** Restores the bytes and returns what reached the parameters, in order. */
    AppliedList restore (const std::string& bytes)
    {
        recorded.clear();
        processor.setStateInformation (bytes.data(), (int) bytes.size());
        return recorded;
    }

    bool didLastRestoreApply() const { return processor.didLastStateRestoreApply(); }

    // The saved state is text, so the block's contents become a string; comparing two saves shows
    // whether a restore changed anything.
    std::string save()
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block.toString().toStdString();
    }

    /** Sets values as a host or the editor would (listeners hear nothing of it). */
    void setValues (std::mt19937& random)
    {
        for (auto* parameter : plugin->getParameters())
            parameter->setValue (randomValue (random));
    }

    bool isRegistered (const juce::String& id) const { return processor.getParameter (id) != nullptr; }

    std::vector<juce::String> ids() const { return processor.getParameterIds(); }

    exl::PluginProcessor& get() { return processor; }

    static float randomValue (std::mt19937& random)
    {
        // Mostly in range, with the ends, values that print with an exponent and some outside.
        switch (random() % 8)
        {
            case 0: return (float) (random() % 2);
            // A mantissa in [0.5, 1) scaled by 2 to the power of 0 down to -29; for example 0.75
            // at -20 is about 7.2e-7, which prints with an exponent.
            case 1: return std::ldexp (std::uniform_real_distribution<float> (0.5f, 1.0f) (random), -(int) (random() % 30));
            // Up to two below and above the normal range.
            case 2: return std::uniform_real_distribution<float> (-2.0f, 3.0f) (random);
            default: return std::uniform_real_distribution<float> (0.0f, 1.0f) (random);
        }
    }

private:
    // Called synchronously when a restore sets a value with notification; the index picks the id
    // stored by the constructor.
    void parameterValueChanged (int parameterIndex, float newValue) override
    {
        recorded.push_back ({ idsByIndex[(size_t) parameterIndex], bitsOf (newValue) });
    }

    void parameterGestureChanged (int, bool) override {}

    std::unique_ptr<juce::AudioProcessor> plugin;
    exl::PluginProcessor& processor;
    std::vector<juce::String> idsByIndex;
    AppliedList recorded;
};

//==============================================================================
/** The ways a saved state is written or varied; for each, the XML alone says what a restore
    applies. */
enum Feature
{
    savedAsWritten,
    noHeader,
    otherHeaders,
    byteOrderMark,
    otherLineEnds,
    otherIndentation,
    whitespaceAroundEquals,
    whitespaceInTags,
    singleQuotes,
    anyAttributeOrder,
    extraAttributes,
    legacyUid,
    unknownElements,
    paramsInsideUnknownElements,
    unknownIds,
    wrongTagCase,
    otherRootTags,
    emptyRoot,
    oddValues,
    whitespaceInValues,
    referencesInValues,
    referencesInIds,
    commentsBetweenChildren,
    instructionsBetweenChildren,
    cdataBetweenChildren,
    textBetweenChildren,
    markupOutsideRoot,
    contentInsideParams,
    nonAsciiText,
    repeatedParams,
    deepNesting,
    bytesAfterZero,
    instructionBeforeText,
    numFeatures
};

// Indexed by Feature, so the order must follow the enum; the array's size only forces the count to
// match.
constexpr std::array<const char*, numFeatures> featureNames {
    "saved as written",         "no header",                   "other headers",
    "byte order mark",          "LF, CR or no line ends",      "other indentation",
    "whitespace around =",      "whitespace in tags",          "single quotes",
    "any attribute order",            "extra attributes",            "legacy uid",
    "unknown elements",         "params in unknown elements",  "unknown ids",
    "wrong tag case",           "other root tags",             "empty root",
    "odd values",               "whitespace in values",        "references in values",
    "references in ids",        "comments between children",   "instructions between children",
    "CDATA between children",   "text between children",       "markup outside the root",
    "content inside params",    "non-ASCII text and names",    "repeated params",
    "nesting up to 128",        "bytes after a zero byte",     "instruction before text"
};

using Features = std::bitset<numFeatures>;

struct Attribute
{
    std::string name;
    std::string value; // as XML reads it, references resolved
};

// The text to restore, what it must apply in order, and the features it was written with, which
// kindOf turns into its row in the tally.
struct StateCase
{
    std::string text;
    AppliedList expected;
    Features features;
};

/** Writes one saved state (ids with their values as written) with the given features, and works
    out from the XML what a restore applies: for each child of the root tagged exactly "param",
    the "uid" attribute's value if there is one, else "id"'s; the "val" text read as a double and
    narrowed to a float, skipped when not finite; only for registered ids. */
class StateWriter
{
public:
    // Line end and indentation are chosen once per state, so one text uses the same ones
    // throughout unless a feature varies them locally.
    StateWriter (std::mt19937& randomToUse, Features featuresToUse, const RecordingProcessor& processorToUse)
        : random (randomToUse), features (featuresToUse), processor (processorToUse)
    {
        lineEnd = has (otherLineEnds) ? pick<std::string> ({ "\n", "", "\r", "\n\n" }) : "\r\n";
        indent = has (otherIndentation) ? pick<std::string> ({ "", "\t", "    ", " \t ", "\n  " }) : "  ";

        // JUCE's parser takes ASCII names only: a third of the texts with non-ASCII text have such
        // names too, so that the rest still reach it.
        nonAsciiNames = has (nonAsciiText) && chance (0.33);
    }

    // text and expected accumulate in the writer, so each writer writes one state; every call
    // builds on what the previous one left.
    StateCase write (const std::vector<std::pair<std::string, std::string>>& state)
    {
        if (has (byteOrderMark))
            text += "\xef\xbb\xbf";

        if (! has (noHeader))
        {
            text += has (otherHeaders) ? pick<std::string> ({ "<?xml version=\"1.0\" encoding=\"utf-8\"?>",
                                                               "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>",
                                                               "<?xml version='1.0' encoding='UTF-8' standalone='yes'?>",
                                                               "<?xml version=\"1.0\"?>",
                                                               "<?xml  version = \"1.0\"  standalone=\"no\" ?>" })
                                       : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
            text += lineEnd + lineEnd;
        }

        if (has (markupOutsideRoot))
            text += outsideMarkup();

        auto root = std::string ("state");
        std::string rootAttributes;

        // A different root name changes nothing expected: whatever the root is called, its param
        // children apply. The root's own id and val attributes apply nothing.
        if (has (otherRootTags))
        {
            root = pick<std::string> ({ "State", "tollomar", "a:state", "param", "s-1.x_y", "_" });
            rootAttributes = pick<std::string> ({ "", " xmlns=\"urn:x\"", " version=\"2\"", " id=\"Solo\" val=\"1\"" });
        }

        if (nonAsciiNames && chance (0.5))
            root = pick<std::string> ({ "état", "\xe7\x8a\xb6\xe6\x80\x81", "z\xc5\xa1" });

        if (has (emptyRoot))
        {
            text += pick<std::string> ({ "<" + root + rootAttributes + "/>", "<" + root + rootAttributes + "></" + root + ">",
                                         "<" + root + rootAttributes + ">" + lineEnd + "</" + root + ">" });
        }
        else
        {
            text += "<" + root + rootAttributes + ">" + lineEnd;
            writeChildren (state);
            text += "</" + root + ">";
        }

        text += lineEnd;

        if (has (markupOutsideRoot))
            text += outsideMarkup();

        // The expectation is not touched: whatever follows a zero byte, even a param, must not be
        // applied.
        if (has (bytesAfterZero))
            text += std::string (1, '\0') + pick<std::string> ({ "", "garbage", "<param id=\"Solo\" val=\"1\"/>", "<<<&", "\xff\xfe" });

        return { text, expected, features };
    }

private:
    bool has (Feature feature) const { return features[(size_t) feature]; }

    bool chance (double probability) { return std::uniform_real_distribution<double> (0.0, 1.0) (random) < probability; }

    template <typename T>
    T pick (std::initializer_list<T> options)
    {
        // random() modulo the count picks an index; options must not be empty.
        return *(options.begin() + random() % options.size());
    }

    const std::string& pickId (const std::vector<std::pair<std::string, std::string>>& state)
    {
        // state must not be empty.
        return state[random() % state.size()].first;
    }

    //==============================================================================
    void writeChildren (std::vector<std::pair<std::string, std::string>> state)
    {
        // Kept before values and ids are varied, so params that apply nothing (nested, wrapped,
        // deep) still name registered ids.
        const auto realIds = state;

        if (has (oddValues))
            for (auto& entry : state)
                if (chance (0.4))
                    entry.second = oddValue();

        if (has (whitespaceInValues))
            for (auto& entry : state)
                if (chance (0.5))
                    entry.second = pick<std::string> ({ " ", "  ", "" }) + entry.second + pick<std::string> ({ " ", "", "   " });

        // Positions run to size inclusive, so an unknown id can also land after the last entry.
        if (has (unknownIds))
            for (int n = 1 + (int) (random() % 4); n > 0; --n)
                state.insert (state.begin() + (long) (random() % (state.size() + 1)), { unknownId(), oddValue() });

        // A repeat may keep its value or get a new one; expectFrom records every param, so the
        // restore must apply both copies, in order.
        if (has (repeatedParams))
            for (int n = 1 + (int) (random() % 4); n > 0; --n)
            {
                auto copy = state[random() % state.size()];
                copy.second = chance (0.5) ? copy.second : juce::String (RecordingProcessor::randomValue (random)).toStdString();
                state.insert (state.begin() + (long) (random() % (state.size() + 1)), copy);
            }

        // deepAt can equal state.size(), putting the chain after the last param; trapAt stays
        // below it, so the trap always lands inside a param.
        const auto deepAt = has (deepNesting) ? (long) (random() % (state.size() + 1)) : -1;
        const auto trapAt = has (instructionBeforeText) ? (long) (random() % state.size()) : -1;

        // One more pass than there are entries, so gaps, unknown elements and wrapped params can
        // also follow the last param; that pass stops before writing one.
        for (size_t index = 0; index <= state.size(); ++index)
        {
            text += gap();

            if ((long) index == deepAt)
                writeDeepChain (pickId (realIds));

            if (has (unknownElements) && chance (0.3))
                writeUnknownElement (realIds);

            if (has (paramsInsideUnknownElements) && chance (0.3))
                writeWrappedParam (realIds);

            if (index == state.size())
                break;

            auto tag = std::string ("param");
            if (has (wrongTagCase) && chance (0.3))
                tag = pick<std::string> ({ "Param", "PARAM", "pAram", "params", "param_" });

            writeParam (tag, attributesFor (state[index].first, state[index].second), true, (long) index == trapAt, realIds);
        }
    }

    std::vector<Attribute> attributesFor (const std::string& id, const std::string& value)
    {
        // Starts as the saved form, id then val.
        std::vector<Attribute> attributes { { "id", id }, { "val", value } };

        if (has (oddValues) && chance (0.08))
            attributes.pop_back(); // no val: 0

        // Whichever case is chosen, a uid wins over id: case 0 renames id, cases 1, 2 and 4 give
        // id another value that must be ignored, and case 3 adds an empty uid, whose empty id is
        // unregistered, so nothing applies.
        if (has (legacyUid) && chance (0.6))
        {
            switch (random() % 5)
            {
                case 0: attributes[0].name = "uid"; break;
                case 1: attributes.insert (attributes.begin(), { "uid", id }); attributes[1].value = unknownId(); break;
                case 2: attributes.push_back ({ "uid", id }); attributes[0].value = pick<std::string> ({ "", "Solo", "Bypass" }); break;
                case 3: attributes.push_back ({ "uid", "" }); break; // an empty uid empties the id
                default: attributes.insert (attributes.begin() + 1, { "uid", id }); attributes[0].value = "GlobalMix"; break;
            }
        }

        if (has (extraAttributes))
            for (int n = 1 + (int) (random() % 3); n > 0; --n)
            {
                // None of these is named id, uid or val exactly, so they never change the
                // expectation.
                const auto extra = pick<Attribute> ({ { "name", "Solo" }, { "Id", "Bypass" }, { "VAL", "1" }, { "value", "0.25" },
                                                      { "xml:lang", "en" }, { "x:val", "1" }, { "_v", "" }, { "version", "3" } });
                auto taken = false;
                for (const auto& attribute : attributes)
                    taken = taken || attribute.name == extra.name;

                // A name already present is skipped, since a repeated attribute would make the XML
                // ill-formed.
                if (! taken)
                    attributes.insert (attributes.begin() + (long) (random() % (attributes.size() + 1)), extra);
            }

        if (nonAsciiNames && chance (0.1))
            attributes.push_back (pick<Attribute> ({ { "ïd", "Solo" }, { "\xe5\x80\xbc", "1" } }));

        // expectFrom finds attributes by name, so shuffling changes the text but not what applies.
        if (has (anyAttributeOrder))
            std::shuffle (attributes.begin(), attributes.end(), random);

        return attributes;
    }

    //==============================================================================
    void writeParam (const std::string& tag, const std::vector<Attribute>& attributes, bool isChildOfRoot, bool withTrap,
                     const std::vector<std::pair<std::string, std::string>>& realIds)
    {
        // A new element ends any instruction before it, so text may again follow.
        text += indent + "<" + tag;
        afterInstruction = false;

        for (const auto& attribute : attributes)
            text += attributeSeparator() + attribute.name + equals() + quoted (attribute.value, attribute.name == "val" || attribute.name == "value");

        // A trap always needs content; otherwise, when the feature is on, four in ten params get
        // some.
        const auto withContent = withTrap || (has (contentInsideParams) && chance (0.4));

        // One in ten params with no content is still written as an open and a close tag with
        // nothing between.
        if (! withContent && ! chance (0.1))
        {
            text += (has (whitespaceInTags) ? pick<std::string> ({ "", " ", "\r\n", "\t " }) : "") + "/>";
        }
        else
        {
            text += (has (whitespaceInTags) ? pick<std::string> ({ "", " ", "\n" }) : "") + ">";

            // Each trap text puts text or a reference after an instruction, inside the param.
            if (withTrap)
                text += pick<std::string> ({ "<?p?>x", "<?pi data?> <!-- c -->\n0.5", "<?p?>\r\n<?q?>&amp;" });
            else if (withContent)
                writeParamContent (realIds);

            text += "</" + tag + (has (whitespaceInTags) ? pick<std::string> ({ "", " ", "\r\n\t" }) : "") + ">";
            afterInstruction = false;
        }

        text += lineEnd;

        // Only params directly under the root are expected to apply; nested and wrapped ones pass
        // false.
        if (isChildOfRoot && tag == "param")
            expectFrom (attributes);
    }

    void expectFrom (const std::vector<Attribute>& attributes)
    {
        // Pointers into attributes, which is not changed while they are used; extras never repeat
        // a name, so each points at the one attribute with that name.
        const Attribute* id = nullptr;
        const Attribute* uid = nullptr;
        const Attribute* val = nullptr;

        for (const auto& attribute : attributes)
        {
            if (attribute.name == "id")
                id = &attribute;
            else if (attribute.name == "uid")
                uid = &attribute;
            else if (attribute.name == "val")
                val = &attribute;
        }

        const auto appliedId = juce::String::fromUTF8 (uid != nullptr ? uid->value.c_str() : id != nullptr ? id->value.c_str() : "");
        // Read as a double and then narrowed to float, so values beyond float's precision round
        // just as they do when the restore reads them.
        const auto value = (float) (val != nullptr ? juce::String::fromUTF8 (val->value.c_str()).getDoubleValue() : 0.0);

        // A non-finite value or an unregistered id is left out, since the restore must apply
        // nothing for it.
        if (std::isfinite (value) && processor.isRegistered (appliedId))
            expected.push_back ({ appliedId, bitsOf (value) });
    }

    void writeParamContent (const std::vector<std::pair<std::string, std::string>>& realIds)
    {
        text += gap();

        // A param inside a param is not a child of the root: it applies nothing.
        if (chance (0.5))
        {
            // The nested param is written without indentation, and the writer's indent is restored
            // afterwards for the next child of the root.
            const auto nestedIndent = indent;
            indent = "";
            writeParam ("param", { { "id", pickId (realIds) }, { "val", "0.123" } }, false, false, realIds);
            indent = nestedIndent;
        }

        text += gap();
    }

    // Not tagged "param", so this element applies nothing even when it carries id and val
    // attributes.
    void writeUnknownElement (const std::vector<std::pair<std::string, std::string>>& realIds)
    {
        const auto name = nonAsciiNames && chance (0.5) ? pick<std::string> ({ "ünknown", "\xe5\x8f\x82\xe6\x95\xb0", "x\xc3\xa9" })
                                                              : pick<std::string> ({ "group", "params", "paramx", "meta", "p" });
        text += indent + "<" + name;
        afterInstruction = false;

        if (chance (0.5))
            text += attributeSeparator() + "id" + equals() + quoted (pickId (realIds), false) + attributeSeparator() + "val" + equals() + quoted ("1", true);

        if (chance (0.4))
            text += "/>";
        else
            text += ">" + gap() + "</" + name + ">";

        afterInstruction = false;

        text += lineEnd;
    }

    void writeWrappedParam (const std::vector<std::pair<std::string, std::string>>& realIds)
    {
        // Both "state" and "Param" are used as wrapper names, so a param one level down must apply
        // nothing whatever its parent is called.
        const auto name = pick<std::string> ({ "group", "state", "params", "Param" });
        text += indent + "<" + name + ">" + lineEnd;
        afterInstruction = false;
        writeParam ("param", { { "id", pickId (realIds) }, { "val", pick<std::string> ({ "1", "0.75", "-3" }) } }, false, false, realIds);
        text += indent + "</" + name + ">" + lineEnd;
    }

    // Writes the levels from 2 up to depth - 1 as n elements and puts the param at depth itself;
    // depth 3 opens one n, depth 128 opens 126.
    void writeDeepChain (const std::string& id)
    {
        // The root is level 1; the chain's innermost param sits at the chosen level.
        const auto depth = pick<int> ({ 3, 10, 64, 100, 127, 128, 128 });

        for (int level = 2; level < depth; ++level)
            text += pick<std::string> ({ "<n>", "<n >", "<n a=\"1\">", "<n>\r\n" });

        text += "<param id=\"" + id + "\" val=\"0.5\"/>";
        afterInstruction = false;

        for (int level = depth - 1; level >= 2; --level)
            text += "</n>";

        text += lineEnd;
    }

    //==============================================================================
    std::string attributeSeparator()
    {
        // Every choice holds at least one whitespace character, which XML requires between
        // attributes.
        return has (whitespaceInTags) ? pick<std::string> ({ " ", "  ", "\t", "\r\n    ", "\n", " \r\n" }) : " ";
    }

    std::string equals()
    {
        if (! has (whitespaceAroundEquals))
            return "=";

        return pick<std::string> ({ "", " ", "\t", "\r\n" }) + "=" + pick<std::string> ({ "", " ", "  ", "\n" });
    }

    std::string quoted (const std::string& value, bool isValue)
    {
        // With the feature on, seven in ten values use single quotes; the rest keep double ones.
        const auto quote = has (singleQuotes) && chance (0.7) ? '\'' : '"';
        return quote + escaped (value, quote, isValue) + quote;
    }

    /** The value written so that XML reads it back exactly: markup characters as entities, tabs and
        line feeds as character references (a literal one would read as a space), and with
        references on, any character as a decimal or hexadecimal one. */
    std::string escaped (const std::string& value, char quote, bool isValue)
    {
        const auto withReferences = isValue ? has (referencesInValues) : has (referencesInIds);
        std::string written;

        // Iterating a juce::String yields whole characters, so a multibyte UTF-8 character becomes
        // one reference.
        for (const auto c : juce::String::fromUTF8 (value.c_str()))
        {
            const auto asReference = withReferences && chance (0.4);

            // Tabs and line ends are always written as references, since XML reads a literal one
            // in an attribute as a space.
            if (asReference || c == '\t' || c == '\n' || c == '\r')
                written += reference (c);
            else if (c == '&')
                written += pick<std::string> ({ "&amp;", "&#38;" });
            else if (c == '<')
                written += "&lt;";
            else if (c == '"' && quote == '"')
                written += pick<std::string> ({ "&quot;", "&#34;" });
            else if (c == '\'' && quote == '\'')
                written += "&apos;";
            else if (c == '>')
                written += pick<std::string> ({ ">", "&gt;" });
            else if (c == ' ' && isValue && has (whitespaceInValues))
                written += pick<std::string> ({ " ", "\t", "\n", "\r\n", "\r" }); // each reads as one space
            else
                written += juce::String::charToString (c).toStdString();
        }

        return written;
    }

    std::string reference (juce::juce_wchar c)
    {
        // At most 12 decimal or 8 hexadecimal digits, zeros included.
        const auto decimal = juce::String ((int) c);
        // 'A' gives "65" and "41"; up to 10 and 6 leading zeros are added, giving at most 12 and 8
        // digits.
        const auto hex = juce::String::toHexString ((int) c);

        if (chance (0.5))
            return "&#" + std::string ((size_t) (random() % (13 - (unsigned) decimal.length())), '0') + decimal.toStdString() + ";";

        auto digits = std::string ((size_t) (random() % (9 - (unsigned) hex.length())), '0') + hex.toStdString();
        // Hex digits are read in either case, so half are uppercased.
        if (chance (0.5))
            digits = juce::String (digits).toUpperCase().toStdString();

        return "&#x" + digits + ";";
    }

    /** Markup between children: comments, instructions, text and CDATA (when their features are
        on) and whitespace. Text never follows an instruction unless an element comes between: JUCE's
        parser never returns from that, and it has its own feature. */
    std::string gap()
    {
        std::string written;

        for (int n = (int) (random() % 4); n > 0; --n)
        {
            switch (random() % 5)
            {
                case 0:
                    if (has (commentsBetweenChildren))
                        written += comment();
                    break;
                case 1:
                    if (has (instructionsBetweenChildren))
                    {
                        written += instruction();
                        afterInstruction = true;
                    }
                    break;
                case 2:
                    // Text right after an instruction is kept out here; only instructionBeforeText
                    // writes that, and only inside a param.
                    if (has (textBetweenChildren) && ! afterInstruction)
                        written += characterData();
                    break;
                case 3:
                    // CDATA holding markup or "]]" must be read as text and apply nothing.
                    if (has (cdataBetweenChildren))
                        written += "<![CDATA[" + pick<std::string> ({ "", "x", "<param id=\"Solo\" val=\"1\"/>", "]]", "&amp; <", "\xc3\xa9" }) + "]]>";
                    break;
                default:
                    written += pick<std::string> ({ "", " ", "\r\n", "\t" });
                    break;
            }
        }

        return written + lineEnd + indent;
    }

    std::string comment()
    {
        if (has (nonAsciiText) && chance (0.5))
            return pick<std::string> ({ "<!-- \xc5\xbelu\xc5\xa5ou\xc4\x8dk\xc3\xbd k\xc5\xaf\xc5\x88 -->", "<!--\xf0\x9f\x8e\xb5-->" });

        // The markup inside these comments, including a param, must apply nothing.
        return pick<std::string> ({ "<!---->", "<!-- c -->", "<!-- <param id=\"Solo\" val=\"1\"/> -->", "<!--\r\n-\r\n-->", "<!-- > & < -->" });
    }

    std::string instruction()
    {
        // Instructions holding markup or line ends must apply nothing either.
        return pick<std::string> ({ "<?pi?>", "<?target some data?>", "<?p <param id=\"Solo\" val=\"1\"/> ?>", "<?x-y\r\n?>", "<?t \xc3\xa9?>" });
    }

    std::string characterData()
    {
        if (has (nonAsciiText) && chance (0.5))
            return pick<std::string> ({ "\xc5\xbelu\xc5\xa5", "\xe4\xb8\xad\xe6\x96\x87", "\xf0\x9f\x8e\xb5", "&#x4E2D;" });

        // The escaped param here reads as text, not as an element.
        return pick<std::string> ({ "text", "&amp;", "&lt;param id=\"Solo\" val=\"1\"/&gt;", "0.5", "]]&gt;", "&#65;&#x42;", "'\"" });
    }

    std::string outsideMarkup()
    {
        std::string written;

        for (int n = 1 + (int) (random() % 3); n > 0; --n)
            written += pick<std::string> ({ "<!-- before -->", "<?pi?>", "\r\n", " ", "<!---->", "<?p <param id=\"Solo\" val=\"1\"/>?>" });

        return written;
    }

    //==============================================================================
    std::string oddValue()
    {
        // Forms a number reader takes partly, wholly or not at all; the expectation is whatever
        // juce::String's getDoubleValue reads from each, so the restore must read numbers the same
        // way.
        return pick<std::string> ({ "1e-3",  "+0.5",  "-0.25", "5",        ".5",     "5.",        "1E0",       "-0",     "0x1",
                                    "nan",   "NaN",   "inf",   "-inf",     "1e999",  "-1e999",    "1e39",      "1e-50",  "3.4028235e38",
                                    "abc",   "",      " ",     "0.5abc",   "1,5",    "00.25",     "0.500000000000000000001",
                                    "1e+2",  "2.5e-1", "e5",   "--1",      "0.5 0.7", "0.5\t",    "\t0.5",     "0.25&",  "<1>",
                                    "\"0.5\"", "'1'" });
    }

    std::string unknownId()
    {
        if (has (nonAsciiText) && chance (0.4))
            return pick<std::string> ({ "S\xc3\xb6lo", "\xe5\x8f\x82\xe6\x95\xb0", "\xf0\x9f\x8e\xb5" });

        // Near misses of registered ids in case, spacing and length, plus the empty id;
        // isRegistered decides whether any of them applies.
        return pick<std::string> ({ "Unknown", "solo", "SOLO", "Sol", "Soloo", "", " Solo", "Solo ", "Glob alMix", "0", "Mix" });
    }

    std::mt19937& random;
    Features features;
    const RecordingProcessor& processor;
    std::string lineEnd, indent, text;
    AppliedList expected;

    bool nonAsciiNames = false;

    // Set by an instruction, cleared by the next element: until then, no text may follow.
    bool afterInstruction = false;
};

//==============================================================================
/** What a run found, by kind of text, for the lead to quote. */
class Tally
{
public:
    // outcomes is indexed by JuceOutcome's order, which the print columns follow.
    void count (const std::string& kind, JuceOutcome outcome, bool juceDiffered, bool readerRead)
    {
        auto& row = rows[kind];
        ++row.tried;
        ++row.outcomes[(size_t) outcome];
        row.juceDiffered += juceDiffered ? 1 : 0;
        row.readerRead += readerRead ? 1 : 0;
    }

    void print (const char* title) const
    {
        std::ostringstream table;
        table << title << "\n"
              << "  kind                              tried  reader read  JUCE: document (differed)  none  crashed  timed out\n";

        for (const auto& [kind, row] : rows)
        {
            char line[256];
            // Columns 0 to 3 are document, none, crashed and timed out, in the enum's order.
            std::snprintf (line, sizeof (line), "  %-32s %6d %12d %15d (%d) %10d %8d %10d\n", kind.c_str(), row.tried, row.readerRead,
                           row.outcomes[0], row.juceDiffered, row.outcomes[1], row.outcomes[2], row.outcomes[3]);
            table << line;
        }

        // The table also goes into GoogleTest's XML report as a property named after the title.
        std::cout << table.str() << std::flush;
        ::testing::Test::RecordProperty (title, table.str());
    }

private:
    struct Row
    {
        int tried = 0, readerRead = 0, juceDiffered = 0;
        std::array<int, 4> outcomes {};
    };

    std::map<std::string, Row> rows;
};

// The probe reports every id the old restore would have set; only registered ones reach the
// recording listener, so the rest are dropped before comparing.
AppliedList registeredOnly (const AppliedList& list, const RecordingProcessor& processor)
{
    AppliedList filtered;

    for (const auto& applied : list)
        if (processor.isRegistered (applied.id))
            filtered.push_back (applied);

    return filtered;
}

/** A state as the processor writes it, after random values, with its ids and values. */
struct SavedState
{
    std::string text;
    std::vector<std::pair<std::string, std::string>> entries;
};

// Values are read back through getValue and formatted by juce::String, and these strings are what
// the writer puts in the varied texts.
SavedState saveRandomState (RecordingProcessor& processor, std::mt19937& random)
{
    processor.setValues (random);
    SavedState state { processor.save(), {} };

    // One entry per id in getParameterIds order, so varied texts list params in the same order as
    // the processor's ids.
    for (const auto& id : processor.ids())
        state.entries.push_back ({ id.toStdString(), juce::String (processor.get().getParameter (id)->getValue()).toStdString() });

    return state;
}

// A single feature names its row, no feature means a saved state rewritten by the writer, and
// anything else is "mixed variations".
std::string kindOf (const Features& features)
{
    if (features.count() == 1)
        for (size_t feature = 0; feature < numFeatures; ++feature)
            if (features[feature])
                return featureNames[feature];

    return features.count() == 0 ? "saved, rewritten" : "mixed variations";
}

std::vector<StateCase> wellFormedStates (RecordingProcessor& processor)
{
    // A fixed seed makes the corpus, and so any failure, repeatable.
    std::mt19937 random (20261213);
    std::vector<StateCase> cases;

    // The processor's own output, as it wrote it.
    for (int i = 0; i < 300; ++i)
    {
        const auto state = saveRandomState (processor, random);
        StateCase saved { state.text, {}, Features().set (savedAsWritten) };

        // Expected from the entries read as double then float, the same reading expectFrom uses.
        for (const auto& [id, value] : state.entries)
            saved.expected.push_back ({ juce::String (id), bitsOf ((float) juce::String (value).getDoubleValue()) });

        cases.push_back (std::move (saved));
    }

    const auto variation = [&] (Features features)
    {
        const auto state = saveRandomState (processor, random);
        cases.push_back (StateWriter (random, features, processor).write (state.entries));
    };

    // Each variation alone, so that what JUCE makes of it shows on its own; the texts JUCE never
    // returns from cost the probe's time limit each, so there are few of them.
    for (size_t feature = savedAsWritten + 1; feature < numFeatures; ++feature)
        for (int i = feature == instructionBeforeText ? 4 : 40; i > 0; --i)
            variation (Features().set (feature));

    // Then many at once.
    for (int i = 0; i < 2000; ++i)
    {
        Features features;
        // Each feature is on with a chance of one in four; instructionBeforeText is never mixed
        // in, and a draw with nothing on is counted as "saved, rewritten".
        for (size_t feature = savedAsWritten + 1; feature < instructionBeforeText; ++feature)
            features[feature] = random() % 4 == 0;

        variation (features);
    }

    return cases;
}

struct MalformedCase
{
    std::string text;
    std::string kind;
};

/** Saved and varied states broken the ways a damaged file or a careless edit breaks them; a few
    of the results are still well-formed. No instruction is inserted: JUCE's parser never returns
    when text follows one, and the well-formed corpus covers that. */
std::vector<MalformedCase> malformedStates (RecordingProcessor& processor)
{
    // Its own fixed seed, so the broken corpus does not depend on the well-formed one.
    std::mt19937 random (1312);
    std::vector<MalformedCase> cases;

    const std::vector<std::string> pieces { "<", ">", "/>", "</", "</param>", "<param id=\"Solo\" val=\"1\"/>", "<param",
                                            "\"", "'", "=", " ", "&", "&amp;", "&#49;", "&#x;", "&#0;", "&bogus;", "<!--",
                                            "-->", "--", "<![CDATA[", "]]>", "<!DOCTYPE state>", "<a>", "</a>", "\xef\xbb\xbf",
                                            " x=\"1\"", " id=\"Bypass\"", "\xc3", "\x01", std::string (1, '\0'), "</state>",
                                            "<state>", "\xe4\xb8\xad" };

    for (int i = 0; i < 1500; ++i)
    {
        auto text = saveRandomState (processor, random).text;

        // Every third text is a varied state rather than a saved one, with bytesAfterZero turned
        // off.
        if (i % 3 == 0)
        {
            Features features;
            for (size_t feature = savedAsWritten + 1; feature < instructionBeforeText; ++feature)
                features[feature] = random() % 4 == 0;

            features[bytesAfterZero] = false;
            text = StateWriter (random, features, processor).write (saveRandomState (processor, random).entries).text;
        }

        std::string kind;
        const auto numMutations = 1 + (int) (random() % 3);

        for (int n = 0; n < numMutations; ++n)
        {
            // Positions run to the text's end inclusive, where a cut, a repeat or an erase leaves
            // the text as it was.
            const auto at = (size_t) (random() % (text.size() + 1));

            switch (random() % 4)
            {
                case 0: text.resize (at); kind = "cut"; break;
                case 1: text.insert (at, pieces[random() % pieces.size()]); kind = "inserted markup"; break;
                // Up to 60 characters from the position are copied and inserted at that same
                // position, so the span appears twice in a row.
                case 2: text.insert (at, text.substr (at, 1 + random() % 60)); kind = "repeated span"; break;
                default: text.erase (at, 1 + random() % 12); kind = "erased span"; break;
            }
        }

        // The kind names the mutation only when there was one; two or three go under a shared row.
        cases.push_back ({ text, numMutations == 1 ? kind : "several of these" });
    }

    return cases;
}

template <typename Cases>
std::vector<std::string> textsOf (const Cases& cases)
{
    std::vector<std::string> texts;

    for (const auto& textCase : cases)
        texts.push_back (textCase.text);

    return texts;
}
} // namespace

//==============================================================================
TEST (StateReadDifferential, EveryWellFormedStateAppliesWhatItSaysAsJuceReadIt)
{
    RecordingProcessor processor;
    const auto cases = wellFormedStates (processor);
    const auto juce = JuceParserProbe::run (textsOf (cases));
    Tally tally;
    int numJuceDiffered = 0;

    for (size_t index = 0; index < cases.size(); ++index)
    {
        const auto& stateCase = cases[index];
        const auto applied = processor.restore (stateCase.text);
        const auto read = processor.didLastRestoreApply();
        const auto juceApplied = registeredOnly (juce[index].applied, processor);
        const auto juceAgreed = juceApplied == stateCase.expected;
        // JUCE differed is counted only when it returned a document; crashes and timeouts count in
        // their own columns.
        tally.count (kindOf (stateCase.features), juce[index].outcome, juce[index].outcome == JuceOutcome::document && ! juceAgreed, read);

        EXPECT_TRUE (read) << "refused a well-formed state (" << kindOf (stateCase.features) << "): " << printable (stateCase.text);
        EXPECT_EQ (applied, stateCase.expected) << kindOf (stateCase.features) << ": applied " << describe (applied) << ", the XML says "
                                                << describe (stateCase.expected) << " in: " << printable (stateCase.text);

        // The processor's own states are the probe's check on itself.
        if (stateCase.features[savedAsWritten])
        {
            // The probe must read every state the processor saved; if not, the probe itself is off
            // and its other results mean little.
            EXPECT_EQ (juce[index].outcome, JuceOutcome::document) << "JUCE's parser did not read a saved state: " << printable (stateCase.text);
        }

        if (juce[index].outcome == JuceOutcome::document)
        {
            EXPECT_EQ (applied, juceApplied) << kindOf (stateCase.features) << ": applied " << describe (applied) << ", JUCE's read applied "
                                             << describe (juceApplied) << " in: " << printable (stateCase.text);

            // Differences between JUCE and the XML are not failures, since the restore is checked
            // against both; at most 20 are printed as examples.
            if (! juceAgreed && ++numJuceDiffered <= 20)
                std::cout << "JUCE read differently from the XML (" << kindOf (stateCase.features) << "): " << describe (juceApplied)
                          << " where the XML says " << describe (stateCase.expected) << " in: " << printable (stateCase.text) << "\n";
        }
    }

    tally.print ("well-formed states");
}

// A broken text must either be refused and leave the state as it was, or be read as JUCE read it
// whenever JUCE returned a document.
TEST (StateReadDifferential, ABrokenStateIsReadAsJuceReadItOrChangesNothing)
{
    RecordingProcessor processor;
    const auto cases = malformedStates (processor);
    const auto juce = JuceParserProbe::run (textsOf (cases));
    std::mt19937 random (99);
    Tally tally;
    int numBothRead = 0, numRefused = 0;

    for (size_t index = 0; index < cases.size(); ++index)
    {
        const auto& text = cases[index].text;
        // Fresh random values before each restore, so a refused restore that still changed a value
        // shows in the comparison of saves.
        processor.setValues (random);
        const auto before = processor.save();
        const auto applied = processor.restore (text);
        const auto read = processor.didLastRestoreApply();
        const auto juceApplied = registeredOnly (juce[index].applied, processor);
        const auto bothRead = read && juce[index].outcome == JuceOutcome::document;
        // Differing counts only where both read the text.
        tally.count (cases[index].kind, juce[index].outcome, bothRead && juceApplied != applied, read);
        numBothRead += bothRead ? 1 : 0;
        numRefused += read ? 0 : 1;

        // A refused restore must neither reach a parameter nor change the saved state.
        if (! read)
        {
            EXPECT_TRUE (applied.empty()) << "a refused state applied " << describe (applied) << ": " << printable (text);
            EXPECT_EQ (processor.save(), before) << "a refused state changed the state: " << printable (text);
        }
        else if (juce[index].outcome == JuceOutcome::document)
        {
            EXPECT_EQ (applied, juceApplied) << "applied " << describe (applied) << ", JUCE's read applied " << describe (juceApplied)
                                             << " in: " << printable (text);
        }
    }

    tally.print ("broken states");

    // Both outcomes must be common for the comparison to mean something.
    EXPECT_GT (numBothRead, 50);
    // More than 500 of the 1500 broken texts must be refused and more than 50 read by both, or the
    // mutations are too mild or too harsh for either branch to be tested.
    EXPECT_GT (numRefused, 500);
}
