// The whole plug-in, driven as a host drives it, raises neither the invalid-operation nor the
// divide-by-zero exception on finite input: with both unmasked, every distortion type on both
// engines, every steepness on both cuts, key tracking on and off, and mono, stereo and odd channel
// counts run without a trap. Code that only masks a 0/0 or an x/0 away afterwards (a lane whose
// result nobody reads, say) still raises the flag, and a host that runs with these exceptions
// unmasked would crash there.

#include "core/DistortionType.h"
#include "core/TollomarPluginProcessor.h"
#include "support/ParameterStorm.h"
#include "support/PluginParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cfenv>
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
sigjmp_buf trapReturn;
volatile sig_atomic_t trapCode = 0;
void* volatile trapAddress = nullptr;

void onFloatingPointTrap (int, siginfo_t* info, void*)
{
    trapCode = info->si_code;
    trapAddress = info->si_addr;
    siglongjmp (trapReturn, 1);
}

std::string describeTrap (int code, void* address)
{
    std::ostringstream text;
    text << (code == FPE_FLTINV ? "invalid operation" : code == FPE_FLTDIV ? "division by zero" : "floating-point exception")
         << " (si_code " << code << ") at " << address;
    return text.str();
}

/** Runs body with the invalid-operation and divide-by-zero exceptions unmasked. Returns an empty
    string, or what trapped and where: a trap jumps back here, out of body, instead of killing
    the test program. The floating-point environment and the SIGFPE handling are restored either
    way. Whatever body had under way when it trapped is abandoned, so body must leave nothing
    behind that a later case depends on. */
template <typename Body>
std::string runTrapping (Body&& body)
{
    fenv_t savedEnvironment;
    fegetenv (&savedEnvironment);

    struct sigaction action {};
    struct sigaction previousAction {};
    action.sa_sigaction = onFloatingPointTrap;
    action.sa_flags = SA_SIGINFO;
    sigemptyset (&action.sa_mask);
    sigaction (SIGFPE, &action, &previousAction);

    std::string trap;

    if (sigsetjmp (trapReturn, 1) == 0)
    {
        feclearexcept (FE_ALL_EXCEPT);
        feenableexcept (FE_INVALID | FE_DIVBYZERO);
        body();
    }
    else
    {
        trap = describeTrap (trapCode, trapAddress);
    }

    fesetenv (&savedEnvironment);
    sigaction (SIGFPE, &previousAction, nullptr);
    return trap;
}

using tollomar::testing::parameter;
using tollomar::testing::setChoice;

/** Finite input that visits what divides and takes logarithms: digital silence, tiny values,
    a busy signal at about +12 dBFS, a full-scale square and a constant offset. */
class TrapSignal
{
public:
    double next (int channel) noexcept
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const auto noise = (double) (state >> 11) * (1.0 / 9007199254740992.0) * 2.0 - 1.0;
        const auto phase = (double) (position % 97) / 97.0;
        const auto tone = 0.7 * (2.0 * phase - 1.0) + 0.3 * noise;
        const auto section = (position / 700) % 5;
        const auto sample = section == 0 ? 0.0
                            : section == 1 ? 1.0e-30 * tone
                            : section == 2 ? 4.0 * tone
                            : section == 3 ? (position % 50 < 25 ? 1.0 : -1.0)
                                           : 0.25;

        if (channel == numChannels - 1)
            ++position;

        return channel % 2 == 0 ? sample : -0.5 * sample;
    }

    int numChannels = 1;

private:
    uint64_t state = 987654321;
    int64_t position = 0;
};

constexpr int preparedBlockSize = 256;

/** One stretch of the run: both cuts' steepness, where the cuts and the engines' X and Y stand,
    and the block length. */
struct TrapStep
{
    int steepnessA, steepnessB;
    float staticA, staticB; // normalised
    float x, y;
    int numSamples;
};

constexpr TrapStep trapSteps[] = {
    { 0, 0, 0.30f, 0.70f, 0.0f, 0.0f, 256 },
    { 0, 0, 0.30f, 0.70f, 0.0f, 0.0f, 256 },
    { 1, 1, 0.20f, 0.80f, 0.5f, 0.5f, 256 },
    { 1, 1, 0.20f, 0.80f, 0.5f, 0.5f, 1 },
    { 2, 2, 0.00f, 1.00f, 1.0f, 1.0f, 256 },
    { 2, 2, 0.00f, 1.00f, 1.0f, 1.0f, 255 },
    { 3, 3, 0.45f, 0.55f, 1.0f, 0.0f, 256 },
    { 3, 3, 0.45f, 0.55f, 0.0f, 1.0f, 256 },
    { 3, 0, 0.10f, 0.90f, 0.3f, 0.7f, 256 },
    { 0, 3, 1.00f, 0.00f, 0.7f, 0.3f, 256 },
    { 2, 1, 0.50f, 0.50f, 0.0f, 0.0f, 300 },
    { 1, 2, 0.60f, 0.40f, 1.0f, 1.0f, 256 },
};

