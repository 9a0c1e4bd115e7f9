/*
 * Checks the host-facing parameters of the processor made by createPluginFilter: their order, ids,
 * names, kinds, steps and defaults as listed in hostParameters. The tests also cover the choice
 * texts and the frequencies behind the two frequency defaults. Further tests cover the exact state
 * document a fresh instance writes, and restoring a saved state into a second instance before
 * processing one block. Each test builds its own processor, so no state is shared between tests.
 */
#include "support/JucePrinters.h"

#include "core/TollomarPluginProcessor.h"
#include "core/exl/BoolParameter.h"
#include "core/exl/ChoiceParameter.h"

#include <gtest/gtest.h>

// Declared here so the tests can create the processor the same way a host does.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
// Which exl parameter class a host parameter must be, checked by dynamic_cast.
enum class Kind
{
    floating,
    boolean,
    choice
};

struct HostParameter
{
    const char* id;
    Kind kind;
    const char* name;
    // The default on the 0..1 scale the host sees, compared to within 1e-5.
    float normalisedDefault;
    // Compared with getNumSteps only for choice parameters; the other kinds leave it at 0.
    int numChoices;
};

// What a host sees, in host index order.
const HostParameter hostParameters[] = {
    { "StaticA", Kind::floating, "Low", 0.35f, 0 },
    { "StaticB", Kind::floating, "High", 0.65f, 0 },
    { "TrackingOffset", Kind::floating, "Offset", 0.5f, 0 },
    { "TrackingWidth", Kind::floating, "Width", 0.82479f, 0 },
    { "Left_Mix", Kind::floating, "Mix Left", 1.0f, 0 },
    { "Left_X", Kind::floating, "X Left", 0.0f, 0 },
    { "Left_Y", Kind::floating, "Y Left", 0.0f, 0 },
    { "Right_Mix", Kind::floating, "Mix Right", 1.0f, 0 },
    { "Right_X", Kind::floating, "X Right", 0.0f, 0 },
    { "Right_Y", Kind::floating, "Y Right", 0.0f, 0 },
    { "PreGain", Kind::floating, "Pre Gain", 0.5f, 0 },
    { "PostGain", Kind::floating, "Post Gain", 0.5f, 0 },
    { "GlobalMix", Kind::floating, "Mix", 1.0f, 0 },
    { "TrackingIsCentered", Kind::boolean, "Centered", 1.0f, 0 },
    { "EnableKeyTracking", Kind::boolean, "MIDI", 0.0f, 0 },
    { "Left_Enable", Kind::boolean, "Enable Left", 1.0f, 0 },
    { "Right_Enable", Kind::boolean, "Enable Right", 0.0f, 0 },
    { "Solo", Kind::boolean, "Solo", 0.0f, 0 },
    { "Bypass", Kind::boolean, "Bypass", 0.0f, 0 },
    { "TrackingOctaveShift", Kind::choice, "Octave Shift", 0.5f, 9 },
    { "TrackingSemitoneShift", Kind::choice, "Semitone Shift", 0.5f, 25 },
    { "SteepnessA", Kind::choice, "Low Frequency Steepness", 0.0f, 4 },
    { "SteepnessB", Kind::choice, "High Frequency Steepness", 0.0f, 4 },
    { "Left_Type", Kind::choice, "Type Left", 0.0f, 20 },
    { "Right_Type", Kind::choice, "Type Right", 0.0f, 20 },
};

std::unique_ptr<TollomarPluginProcessor> makeProcessor()
{
    // The created processor is cast to the concrete type so the tests can reach its audioProcessor
    // member.
    return std::unique_ptr<TollomarPluginProcessor> (dynamic_cast<TollomarPluginProcessor*> (createPluginFilter()));
}
} // namespace

