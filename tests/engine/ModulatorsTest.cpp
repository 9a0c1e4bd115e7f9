/*
 * Tests tollomar::Modulators, which holds an LFO and an envelope follower whose settings are
 * modulated parameters. ModulatorRig builds them through the factory, prepares them at 1 kHz and
 * dispatches once so the default values reach both. deliver sets a plain value and dispatches it,
 * and run passes audio to process, which writes each modulator's output into the shared source
 * array and its bit into changed. The tests cover the defaults, the enable thresholds, the LFO
 * type choices, seeded random repeatability, the LFO's mapping to 0 to 1, the envelope's windowed
 * RMS, its amplitude ramp and smoothing, and the sorted parameter list.
 */
#include "core/ParameterManager.h"
#include "engine/ModulatedParameter.h"
#include "engine/Modulators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using tollomar::ModulationSource;
using tollomar::toBit;
using tollomar::toIndex;

// Every sample count below follows from this rate: a 1 Hz LFO period is 1000 samples and a 20 Hz
// one is 50.
constexpr double rateHz = 1000.0; // 25-sample window, 50-sample amplitude ramp

/** The two modulators with their parameters, built the way an engine builds them. */
struct ModulatorRig
{
    ModulatorRig()
    {
        exl::ParameterDirector director;
        tollomar::ParameterManager::Factory factory (director, manager);
        // Modulators must be built through the factory before createParameters, so its parameters
        // are among those created.
        modulators = std::make_unique<tollomar::Modulators> (factory);
        manager.createParameters (director);
        // prepare comes before the first dispatch, so the default settings are delivered to
        // modulators that already know the rate.
        modulators->prepare (rateHz);
        deliverChanges();
    }

    /** Sets a parameter's plain value and delivers it as an engine's block would. */
    void deliver (const char* id, float plainValue)
    {
        auto* parameter = manager.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValue (parameter->getNormalisableRange().convertTo0to1 (plainValue));
        deliverChanges();
    }

    /** Calls a choice's callback directly, with a value dispatch could never produce. */
    void callChoice (const char* id, float index) { manager.getParameter (id)->getOnChange() (index); }

    void deliverChanges()
    {
        manager.dispatchParameterChanges();
        // A changed-source mask of 0 means only parameter changes are delivered here, not source
        // changes.
        manager.applyModulation (sources, 0);
    }

    void run (const std::vector<double>& input)
    {
        // changed is not cleared here; tests that check it reset it first.
        modulators->process (input.data(), (int) input.size(), sources, changed);
    }

    tollomar::ParameterManager manager;
    std::unique_ptr<tollomar::Modulators> modulators;
    tollomar::ModulationSourceValues sources {};
    uint32_t changed = 0;
};

TEST (Modulators, HoldTheirDefaultsFromConstruction)
{
    ModulatorRig rig;
    // Both modulators start enabled, with a 1 Hz sine, amplitude 1, no smoothing and a 25-sample
    // window.
    EXPECT_TRUE (rig.modulators->lfo.isEnabled());
    EXPECT_EQ (rig.modulators->lfo.getOscillator().getFrequency(), 1.0);
    EXPECT_EQ (rig.modulators->lfo.getOscillator().getType(), exl::dsp::Lfo::Sine);
    EXPECT_TRUE (rig.modulators->env.isEnabled());
    EXPECT_EQ (rig.modulators->env.getAmplitude(), 1.0);
    EXPECT_EQ (rig.modulators->env.getSmoothingSeconds(), 0.0);
    EXPECT_EQ (rig.modulators->env.getWindowSize(), 25u);
}

struct EnableCase
{
    const char* id;
    float value;
    bool lfoEnabled, envEnabled;
};

TEST (Modulators, EnableThresholdsDifferBetweenLfoAndEnvelope)
{
    // Among these values, any LfoEnable above 0 keeps the LFO on, while EnvEnable needs more than
    // 0.5: 0.5 switches the envelope off and 0.51 keeps it on.
    const EnableCase cases[] = { { "LfoEnable", 0.3f, true, true }, { "LfoEnable", 0.0f, false, true },
                                 { "EnvEnable", 0.5f, true, false }, { "EnvEnable", 0.51f, true, true } };
    for (const auto& c : cases)
    {
        ModulatorRig rig;
        rig.deliver (c.id, c.value);
        EXPECT_EQ (rig.modulators->lfo.isEnabled(), c.lfoEnabled) << c.id << " " << c.value;
        EXPECT_EQ (rig.modulators->env.isEnabled(), c.envEnabled) << c.id << " " << c.value;
    }
}

