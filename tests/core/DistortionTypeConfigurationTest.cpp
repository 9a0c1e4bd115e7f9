/*
 * Checks the embedded configuration document of each distortion type and the loader that applies
 * these documents to an engine. resourceText fetches a type's document from BinaryData by its
 * enumerator name. The tests check each document's layout and size, and compare it byte for byte
 * with the state a fresh engine writes after applying that type. They also match the loader's
 * entries against the parameter registry and each parameter's default. loaderOf reaches the
 * concrete EmbeddedConfigLoader behind the engine's configLoader so its entry lists can be read
 * directly.
 */
#include "core/DistortionType.h"
#include "core/EmbeddedConfigLoader.h"
#include "core/exl/Parameter.h"
#include "engine/DistortionEngine.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace
{
using tollomar::DistortionEngine;
using tollomar::EmbeddedConfigLoader;

// Size of the engine's parameter registry; every type's entry list must hold exactly this many
// entries.
constexpr int numInternalParameters = 146;

// Looks up the resource named after the enumerator plus "_xml", for example "Clip_xml", and writes
// its byte count into sizeInBytes. The bytes are read as ASCII with that explicit length, so no
// terminator is needed. An unknown name gives an empty string. The type must be a valid index into
// distortionTypeEnumeratorNames, as nothing here checks it.
juce::String resourceText (int type, int& sizeInBytes)
{
    const auto name = juce::String (tollomar::distortionTypeEnumeratorNames[type]) + "_xml";
    const auto* data = BinaryData::getNamedResource (name.toRawUTF8(), sizeInBytes);
    return data == nullptr ? juce::String() : juce::String (juce::CharPointer_ASCII (data), (size_t) sizeInBytes);
}

const EmbeddedConfigLoader& loaderOf (const DistortionEngine& engine)
{
    // The cast yields null if configLoader holds some other loader type, and EXPECT_NE records
    // that as a test failure.
    auto* loader = dynamic_cast<const EmbeddedConfigLoader*> (engine.configLoader.get());
    EXPECT_NE (loader, nullptr);
    return *loader;
}

TEST (EmbeddedConfigurations, AreStateDocumentsWithCrLfLineEndsAndTheExpectedSizes)
{
    for (int type = 0; type < tollomar::numDistortionTypes; ++type)
    {
        SCOPED_TRACE (tollomar::distortionTypeEnumeratorNames[type]);
        int size = 0;
        const auto text = resourceText (type, size);

        // The bounds are the Clip and Thunk sizes that the next test pins down as the smallest and
        // largest.
        EXPECT_GE (size, 6846);
        EXPECT_LE (size, 6946);
        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<state>\r\n  <param id=\"BitcrushAmount_0\" val="));
        // The expected ending is built from the document's own last ShaperType_1 value, so any
        // value is accepted while the closing line and the root tag must match exactly.
        EXPECT_TRUE (text.endsWith ("  <param id=\"ShaperType_1\" val=\"" + text.fromLastOccurrenceOf ("ShaperType_1\" val=\"", false, false).upToFirstOccurrenceOf ("\"", false, false) + "\"/>\r\n</state>\r\n"));
        EXPECT_EQ (text.length(), size); // ASCII: one character per byte
        // Every CRLF pair is removed first, so any CR or LF still present stands alone, and -1
        // means all line ends are CRLF.
        EXPECT_EQ (text.replace ("\r\n", "").indexOfAnyOf ("\r\n"), -1) << "a lone CR or LF";
    }
}

TEST (EmbeddedConfigurations, SmallestAndLargestAreClipAndThunk)
{
    int clipSize = 0, thunkSize = 0;
    // Only the sizes are used here, so the returned text is dropped.
    resourceText ((int) tollomar::DistortionType::Clip, clipSize);
    resourceText ((int) tollomar::DistortionType::Thunk, thunkSize);
    EXPECT_EQ (clipSize, 6846);
    EXPECT_EQ (thunkSize, 6946);
}

