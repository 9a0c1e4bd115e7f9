// Pins every pixel of the whole editor, with fixed spectra, band, steepnesses and note line, at
// the three scales a window is commonly drawn at, against reference images recorded from a
// known-good build: painting may be reorganised (cached, reordered, made opaque) but must not
// show any difference a user could see. tests/editor/snapshots/record.sh records the references
// again when a visible change is intended.
#include "core/TollomarPluginProcessor.h"
#include "editor/SpectrumAnalyzer.h"
#include "editor/TollomarPluginEditor.h"
#include "editor/Visualizer.h"
#include "editor/VisualizerGlow.h"
#include "engine/SampleBuffer.h"
#include "engine/TollomarAudioProcessor.h"

#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480;
constexpr int maxChannelDifference = 2;

// Three inputs that differ in level, shape and noise so that the three curves stand apart.
struct Signal
{
    double toneHz;
    double toneGain;
    double overtoneHz;
    double overtoneGain;
    double noiseGain;
    juce::int64 seed;
};

const Signal signals[] = {
    { 110.0, 0.5, 2500.0, 0.05, 0.05, 11 },
    { 700.0, 0.3, 1400.0, 0.1, 0.01, 22 },
    { 700.0, 0.6, 2100.0, 0.2, 0.002, 33 },
};

// The processor's sample buffers hold 0.2 s; each round stays well below that.
constexpr int samplesPerRound = 4096;
constexpr int numRounds = 8;

// More display steps than any held peak needs to fall onto a constant level (the fall doubles
// from 0.01 per step), so every later paint draws the same curve.
constexpr int peakSettlingSteps = 24;

struct BandState
{
    const char* name;
    bool keyTracking;
    float staticA, staticB; // marker positions, normalised
    int steepnessA, steepnessB;
    double lowCut, highCut;
    int lastNote;
};

const BandState bandStates[] = {
    { "markers", false, 0.3f, 0.55f, 1, 2, 0.3, 0.55, 0 },
    { "noteLine", true, 0.3f, 0.55f, 0, 3, 0.42, 0.61, 57 },
};

void PrintTo (const BandState& state, std::ostream* os) { *os << state.name; }

const float scales[] = { 0.5f, 1.0f, 2.0f };

juce::File referenceFolder() { return juce::File (TOLLOMAR_EDITOR_SNAPSHOT_DIR); }

bool recording() { return std::getenv ("TOLLOMAR_RECORD_SNAPSHOTS") != nullptr; }

juce::String fileNameFor (const BandState& state, float scale)
{
    return juce::String ("editor_") + state.name + "_x" + juce::String (scale).replaceCharacter ('.', '_') + ".png";
}

// The window is opaque: stored without an alpha channel, the references stay smaller.
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image.convertedToFormat (juce::Image::RGB), stream);
}

struct Difference
{
    int maxChannel = 0;
    int numPixels = 0;
    juce::Point<int> worst;
};