TEST (Modulators, LfoTypeChoicesSelectSineTriangleAndRandomAndIgnoreTheRest)
{
    struct Case
    {
        float index;
        int expectedType;
    };
    // Indices are rounded to the nearest choice: 1.5 rounds up to 2 and 0.49 down to 0. Values of
    // 2.5, -0.5 and NaN are ignored, which leaves the Triangle set just before.
    const Case cases[] = { { 1.0f, exl::dsp::Lfo::Triangle }, { 2.0f, exl::dsp::Lfo::SampleAndHold },
                           { 1.5f, exl::dsp::Lfo::SampleAndHold }, { 0.49f, exl::dsp::Lfo::Sine },
                           { 2.5f, exl::dsp::Lfo::Triangle }, { -0.5f, exl::dsp::Lfo::Triangle },
                           { NAN, exl::dsp::Lfo::Triangle } };
    for (const auto& c : cases)
    {
        ModulatorRig rig;
        // Selecting Triangle first makes an ignored index visible: it keeps Triangle rather than
        // the default Sine.
        rig.callChoice ("LfoType", 1.0f);
        rig.callChoice ("LfoType", c.index);
        EXPECT_EQ (rig.modulators->lfo.getOscillator().getType(), c.expectedType) << c.index;
    }
}

TEST (Modulators, SeededRandomLfoRepeatsItsValues)
{
    // Seeded before the waveform is chosen, as a repeatable render does: choosing "Random" draws
    // the first held value.
    const auto heldValues = [] (uint32_t seed)
    {
        ModulatorRig rig;
        rig.modulators->lfo.seedRandom (seed);
        rig.deliver ("LfoFrequency", 20.0f); // a new value every 50 samples at 1 kHz
        rig.callChoice ("LfoType", 2.0f);

        std::vector<double> values;
        for (int block = 0; block < 8; ++block)
        {
            // Each 50-sample block is one 20 Hz period, so every block ends on a new held value.
            rig.run (std::vector<double> (50, 0.0));
            values.push_back (rig.modulators->lfo.getValue());
        }
        return values;
    };

    EXPECT_EQ (heldValues (7), heldValues (7));
    // Different seeds must give a different sequence of held values.
    EXPECT_NE (heldValues (7), heldValues (8));
}

TEST (Modulators, LfoSourceIsHalfWayWhileTheOscillatorOutputsZero)
{
    ModulatorRig rig;
    rig.run ({ 0.0 });
    // LFO output v is mapped to (v + 1) / 2, so the sine's first output of 0 becomes 0.5.
    EXPECT_EQ (rig.sources[toIndex (ModulationSource::Lfo)], 0.5);
    EXPECT_EQ (rig.changed, toBit (ModulationSource::Lfo));

    // 250 samples at 1 Hz is a quarter period: the last output is sin (249/1000 * 2 pi).
    rig.changed = 0;
    rig.run (std::vector<double> (249, 0.0));
    // The expected value goes through float because the oscillator output does, before the same (v
    // + 1) / 2 mapping.
    const auto expected = (static_cast<double> (static_cast<float> (std::sin (249.0 / rateHz * 6.283185307179586))) + 1.0) * 0.5;
    EXPECT_DOUBLE_EQ (rig.sources[toIndex (ModulationSource::Lfo)], expected);
    EXPECT_EQ (rig.changed, toBit (ModulationSource::Lfo)) << "a silent envelope stays at 0 and sets no bit";

    rig.deliver ("LfoEnable", 0.0f);
    rig.changed = 0;
    rig.run (std::vector<double> (100, 0.0));
    EXPECT_DOUBLE_EQ (rig.sources[toIndex (ModulationSource::Lfo)], expected) << "a disabled LFO holds its value";
    // While disabled, the LFO leaves its source value alone and sets no bit.
    EXPECT_EQ (rig.changed, 0u);
}

TEST (Modulators, EnvelopeFollowsTheWindowRmsTimesAmplitudeWithinZeroToOne)
{
    ModulatorRig rig;
    rig.run (std::vector<double> (25, 0.5));
    // A window full of 0.5 has an RMS of 0.5, times amplitude 1.
    EXPECT_DOUBLE_EQ (rig.sources[toIndex (ModulationSource::Env)], 0.5);
    EXPECT_NE (rig.changed & toBit (ModulationSource::Env), 0u);

    // Half the window at 0.5, half at 0: RMS = 0.5 * sqrt (13/25) after 12 more zeros.
    rig.run (std::vector<double> (12, 0.0));
    EXPECT_NEAR (rig.modulators->env.getRms(), 0.5 * std::sqrt (13.0 / 25.0), 1.0e-12);

    rig.deliver ("EnvAmplitude", 5.0f); // ramps over 50 samples
    rig.run (std::vector<double> (25, 0.5));
    // The amplitude ramps from 1 to 5 over 50 samples, so after 25 samples it is 3. The envelope
    // source would be 0.5 * 3 = 1.5, held at 1.
    EXPECT_NEAR (rig.modulators->env.getAmplitude(), 1.0 + 4.0 * 25.0 / 50.0, 1.0e-12);
    EXPECT_EQ (rig.sources[toIndex (ModulationSource::Env)], 1.0);

    rig.run (std::vector<double> (25, 1000.0));
    // Even a huge input is held at the top of the 0 to 1 range.
    EXPECT_EQ (rig.sources[toIndex (ModulationSource::Env)], 1.0);
}