struct TrapCase
{
    int type;
    int numChannels;
    bool doublePrecision;
    bool keyTracking;
};

std::string caseName (const TrapCase& trapCase)
{
    return tollomar::distortionTypeNames[trapCase.type].toStdString() + ", " + std::to_string (trapCase.numChannels)
           + (trapCase.doublePrecision ? " channels double, " : " channels float, ")
           + (trapCase.keyTracking ? "key tracking" : "static cuts");
}

void PrintTo (const TrapCase& trapCase, std::ostream* stream) { *stream << caseName (trapCase); }

/** Prepares the plug-in as a host does and plays every step through it; both engines on the
    case's type. Returns the first trap, or an empty string. */
template <typename Sample>
std::string playTrapping (juce::AudioProcessor& plugin, const TrapCase& trapCase)
{
    const auto numChannels = trapCase.numChannels;
    juce::AudioBuffer<Sample> buffer (numChannels, 512);
    TrapSignal signal;
    signal.numChannels = numChannels;

    return runTrapping ([&]
                        {
                            tollomar::testing::prepareWithChannels (plugin, numChannels, 48000.0, preparedBlockSize);

                            parameter (plugin, "Left_Enable").setValue (1.0f);
                            parameter (plugin, "Right_Enable").setValue (1.0f);
                            setChoice (plugin, "Left_Type", trapCase.type);
                            setChoice (plugin, "Right_Type", trapCase.type);
                            parameter (plugin, "EnableKeyTracking").setValue (trapCase.keyTracking ? 1.0f : 0.0f);

                            int note = 24;

                            for (const auto& step : trapSteps)
                            {
                                tollomar::testing::setCutsAndXY (plugin, step.steepnessA, step.steepnessB, step.staticA, step.staticB, step.x, step.y);

                                // The lowest and highest notes push the tracked band to the ends of the range.
                                juce::MidiBuffer midi;
                                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), step.numSamples / 2);
                                note = note == 24 ? 120 : 24;

                                buffer.setSize (numChannels, step.numSamples, false, false, true);

                                for (int i = 0; i < step.numSamples; ++i)
                                    for (int channel = 0; channel < numChannels; ++channel)
                                        buffer.setSample (channel, i, (Sample) signal.next (channel));

                                plugin.processBlock (buffer, midi);
                            }
                        });
}

class FloatingPointTraps : public testing::TestWithParam<TrapCase>
{
};

TEST_P (FloatingPointTraps, PluginRunsWithoutATrap)
{
    const auto& trapCase = GetParam();
    std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());

    // Asked for here too, to see whether the plug-in takes the layout at all.
    if (tollomar::testing::prepareWithChannels (*plugin, trapCase.numChannels, 48000.0, preparedBlockSize) != trapCase.numChannels)
        GTEST_SKIP() << "the plug-in does not take " << trapCase.numChannels << " channels";

    const auto trap = trapCase.doublePrecision ? playTrapping<double> (*plugin, trapCase)
                                               : playTrapping<float> (*plugin, trapCase);
    EXPECT_EQ (trap, "") << caseName (trapCase);
}

std::vector<TrapCase> allTrapCases()
{
    struct Layout
    {
        int numChannels;
        bool doublePrecision;
    };

    std::vector<TrapCase> cases;

    for (int type = 0; type < tollomar::numDistortionTypes; ++type)
        for (const auto layout : { Layout { 1, false }, Layout { 2, false }, Layout { 2, true }, Layout { 3, false } })
            for (const auto keyTracking : { false, true })
                cases.push_back ({ type, layout.numChannels, layout.doublePrecision, keyTracking });

    return cases;
}

INSTANTIATE_TEST_SUITE_P (EveryTypeLayoutAndTracking, FloatingPointTraps, testing::ValuesIn (allTrapCases()),
                          [] (const testing::TestParamInfo<TrapCase>& testInfo)
                          {
                              std::string name;

                              for (auto character : caseName (testInfo.param))
                                  if (std::isalnum ((unsigned char) character))
                                      name += character;

                              return name;
                          });
} // namespace
