/*
 * Checks how the parameters that TollomarAudioProcessor declares reach its fields.
 * DeclaredAudioProcessor constructs the processor against a ParameterDirector, then has
 * ParameterCreationHandler turn the director's declarations into parameters of a
 * DummyAudioProcessor. Tests set normalised values on those parameters and dispatch the changes,
 * then read solo, bypass and the two gain objects. The cases cover on/off thresholds, decibel
 * conversion with range limiting, the state before any dispatch, and each declared parameter's
 * name, default and label.
 */
#include "support/JucePrinters.h"

#include "core/exl/DummyAudioProcessor.h"
#include "core/exl/ParameterCreationHandler.h"
#include "engine/TollomarAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
/** The DSP object with its declarations turned into parameters of a container. */
struct DeclaredAudioProcessor
{
    DeclaredAudioProcessor()
    {
        // The processor must declare into the director before createAll reads the declarations, so
        // these two steps keep this order.
        exl::ParameterDirector director;
        dsp = std::make_unique<TollomarAudioProcessor> (director);
        exl::ParameterCreationHandler (container).createAll (director);
    }

    ~DeclaredAudioProcessor() { dsp.reset(); }

    // A value set on a parameter reaches the processor only at dispatchParameterChanges. Before
    // the first dispatch the gains still read 0, as the later test shows.
    void set (const char* id, float normalisedValue)
    {
        container.getParameter (juce::String (id))->setValue (normalisedValue);
        container.dispatchParameterChanges();
    }

    exl::DummyAudioProcessor container;
    std::unique_ptr<TollomarAudioProcessor> dsp;
};
} // namespace

TEST (TollomarAudioProcessor, SoloAndBypassTreatAnyNonZeroValueAsOn)
{
    DeclaredAudioProcessor declared;
    // Dispatching the defaults, which are 0 for both switches, leaves solo and bypass off.
    declared.container.dispatchParameterChanges();
    EXPECT_FALSE (declared.dsp->solo);
    EXPECT_FALSE (declared.dsp->bypass);

    // Even 0.01 switches solo on, since any value above zero counts as on.
    declared.set ("Solo", 0.01f);
    declared.set ("Bypass", 0.3f);
    EXPECT_TRUE (declared.dsp->solo);
    EXPECT_TRUE (declared.dsp->bypass);

    declared.set ("Solo", 0.0f);
    EXPECT_FALSE (declared.dsp->solo);
}

struct GainCase
{
    float normalisedValue;
    double expectedLinearGain;
};

class TollomarAudioProcessorGains : public ::testing::TestWithParam<GainCase>
{
};

TEST_P (TollomarAudioProcessorGains, PreAndPostGainConvertDecibels)
{
    DeclaredAudioProcessor declared;
    declared.set ("PreGain", GetParam().normalisedValue);
    declared.set ("PostGain", GetParam().normalisedValue);
    EXPECT_NEAR (declared.dsp->preGain.getGainLinear(), GetParam().expectedLinearGain, 1e-6);
    EXPECT_NEAR (declared.dsp->postGain.getGainLinear(), GetParam().expectedLinearGain, 1e-6);
}

// The cases fit a linear map of 0..1 onto -20..+20 dB. For example, 0.65 maps to 0.65 * 40 - 20 =
// +6 dB, which is 10^(6/20) ≈ 1.9953. Likewise 0 maps to 0.1 and 1 maps to 10.
INSTANTIATE_TEST_SUITE_P (Cases,
                          TollomarAudioProcessorGains,
                          ::testing::Values (GainCase { 0.0f, 0.1 },
                                             GainCase { 0.5f, 1.0 },
                                             GainCase { 0.65f, 1.9952623 }, // +6 dB
                                             GainCase { 1.0f, 10.0 },
                                             GainCase { -4.0f, 0.1 })); // limited to the range's start

TEST (TollomarAudioProcessor, GainsStartSilentBeforeTheFirstDispatch)
{
    DeclaredAudioProcessor declared;
    // Until the first dispatch both gains are exactly 0, so no signal passes. Their ramps are
    // already set to 10 ms.
    EXPECT_EQ (declared.dsp->preGain.getGainLinear(), 0.0);
    EXPECT_EQ (declared.dsp->postGain.getGainLinear(), 0.0);
    EXPECT_DOUBLE_EQ (declared.dsp->preGain.getRampDurationSeconds(), 0.01);
    EXPECT_DOUBLE_EQ (declared.dsp->postGain.getRampDurationSeconds(), 0.01);
}

TEST (TollomarAudioProcessor, DeclaresItsOwnParametersWithNamesAndDefaults)
{
    DeclaredAudioProcessor declared;

    struct Expected
    {
        const char* id;
        const char* name;
        float defaultValue;
    };

    for (const auto& e : { Expected { "Solo", "Solo", 0.0f },
                           Expected { "Bypass", "Bypass", 0.0f },
                           Expected { "PreGain", "Pre Gain", 0.5f },
                           Expected { "PostGain", "Post Gain", 0.5f },
                           Expected { "GlobalMix", "Mix", 1.0f } })
    {
        auto* parameter = declared.container.getParameter (juce::String (e.id));
        ASSERT_NE (parameter, nullptr) << e.id;
        // getName takes a maximum length, and 100 is long enough that no name is shortened.
        EXPECT_EQ (parameter->getName (100), juce::String (e.name));
        EXPECT_FLOAT_EQ (parameter->getDefaultValue(), e.defaultValue) << e.id;
        EXPECT_TRUE (parameter->getLabel().isEmpty());
    }
}