TEST (EmbeddedConfigurations, WriteExactlyWhatTheStateWriterWritesForThatParameterSet)
{
    // Apply each type to a fresh engine and write its parameter container's state: the result
    // must be the embedded document byte for byte.
    for (int type = 0; type < tollomar::numDistortionTypes; ++type)
    {
        SCOPED_TRACE (tollomar::distortionTypeEnumeratorNames[type]);
        DistortionEngine engine;
        // The preset is applied to a freshly built engine, so nothing but the preset itself can
        // shape the written state.
        engine.configLoader->applyPreset (type);

        juce::MemoryBlock state;
        engine.parameterManager.getProcessor().getStateInformation (state);

        int size = 0;
        const auto expected = resourceText (type, size);
        EXPECT_EQ (state.toString(), expected);
    }
}

TEST (EmbeddedConfigLoader, ReadsAllParametersOfEveryTypeInRegistryOrder)
{
    DistortionEngine engine;
    const auto& loader = loaderOf (engine);
    const auto ids = engine.parameterManager.getParameterIds();
    // This is an ASSERT because the index-by-index comparison below relies on both lists having
    // the same length.
    ASSERT_EQ ((int) ids.size(), numInternalParameters);

    for (int type = 0; type < tollomar::numDistortionTypes; ++type)
    {
        const auto& entries = loader.getPresetEntries (type);
        ASSERT_EQ ((int) entries.size(), numInternalParameters);

        // The entries must follow the registry's own order, not just contain the same ids.
        for (size_t i = 0; i < entries.size(); ++i)
            EXPECT_EQ (entries[i].id.toString(), ids[i]);
    }

    // Indices outside 0..19 give an empty list rather than a failure.
    EXPECT_TRUE (loader.getPresetEntries (-1).empty());
    EXPECT_TRUE (loader.getPresetEntries (20).empty());
}

// Holds one expected row per type: how many entries differ from their parameter's default, and a
// few spot values.
struct TypeValues
{
    tollomar::DistortionType type;
    int numDifferingValues;
    // A sample is checked only when its id appears among the type's entries, because the lookup
    // below is driven by those entries.
    std::map<juce::String, float> sampleValues;
};

class EmbeddedConfigurationValues : public ::testing::TestWithParam<TypeValues>
{
};

TEST_P (EmbeddedConfigurationValues, DifferFromTheDefaultsExactlyWhereTheTypeSaysSo)
{
    const auto& expected = GetParam();
    DistortionEngine engine;
    const auto& loader = loaderOf (engine);

    int numDiffering = 0;

    for (const auto& entry : loader.getPresetEntries ((int) expected.type))
    {
        auto* parameter = engine.parameterManager.getParameter (entry.id.toString());
        ASSERT_NE (parameter, nullptr) << entry.id.toString();

        // A value counts as differing when its juce::String text differs from the default's text,
        // not by float comparison.
        if (juce::String (entry.value) != juce::String (parameter->getDefaultValue()))
            ++numDiffering;

        const auto sample = expected.sampleValues.find (entry.id.toString());

        if (sample != expected.sampleValues.end())
        {
            EXPECT_FLOAT_EQ (entry.value, sample->second) << entry.id.toString();
        }
    }

    EXPECT_EQ (numDiffering, expected.numDifferingValues);
}

