/*
 * Tests tollomar::ModulatedParameter, the ParameterManager that owns it, and
 * updateModulationSource. ModulatedSetting builds a single parameter through
 * ParameterManager::Factory and records what its callback receives. Each block dispatches pending
 * parameter changes first, then runs the modulation pass with the source values and a bitmask of
 * changed sources. The formula cases show the delivered plain value as base plus depth times
 * source value times range width, limited to the range and snapped to its interval. The other
 * tests cover the declared ids, when a value is delivered at all, and how non-finite bases, depths
 * and sources are handled.
 */
#include "core/ParameterManager.h"
#include "engine/ModulatedParameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace
{
using tollomar::ModulationSource;
using tollomar::ModulationSourceValues;
using tollomar::toBit;

// Sets the low six bits, one for each of the six sources, so every source counts as changed.
constexpr uint32_t allSources = 0x3f;

/** One modulated parameter "Setting" built the way an engine builds it, with its deliveries
    recorded. */
class ModulatedSetting
{
public:
    // Parameters exist in the manager only after createParameters has run with the director the
    // factory filled. The record is cleared afterwards so each test starts with it empty.
    explicit ModulatedSetting (juce::NormalisableRange<float> range, float defaultValue = 0.0f)
    {
        exl::ParameterDirector director;
        tollomar::ParameterManager::Factory factory (director, manager);
        // The callback captures this, so a ModulatedSetting must stay where it was built and not
        // be copied or moved.
        factory.createModulatedParameter ("Setting", range, defaultValue, [this] (float v) { delivered.push_back (v); });
        manager.createParameters (director);
        delivered.clear();
    }

    void setBase (float plain)
    {
        auto* p = manager.getParameter ("Setting");
        // setValue takes a normalised 0 to 1 value, so the plain base is first mapped through the
        // parameter's own range.
        p->setValue (p->getNormalisableRange().convertTo0to1 (plain));
    }

    void setDepth (ModulationSource source, float depth)
    {
        auto* p = manager.getParameter (juce::String ("Setting_") + tollomar::modulationSourceNames[tollomar::toIndex (source)]);
        // Depth parameters span -1 to 1, so the normalised value is (depth + 1) / 2: -1 gives 0, 0
        // gives 0.5 and 1 gives 1.
        p->setValue ((depth + 1.0f) * 0.5f);
    }

    /** One block: dispatch, then the modulation pass; returns what the node received. */
    std::vector<float> runBlock (uint32_t changedSources)
    {
        delivered.clear();
        // Dispatch must come first, so that a new base or depth has reached the parameter before
        // the modulation pass computes from it.
        manager.dispatchParameterChanges();
        manager.applyModulation (sources, changedSources);
        return delivered;
    }

    // Only one modulated parameter is created here, so the first in the list is "Setting".
    tollomar::ModulatedParameter& parameter() { return *manager.getModulatedParameters().front(); }

    tollomar::ParameterManager manager;
    ModulationSourceValues sources {};
    std::vector<float> delivered;
};

struct FormulaCase
{
    const char* what;
    float start, end, interval;
    float base;
    ModulationSource source;
    float depth;
    double sourceValue;
    float expected;
};

class ModulationFormula : public ::testing::TestWithParam<FormulaCase> {};

TEST_P (ModulationFormula, DeliversBasePlusWidthTimesWeightedSourcesSnappedIntoRange)
{
    const auto& c = GetParam();
    // The fourth value is a skew of 1, a linear range.
    ModulatedSetting setting ({ c.start, c.end, c.interval, 1.0f });
    setting.setBase (c.base);
    setting.setDepth (c.source, c.depth);
    setting.sources[tollomar::toIndex (c.source)] = c.sourceValue;

    const auto delivered = setting.runBlock (allSources);
    ASSERT_EQ (delivered.size(), 1u) << c.what;
    EXPECT_FLOAT_EQ (delivered[0], c.expected) << c.what;
}

// Worked values: 0.2 + 1 * 0.5 * 1 = 0.7; full X gives 1.2, held at 1; "width scales" gives 10 +
// 0.5 * 0.5 * 49 = 22.25; the interval case gives 2 + 0.25 * 0.5 * 10 = 3.25, which snaps to 3.
INSTANTIATE_TEST_SUITE_P (
    Cases, ModulationFormula,
    ::testing::Values (
        FormulaCase { "half of X adds half the width", 0.0f, 1.0f, 0.0f, 0.2f, ModulationSource::ParamX, 1.0f, 0.5, 0.7f },
        FormulaCase { "full X is held at the end", 0.0f, 1.0f, 0.0f, 0.2f, ModulationSource::ParamX, 1.0f, 1.0, 1.0f },
        FormulaCase { "negative depth is held at the start", 0.0f, 1.0f, 0.0f, 0.2f, ModulationSource::Lfo, -1.0f, 1.0, 0.0f },
        FormulaCase { "width scales the depth", 1.0f, 50.0f, 0.0f, 10.0f, ModulationSource::Env, 0.5f, 0.5, 22.25f },
        FormulaCase { "interval snaps to the nearest step", 0.0f, 10.0f, 1.0f, 2.0f, ModulationSource::ParamY, 0.25f, 0.5, 3.0f },
        FormulaCase { "zero depth gives the base", 0.0f, 500.0f, 0.0f, 123.0f, ModulationSource::CutoffLow, 0.0f, 1.0, 123.0f },
        FormulaCase { "non-finite source counts as zero", 0.0f, 1.0f, 0.0f, 0.3f, ModulationSource::CutoffHigh, 1.0f, NAN, 0.3f }));

TEST (ModulatedParameter, RangeEndingBelowItsStartHasNoWidthAndSnapsToItsStart)
{
    // This setting only supplies a range to copy; the parameter under test is built separately
    // below, with its end below its start.
    ModulatedSetting setting ({ 0.0f, 1.0f, 0.0f, 1.0f });
    auto range = setting.parameter().getRange();
    range.start = 2.0f;
    range.end = 1.0f;
    exl::ParameterDirector director;
    float received = -1.0f;
    tollomar::ModulatedParameter parameter (director, "Reversed", range, 1.5f, [&] (float v) { received = v; });
    parameter.setBaseValue (1.5f);
    parameter.setDepth (ModulationSource::ParamX, 1.0f);
    // The six source values come in source order, so ParamX is 1 and the rest are 0. The result is
    // snapped to the range start, 2.
    parameter.update ({ 1.0, 0, 0, 0, 0, 0 }, allSources);
    EXPECT_EQ (received, 2.0f);
}

TEST (ModulatedParameter, DeclaresItselfAndSixDepthsInSourceOrder)
{
    exl::ParameterDirector director;
    // Constructing the parameter is enough to declare it; no callback is needed for this check.
    tollomar::ModulatedParameter parameter (director, "ShaperDrive_0", { 1.0f, 50.0f, 0.0f, 1.0f }, 1.0f, {});
    const auto& floats = director.getFloats();
    ASSERT_EQ (floats.size(), 7u);
    // The parameter comes first, then one depth per source with the source name appended, in the
    // order ParamX, ParamY, CutoffLow, CutoffHigh, Lfo, Env.
    const char* expectedIds[] = { "ShaperDrive_0", "ShaperDrive_0_ParamX", "ShaperDrive_0_ParamY", "ShaperDrive_0_CutoffLow",
                                  "ShaperDrive_0_CutoffHigh", "ShaperDrive_0_Lfo", "ShaperDrive_0_Env" };
    for (size_t i = 0; i < floats.size(); ++i)
        EXPECT_EQ (floats[i].id.toString(), juce::String (expectedIds[i]));

    EXPECT_TRUE (floats[0].name.isEmpty());
    EXPECT_EQ (floats[0].defaultValue, 1.0f);
    // The depth entry at index 5 is the Lfo depth: it is named after its source, spans -1 to 1 and
    // starts at 0, a depth that adds nothing.
    EXPECT_EQ (floats[5].name, "Lfo");
    EXPECT_EQ (floats[5].range.start, -1.0f);
    EXPECT_EQ (floats[5].range.end, 1.0f);
    EXPECT_EQ (floats[5].defaultValue, 0.0f);
}

TEST (ModulatedParameter, DeliversOnlyWhenSomethingItDependsOnChanged)
{
    ModulatedSetting setting ({ 0.0f, 1.0f, 0.0f, 1.0f }, 0.5f);

    // The first block dispatches everything, so the base is delivered once.
    EXPECT_EQ (setting.runBlock (0), std::vector<float> { 0.5f });
    EXPECT_TRUE (setting.runBlock (0).empty()) << "an unchanged block delivers nothing";
    EXPECT_TRUE (setting.runBlock (allSources).empty()) << "sources without depth do not matter";

    setting.setBase (0.25f);
    EXPECT_EQ (setting.runBlock (0), std::vector<float> { 0.25f });

    setting.setDepth (ModulationSource::Env, 0.5f);
    setting.sources[tollomar::toIndex (ModulationSource::Env)] = 0.5;
    // The Env depth of 0.5 with an Env value of 0.5 over a width of 1 gives 0.25 + 0.25 = 0.5.
    EXPECT_EQ (setting.runBlock (0), std::vector<float> { 0.5f }) << "a changed depth recomputes";
    EXPECT_EQ (setting.runBlock (toBit (ModulationSource::ParamX)), std::vector<float> { 0.5f })
        << "with an active depth any source change recomputes, even to the same value";
    EXPECT_TRUE (setting.runBlock (0).empty());

    setting.setDepth (ModulationSource::Env, 0.0f);
    EXPECT_EQ (setting.runBlock (0), std::vector<float> { 0.25f }) << "clearing a depth recomputes once";
    // Once no depth is non-zero the active-source mask is empty, so source changes can no longer
    // trigger a delivery.
    EXPECT_EQ (setting.parameter().getActiveSources(), 0u);
    EXPECT_TRUE (setting.runBlock (allSources).empty());
}

TEST (ModulatedParameter, NonFiniteResultKeepsTheLastGoodValue)
{
    ModulatedSetting setting ({ 0.0f, 1.0f, 0.0f, 1.0f }, 0.5f);
    setting.runBlock (0);

    // A NaN base makes the result non-finite: nothing is delivered, and the dirty flag is cleared,
    // so the parameter does not retry it next block.
    setting.parameter().setBaseValue (NAN);
    EXPECT_TRUE (setting.runBlock (0).empty());
    EXPECT_FALSE (setting.parameter().isDirty());

    setting.parameter().setDepth (ModulationSource::ParamY, NAN);
    EXPECT_EQ (setting.parameter().getActiveSources(), toBit (ModulationSource::ParamY)) << "NaN counts as non-zero";
    setting.parameter().setBaseValue (0.5f);
    // A finite base alone does not help while the NaN depth keeps the result non-finite.
    EXPECT_TRUE (setting.runBlock (0).empty());

    setting.parameter().setDepth (ModulationSource::ParamY, 0.0f);
    // Clearing the NaN depth gives a finite result again, so the base of 0.5 is delivered.
    EXPECT_EQ (setting.runBlock (0), std::vector<float> { 0.5f });
}

TEST (ModulationSource, StoresAndFlagsOnlyRealChanges)
{
    ModulationSourceValues sources {};
    uint32_t changed = 0;
    // Storing 0 over the zero-initialised value is no change, so no bit is set.
    tollomar::updateModulationSource (sources, changed, ModulationSource::CutoffHigh, 0.0);
    EXPECT_EQ (changed, 0u);
    tollomar::updateModulationSource (sources, changed, ModulationSource::CutoffHigh, 0.25);
    EXPECT_EQ (changed, toBit (ModulationSource::CutoffHigh));
    // Index 3 holds CutoffHigh.
    EXPECT_EQ (sources[3], 0.25);

    changed = 0;
    tollomar::updateModulationSource (sources, changed, ModulationSource::Lfo, NAN);
    changed = 0;
    // NaN compares unequal to itself, so writing NaN over NaN still counts as a change.
    tollomar::updateModulationSource (sources, changed, ModulationSource::Lfo, NAN);
    EXPECT_EQ (changed, toBit (ModulationSource::Lfo)) << "NaN always differs";
}

} // namespace