Difference compare (const juce::Image& actual, const juce::Image& expected)
{
    Difference result;
    const juce::Image::BitmapData a (actual, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData e (expected, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < actual.getHeight(); ++y)
        for (int x = 0; x < actual.getWidth(); ++x)
        {
            const auto pa = a.getPixelColour (x, y);
            const auto pe = e.getPixelColour (x, y);
            const auto channel = std::max ({ std::abs (pa.getRed() - pe.getRed()), std::abs (pa.getGreen() - pe.getGreen()),
                                             std::abs (pa.getBlue() - pe.getBlue()), std::abs (pa.getAlpha() - pe.getAlpha()) });
            if (channel > maxChannelDifference)
                ++result.numPixels;

            if (channel > result.maxChannel)
            {
                result.maxChannel = channel;
                result.worst = { x, y };
            }
        }

    return result;
}

template <typename Type>
Type* childOfType (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
        if (auto* typed = dynamic_cast<Type*> (child))
            return typed;
    return nullptr;
}

// The plug-in's window whose three spectrum views are fed by the test, not by the audio thread
// and the analysis thread: the same samples reach the same analysers in the same slices on every
// run, whatever the machine's timing.
struct EditorSnapshot : ::testing::TestWithParam<BandState>
{
    EditorSnapshot()
    {
        processor->prepareToPlay (sampleRate, blockSize);
        settle();
    }

    ~EditorSnapshot() override
    {
        editor.reset();
        processor->releaseResources();
    }

    // The values model, the state model and the glow follow on 16 ms timers.
    static void settle() { widgets_test::runFor (100); }

    void setParameter (const char* id, float normalised)
    {
        processor->getParameter (juce::Identifier (id))->setValueNotifyingHost (normalised);
    }

    void applyBand (const BandState& state)
    {
        setParameter ("EnableKeyTracking", state.keyTracking ? 1.0f : 0.0f);
        setParameter ("StaticA", state.staticA);
        setParameter ("StaticB", state.staticB);
        setParameter ("SteepnessA", (float) state.steepnessA / 3.0f);
        setParameter ("SteepnessB", (float) state.steepnessB / 3.0f);
        settle();

        // Written over what the state model derived, so that the picture depends on the band
        // alone and not on how the band follows the parameters.
        auto tree = editor->getGuiStateTree();
        tree.setProperty ("SplitterLowCut", state.lowCut, nullptr);
        tree.setProperty ("SplitterHighCut", state.highCut, nullptr);
        tree.setProperty ("LastNote", state.lastNote, nullptr);

        auto* glow = childOfType<VisualizerGlow> (*editor);
        ASSERT_NE (glow, nullptr);
        glow->timerCallback();
    }

    void feedSpectra()
    {
        auto* visualizer = childOfType<Visualizer> (*editor);
        ASSERT_NE (visualizer, nullptr);

        std::vector<double> samples ((size_t) samplesPerRound);

        for (int index = 0; index < 3; ++index)
        {
            auto& analyser = visualizer->getSpectrum (index).getAnalyzer();
            analyser.getThread()->removeTimeSliceClient (&analyser);

            auto& buffer = processor->audioProcessor->sampleBuffers[(size_t) index];
            const auto& signal = signals[index];
            juce::Random noise (signal.seed);
            juce::int64 n = 0;

            for (int round = 0; round < numRounds; ++round)
            {
                for (auto& sample : samples)
                {
                    const auto t = (double) n++ / sampleRate;
                    sample = signal.toneGain * std::sin (juce::MathConstants<double>::twoPi * signal.toneHz * t)
                             + signal.overtoneGain * std::sin (juce::MathConstants<double>::twoPi * signal.overtoneHz * t)
                             + signal.noiseGain * (2.0 * noise.nextDouble() - 1.0);
                }

                ASSERT_EQ (buffer.append (samples.data(), samplesPerRound), samplesPerRound);

                while (buffer.getNumReady() > 0)
                    analyser.useTimeSlice();
            }

            for (int step = 0; step < peakSettlingSteps; ++step)
                analyser.updateDisplay();
        }
    }

    editor_test::TemporaryHome home; // no user scale from a settings file of the machine
    std::unique_ptr<TollomarPluginProcessor> processor { dynamic_cast<TollomarPluginProcessor*> (createPluginFilter()) };
    std::unique_ptr<TollomarPluginEditor> editor { dynamic_cast<TollomarPluginEditor*> (processor->createEditor()) };
};
} // namespace

TEST_P (EditorSnapshot, EveryScaleMatchesItsReference)
{
    const auto& state = GetParam();
    applyBand (state);
    feedSpectra();

    for (const auto scale : scales)
    {
        SCOPED_TRACE (scale);
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);
        const auto reference = referenceFolder().getChildFile (fileNameFor (state, scale));

        if (recording())
        {
            ASSERT_TRUE (writePng (image, reference)) << reference.getFullPathName();
            continue;
        }

        const auto expected = juce::ImageFileFormat::loadFrom (reference);
        ASSERT_TRUE (expected.isValid()) << "missing reference " << reference.getFullPathName();
        ASSERT_EQ (image.getBounds(), expected.getBounds());

        const auto difference = compare (image, expected);
        if (difference.numPixels > 0)
        {
            const auto actualFile = juce::File::getCurrentWorkingDirectory().getChildFile (fileNameFor (state, scale));
            writePng (image, actualFile);
            ADD_FAILURE() << difference.numPixels << " pixels differ by more than " << maxChannelDifference
                          << " levels; the largest difference is " << difference.maxChannel << " at "
                          << difference.worst.toString() << "; the snapshot is in " << actualFile.getFullPathName();
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Editor, EditorSnapshot, ::testing::ValuesIn (bandStates),
                          [] (const auto& info) { return std::string (info.param.name); });