TEST (HostParameters, AppearInTheirFixedOrderWithIdsNamesKindsAndDefaults)
{
    auto processor = makeProcessor();
    const auto& parameters = processor->getParameters();
    // This is an ASSERT because the loop indexes hostParameters by the processor's parameter
    // positions.
    ASSERT_EQ (parameters.size(), static_cast<int> (std::size (hostParameters)));

    for (int index = 0; index < parameters.size(); ++index)
    {
        const auto& expected = hostParameters[index];
        auto* parameter = dynamic_cast<exl::Parameter*> (parameters[index]);
        ASSERT_NE (parameter, nullptr) << index;
        SCOPED_TRACE (expected.id);

        EXPECT_EQ (parameter->getParameterID(), juce::String (expected.id));
        EXPECT_EQ (parameter->getName (100), juce::String (expected.name));
        // Each parameter's own index must equal its position in the host list.
        EXPECT_EQ (parameter->getParameterIndex(), index);
        EXPECT_NEAR (parameter->getDefaultValue(), expected.normalisedDefault, 1e-5f);
        EXPECT_TRUE (parameter->getLabel().isEmpty());
        EXPECT_TRUE (parameter->isAutomatable());
        // Looking up the id must return the same object that is at this index.
        EXPECT_EQ (processor->getParameter (juce::String (expected.id)), parameter);

        switch (expected.kind)
        {
            case Kind::floating:
                EXPECT_EQ (dynamic_cast<exl::BoolParameter*> (parameter), nullptr);
                EXPECT_EQ (dynamic_cast<exl::ChoiceParameter*> (parameter), nullptr);
                break;
            case Kind::boolean:
                EXPECT_NE (dynamic_cast<exl::BoolParameter*> (parameter), nullptr);
                // A boolean parameter has exactly one step.
                EXPECT_EQ (parameter->getNumSteps(), 1);
                break;
            case Kind::choice:
                // Choice parameters report their number of choices as their number of steps, for
                // example 25 for the semitone shift.
                ASSERT_NE (dynamic_cast<exl::ChoiceParameter*> (parameter), nullptr);
                EXPECT_EQ (parameter->getNumSteps(), expected.numChoices);
                break;
        }
    }
}

TEST (HostParameters, ChoiceTextsAndTheFrequencyDefaults)
{
    auto processor = makeProcessor();
    // The lambda casts without a null check, so it must only be given ids of choice parameters.
    auto textsOf = [&] (const char* id)
    { return dynamic_cast<exl::ChoiceParameter*> (processor->getParameter (juce::String (id)))->getChoices().joinIntoString (","); };

    EXPECT_EQ (textsOf ("TrackingOctaveShift"), "-4,-3,-2,-1,+0,+1,+2,+3,+4");
    EXPECT_EQ (textsOf ("TrackingSemitoneShift"), "-12,-11,-10,-9,-8,-7,-6,-5,-4,-3,-2,-1,+0,+1,+2,+3,+4,+5,+6,+7,+8,+9,+10,+11,+12");
    EXPECT_EQ (textsOf ("SteepnessA"), "12 dB/Octave,24 dB/Octave,48 dB/Octave,96 dB/Octave");
    EXPECT_EQ (textsOf ("SteepnessB"), textsOf ("SteepnessA"));
    EXPECT_EQ (textsOf ("Left_Type"), textsOf ("Right_Type"));
    // A default of 0 selects the first type in the list, Harsh.
    EXPECT_EQ (processor->getParameter (juce::String ("Left_Type"))->getCurrentValueAsText(), "Harsh");

    auto* staticA = processor->getParameter (juce::String ("StaticA"));
    auto* staticB = processor->getParameter (juce::String ("StaticB"));
    // The defaults 0.35 and 0.65 are the frequency-range points 370.16 Hz and 2952.59 Hz.
    EXPECT_NEAR (staticA->toPlainValue (staticA->getDefaultValue()), 370.160095f, 0.01f);
    EXPECT_NEAR (staticB->toPlainValue (staticB->getDefaultValue()), 2952.587158f, 0.05f);
}