// A row may list more samples than differing values, since samples can also pin parameters that
// keep their default; Clip lists seven samples against five differing values.
INSTANTIATE_TEST_SUITE_P (
    AllTypes,
    EmbeddedConfigurationValues,
    ::testing::Values (
        TypeValues { tollomar::DistortionType::Harsh, 9, { { "ShaperType_0", 0.666667f }, { "ShaperThreshold_1", 0.936f }, { "LfoEnable", 0.0f } } },
        TypeValues { tollomar::DistortionType::Clip, 5, { { "ShaperThreshold_0", 0.0f }, { "EnvEnable", 0.0f }, { "LfoEnable", 0.0f }, { "ShaperDrive_0_ParamX", 0.796422f }, { "ShaperThreshold_0_ParamY", 0.956578f }, { "ShaperDrive_0", 0.0f }, { "RingModFrequency", 1.39241e-06f } } },
        TypeValues { tollomar::DistortionType::Fold, 6, { { "ShaperThreshold_0", 0.323344f } } },
        TypeValues { tollomar::DistortionType::Sample_and_Hold, 11, { { "BitcrushType_0", 1.0f }, { "NoiseLevel", 0.0254844f } } },
        TypeValues { tollomar::DistortionType::Decay, 24, { { "DryWetMix_0", 0.00315625f }, { "LfoFrequency", 0.00326563f } } },
        TypeValues { tollomar::DistortionType::Warble, 23, { { "RingModFrequency_Env", 0.451765f } } },
        TypeValues { tollomar::DistortionType::Crush, 17, { { "GainAmount", 0.3565f }, { "BitcrushAmount_1", 0.001625f } } },
        TypeValues { tollomar::DistortionType::Foil, 15, { { "DelayLength_Lfo", 0.938766f } } },
        TypeValues { tollomar::DistortionType::Drive, 10, { { "ShaperThreshold_1_ParamY", 0.0565159f } } },
        TypeValues { tollomar::DistortionType::Flutter, 12, { { "DelayLength", 0.281312f } } },
        TypeValues { tollomar::DistortionType::Smash, 13, { { "ShaperType_1", 0.333333f } } },
        TypeValues { tollomar::DistortionType::Chaos, 11, { { "DryWetMix_0", 0.998359f }, { "FilterCutoff", 0.00489063f } } },
        TypeValues { tollomar::DistortionType::Tune, 13, { { "DryWetMix_0", 0.45f } } },
        TypeValues { tollomar::DistortionType::Chip, 15, { { "BitcrushAmount_0", 0.0807969f } } },
        TypeValues { tollomar::DistortionType::Spin, 12, { { "LfoFrequency", 0.371046f } } },
        TypeValues { tollomar::DistortionType::Muffler, 15, { { "BitcrushAmount_0", 0.0788271f } } },
        TypeValues { tollomar::DistortionType::Math, 16, { { "LfoType", 0.5f }, { "RingModDepth_ParamX", 0.85f } } },
        TypeValues { tollomar::DistortionType::Fuzz_Drive, 9, { { "GainAmount_ParamX", 0.614671f } } },
        TypeValues { tollomar::DistortionType::Crust, 12, { { "LfoFrequency_CutoffLow", 0.682625f } } },
        TypeValues { tollomar::DistortionType::Thunk, 23, { { "ShaperDrive_1", 0.0170156f }, { "EnvSmoothing", 0.280156f } } }));

TEST (EmbeddedConfigLoader, ApplyingClipSetsItsValuesAndEveryOtherParameterToItsDefault)
{
    DistortionEngine engine;

    // Move every parameter away from its default first, so the defaults must come from the configuration.
    for (const auto& id : engine.parameterManager.getParameterIds())
        engine.parameterManager.getParameter (id)->setValue (0.123f);

    engine.configLoader->applyPreset ((int) tollomar::DistortionType::Clip);

    // These are exactly the five values in which Clip differs from the defaults. Every parameter
    // not listed here must read back as its default, which proves applyPreset resets parameters as
    // well as setting them.
    const std::map<juce::String, float> clipValues { { "ShaperThreshold_0", 0.0f },
                                                     { "EnvEnable", 0.0f },
                                                     { "LfoEnable", 0.0f },
                                                     { "ShaperDrive_0_ParamX", 0.796422f },
                                                     { "ShaperThreshold_0_ParamY", 0.956578f } };

    for (const auto& id : engine.parameterManager.getParameterIds())
    {
        const auto* parameter = engine.parameterManager.getParameter (id);
        const auto clipValue = clipValues.find (id);
        const auto expected = clipValue != clipValues.end() ? clipValue->second : parameter->getDefaultValue();
        // The comparison uses text, the same form the value test above uses to count differences.
        EXPECT_EQ (juce::String (parameter->getValue()), juce::String (expected)) << id;
    }
}

TEST (EmbeddedConfigLoader, IgnoresIndicesOutsideTheTypes)
{
    DistortionEngine engine;
    auto* parameter = engine.parameterManager.getParameter ("ShaperThreshold_0");
    parameter->setValue (0.77f);

    // The list includes the smallest int, so the check does not depend on any arithmetic done on
    // the index.
    for (const int index : { -1, 20, 1000, std::numeric_limits<int>::min() })
        engine.configLoader->applyPreset (index);

    // An exact comparison, because none of these indices may touch the parameter at all.
    EXPECT_EQ (parameter->getValue(), 0.77f);
}
} // namespace