TEST (Modulators, EnvelopeSmoothingRampsTheRmsAndRestartsFromWhereItStands)
{
    ModulatorRig rig;
    rig.deliver ("EnvSmoothing", 100.0f); // 100 samples at 1 kHz
    rig.run (std::vector<double> (25, 0.8));
    // The smoothed RMS ramps linearly from 0 towards 0.8 over 100 samples, so after 25 samples it
    // stands at 0.2.
    EXPECT_NEAR (rig.modulators->env.getSmoothedRms(), 0.8 * 25.0 / 100.0, 1.0e-12);

    rig.deliver ("EnvSmoothing", 50.0f); // the remaining 0.6 now over 50 samples
    // An empty block shows that delivering the new time alone does not move the smoothed value.
    rig.run ({});
    EXPECT_NEAR (rig.modulators->env.getSmoothedRms(), 0.2, 1.0e-12);
    rig.run (std::vector<double> (25, 0.8));
    EXPECT_NEAR (rig.modulators->env.getSmoothedRms(), 0.2 + 0.6 * 25.0 / 50.0, 1.0e-12);

    rig.deliver ("EnvSmoothing", 0.0f);
    // Setting a smoothing time of 0 jumps to the target at delivery, with no samples processed.
    EXPECT_NEAR (rig.modulators->env.getSmoothedRms(), 0.8, 1.0e-12) << "no ramp jumps to the target";
}

TEST (Modulators, DisabledEnvelopeNeitherReadsNorAdvances)
{
    ModulatorRig rig;
    rig.deliver ("EnvEnable", 0.0f);
    rig.run (std::vector<double> (25, 0.5));
    // While disabled, the envelope's source keeps its initial 0 even with input present.
    EXPECT_EQ (rig.sources[toIndex (ModulationSource::Env)], 0.0);

    rig.deliver ("EnvEnable", 1.0f);
    rig.run ({ 0.5 });
    // The disabled block left nothing in the window: one sample of 0.5 gives sqrt (0.25 / 25) =
    // 0.1.
    EXPECT_NEAR (rig.modulators->env.getRms(), 0.5 / 5.0, 1.0e-12) << "only one sample in the window";
}

TEST (Modulators, SecondPrepareRestartsTheEnvelopeFromSilence)
{
    ModulatorRig rig;
    rig.run (std::vector<double> (25, 0.5));
    rig.modulators->prepare (rateHz);
    rig.run ({ 0.0 });
    // prepare empties the window, so a single zero sample gives an RMS of 0 and a source value of
    // 0.
    EXPECT_EQ (rig.modulators->env.getRms(), 0.0);
    EXPECT_EQ (rig.sources[toIndex (ModulationSource::Env)], 0.0);
}

TEST (ParameterManager, HoldsTheModulatorParametersSortedWithTheirDepths)
{
    ModulatorRig rig;
    const auto ids = rig.manager.getParameterIds();
    // Five modulated parameters, each with six depths, plus the LfoType choice: 36 ids.
    ASSERT_EQ (ids.size(), 5u * 7u + 1u);
    EXPECT_EQ (ids.front(), "EnvAmplitude");
    EXPECT_EQ (ids[1], "EnvAmplitude_CutoffHigh");
    EXPECT_EQ (ids.back(), "LfoType");
    for (size_t i = 1; i < ids.size(); ++i)
        EXPECT_LT (ids[i - 1].compare (ids[i]), 0) << ids[i];

    auto* depth = rig.manager.getParameter ("LfoFrequency_Lfo");
    ASSERT_NE (depth, nullptr);
    EXPECT_EQ (depth->getName (100), "Lfo");
    EXPECT_EQ (depth->getNormalisableRange().start, -1.0f);
    EXPECT_EQ (depth->getNormalisableRange().end, 1.0f);
    EXPECT_EQ (depth->getValue(), 0.5f);
    EXPECT_TRUE (rig.manager.getParameter ("LfoFrequency")->getName (100).isEmpty());
    EXPECT_TRUE (rig.manager.getParameter ("LfoType")->getName (100).isEmpty());
    EXPECT_EQ (rig.manager.getParameter ("Bypass"), nullptr);

    const auto& modulated = rig.manager.getModulatedParameters();
    ASSERT_EQ (modulated.size(), 5u);
    // The modulated parameters keep their own order, which differs from the sorted ids: LfoEnable
    // comes first and EnvSmoothing last.
    EXPECT_EQ (modulated[0]->getId(), "LfoEnable");
    EXPECT_EQ (modulated[4]->getId(), "EnvSmoothing");
}

} // namespace