TEST (HostParameters, AFreshStateListsEveryParameterInRegistryOrder)
{
    auto processor = makeProcessor();
    juce::MemoryBlock block;
    processor->getStateInformation (block);

    // The state lists parameters sorted by id, not in host index order. Values appear as short
    // decimal text, for example 0.82479. The line ends are CRLF, as in the embedded configuration
    // documents.
    const juce::String expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                  "<state>\r\n"
                                  "  <param id=\"Bypass\" val=\"0\"/>\r\n"
                                  "  <param id=\"EnableKeyTracking\" val=\"0\"/>\r\n"
                                  "  <param id=\"GlobalMix\" val=\"1\"/>\r\n"
                                  "  <param id=\"Left_Enable\" val=\"1\"/>\r\n"
                                  "  <param id=\"Left_Mix\" val=\"1\"/>\r\n"
                                  "  <param id=\"Left_Type\" val=\"0\"/>\r\n"
                                  "  <param id=\"Left_X\" val=\"0\"/>\r\n"
                                  "  <param id=\"Left_Y\" val=\"0\"/>\r\n"
                                  "  <param id=\"PostGain\" val=\"0.5\"/>\r\n"
                                  "  <param id=\"PreGain\" val=\"0.5\"/>\r\n"
                                  "  <param id=\"Right_Enable\" val=\"0\"/>\r\n"
                                  "  <param id=\"Right_Mix\" val=\"1\"/>\r\n"
                                  "  <param id=\"Right_Type\" val=\"0\"/>\r\n"
                                  "  <param id=\"Right_X\" val=\"0\"/>\r\n"
                                  "  <param id=\"Right_Y\" val=\"0\"/>\r\n"
                                  "  <param id=\"Solo\" val=\"0\"/>\r\n"
                                  "  <param id=\"StaticA\" val=\"0.35\"/>\r\n"
                                  "  <param id=\"StaticB\" val=\"0.65\"/>\r\n"
                                  "  <param id=\"SteepnessA\" val=\"0\"/>\r\n"
                                  "  <param id=\"SteepnessB\" val=\"0\"/>\r\n"
                                  "  <param id=\"TrackingIsCentered\" val=\"1\"/>\r\n"
                                  "  <param id=\"TrackingOctaveShift\" val=\"0.5\"/>\r\n"
                                  "  <param id=\"TrackingOffset\" val=\"0.5\"/>\r\n"
                                  "  <param id=\"TrackingSemitoneShift\" val=\"0.5\"/>\r\n"
                                  "  <param id=\"TrackingWidth\" val=\"0.82479\"/>\r\n"
                                  "</state>\r\n";
    EXPECT_EQ (block.toString(), expected);
}

TEST (HostParameters, StateRoundTripsIntoAFreshInstanceAndReachesTheCallbacks)
{
    auto source = makeProcessor();
    source->getParameter (juce::String ("Solo"))->setValue (1.0f);
    source->getParameter (juce::String ("Right_Type"))->setValue (0.37f);
    // 1.7 lies outside 0..1, and the restored value is compared with whatever the source holds
    // after setValue, not with 1.7.
    source->getParameter (juce::String ("GlobalMix"))->setValue (1.7f);
    source->getParameter (juce::String ("StaticA"))->setValue (0.123456f);
    juce::MemoryBlock saved;
    source->getStateInformation (saved);

    auto restored = makeProcessor();
    restored->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    // TrackingWidth is never changed, so it checks that an untouched default also survives the
    // round trip.
    for (auto* id : { "Solo", "Right_Type", "GlobalMix", "StaticA", "TrackingWidth" })
        EXPECT_NEAR (restored->getParameter (juce::String (id))->getValue(), source->getParameter (juce::String (id))->getValue(), 1e-6f) << id;

    // Index 7 in the type list is Foil.
    EXPECT_EQ (restored->getParameter (juce::String ("Right_Type"))->getCurrentValueAsText(), "Foil"); // 0.37 x 19 = 7.03
    // prepareToPlay must come before processBlock.
    restored->prepareToPlay (48000.0, 64);
    juce::AudioBuffer<double> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    restored->processBlock (buffer, midi);
    // After one processed block, the restored Solo value must have reached the audio processor's
    // solo flag.
    EXPECT_TRUE (restored->audioProcessor->solo);
}
