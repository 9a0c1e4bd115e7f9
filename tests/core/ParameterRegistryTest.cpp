/*
 * Checks how parameters declared on a director become host parameters on the dummy processor, and
 * how the processor's registry serves them. A fixture runs a declaring lambda against a fresh
 * director, then hands the director to the creation handler, which registers every declaration on
 * the processor. The tests read host indices, id lookups, the sorted id list and duplicate
 * handling. They also check the order and content of change dispatch, and finally the fixed
 * answers the processor base gives a host.
 */
#include "core/exl/DummyAudioProcessor.h"
#include "core/exl/ParameterCreationHandler.h"

#include "support/JucePrinters.h"

#include <gtest/gtest.h>

namespace
{
/** A container with parameters declared as DSP objects declare them. */
struct DeclaredParameters
{
    // Owns the created parameters; lookups and dispatch in the tests go through it.
    exl::DummyAudioProcessor processor;
    // Filled by recorder callbacks during dispatch. The callbacks hold a reference to it, so it
    // must live as long as the fixture does.
    std::vector<juce::String> calls;

    // Declaration runs first so that createAll sees every declared parameter; the director lives
    // only inside this constructor.
    explicit DeclaredParameters (const std::function<void (exl::ParameterDirector&, std::vector<juce::String>&)>& declare)
    {
        exl::ParameterDirector director;
        declare (director, calls);
        exl::ParameterCreationHandler (processor).createAll (director);
    }

    // Searches the host's parameter list linearly for an exl::Parameter with exactly that id and
    // returns its host index. It returns −1 when nothing matches, and entries of another class are
    // skipped.
    int hostIndexOf (const juce::String& id) const
    {
        const auto& parameters = processor.getParameters();
        for (int i = 0; i < parameters.size(); ++i)
            if (auto* p = dynamic_cast<exl::Parameter*> (parameters[i]); p != nullptr && p->getParameterID() == id)
                return i;
        return -1;
    }
};

// Captures the vector by reference and the id by copy, and records each callback as "id=value",
// for example "Zeta=20".
auto recorder (std::vector<juce::String>& calls, juce::String id)
{
    return [&calls, id] (float value) { calls.push_back (id + "=" + juce::String (value)); };
}
} // namespace

TEST (ParameterCreation, HostIndicesFollowFloatsThenBoolsThenChoices)
{
    DeclaredParameters declared ([] (exl::ParameterDirector& d, auto&)
                                 {
                                     d.addFloat ("P", { 0.0f, 1.0f }, 0.0f);
                                     d.addBool ("Q", true);
                                     d.addFloat ("R", { 0.0f, 1.0f }, 0.0f);
                                     d.addChoice ("S", { "a", "b" }, 0);
                                     d.addBool ("T", false);
                                 });

    // Floats come first in declaration order (P, R), then bools (Q, T), then choices (S), whatever
    // order they were declared in.
    EXPECT_EQ (declared.hostIndexOf ("P"), 0);
    EXPECT_EQ (declared.hostIndexOf ("R"), 1);
    EXPECT_EQ (declared.hostIndexOf ("Q"), 2);
    EXPECT_EQ (declared.hostIndexOf ("T"), 3);
    EXPECT_EQ (declared.hostIndexOf ("S"), 4);
    // Each bool's text reflects its declared default.
    EXPECT_EQ (declared.processor.getParameter (juce::String ("Q"))->getCurrentValueAsText(), "true");
    EXPECT_EQ (declared.processor.getParameter (juce::String ("T"))->getCurrentValueAsText(), "false");
}

TEST (ParameterCreation, IntDeclarationsBecomeContinuousFloats)
{
    exl::DummyAudioProcessor processor;
    exl::ParameterCreationHandler handler (processor);
    exl::ParameterDirector::IntDeclaration declaration;
    declaration.id = "Count";
    declaration.minimum = 0;
    declaration.maximum = 10;
    declaration.defaultValue = 5;
    // An int declaration is created without a director and comes out as a continuous float
    // parameter.
    handler.createInt (declaration);

    auto* parameter = processor.getParameter (juce::String ("Count"));
    ASSERT_NE (parameter, nullptr);
    // A default of 5 on 0 to 10 normalises to 0.5.
    EXPECT_FLOAT_EQ (parameter->getDefaultValue(), 0.5f);
    EXPECT_EQ (parameter->getNumSteps(), juce::AudioProcessor::getDefaultNumParameterSteps());
}

TEST (ParameterRegistry, ListsIdsByCodePointAndFindsThemExactly)
{
    DeclaredParameters declared ([] (exl::ParameterDirector& d, auto&)
                                 {
                                     for (auto* id : { "Tracking_b", "TrackingWidth", "Left_Y", "Bypass", "Tracking", "Left_Enable", "bypass2" })
                                         d.addFloat (id, { 0.0f, 1.0f }, 0.0f);
                                 });

    // Sorted by code point: capitals sort before lower case, so "bypass2" is last, and 'W' comes
    // before '_', so "TrackingWidth" precedes "Tracking_b".
    const std::vector<juce::String> expected { "Bypass", "Left_Enable", "Left_Y", "Tracking", "TrackingWidth", "Tracking_b", "bypass2" };
    EXPECT_EQ (declared.processor.getParameterIds(), expected);
    EXPECT_NE (declared.processor.getParameter (juce::String ("Bypass")), nullptr);
    // Lookup is exact: a different case or an empty id finds nothing.
    EXPECT_EQ (declared.processor.getParameter (juce::String ("bypass")), nullptr);
    EXPECT_EQ (declared.processor.getParameter (juce::String()), nullptr);
}

TEST (ParameterRegistry, ALaterParameterWithTheSameIdReplacesTheEntry)
{
    DeclaredParameters declared ([] (exl::ParameterDirector& d, auto&)
                                 {
                                     d.addFloat ("Same", { 0.0f, 1.0f }, 0.0f);
                                     d.addFloat ("Same", { 0.0f, 1.0f }, 1.0f);
                                 });

    // Both parameters stay in the host list, while the id lookup returns the later one, whose
    // default is 1.
    EXPECT_EQ (declared.processor.getParameters().size(), 2);
    EXPECT_FLOAT_EQ (declared.processor.getParameter (juce::String ("Same"))->getDefaultValue(), 1.0f);
}

TEST (ParameterRegistry, DispatchCallsChangedParametersInIdOrderOnce)
{
    DeclaredParameters declared ([] (exl::ParameterDirector& d, auto& calls)
                                 {
                                     d.addFloat ("Zeta", { 20.0f, 20000.0f }, 20.0f)->onChange = recorder (calls, "Zeta");
                                     d.addBool ("Alpha", true)->onChange = recorder (calls, "Alpha");
                                     d.addChoice ("Mid", { "a", "b", "c" }, 1)->onChange = recorder (calls, "Mid");
                                 });
    auto& processor = declared.processor;
    auto& calls = declared.calls;

    // The first dispatch sends every parameter once, in id order: Alpha's true as 1, Mid's index 1
    // of three choices as 1, and Zeta's plain default 20.
    processor.dispatchParameterChanges();
    EXPECT_EQ (calls, (std::vector<juce::String> { "Alpha=1", "Mid=1", "Zeta=20" }));

    calls.clear();
    // Nothing has changed since, so nothing is sent.
    processor.dispatchParameterChanges();
    EXPECT_TRUE (calls.empty());

    // 1.5 is limited to 1 for dispatch, giving plain 20000.
    processor.getParameter (juce::String ("Zeta"))->setValue (1.5f);
    // 0.2 × 2 = 0.4 is what Mid's callback receives.
    processor.getParameter (juce::String ("Mid"))->setValue (0.2f);
    processor.dispatchParameterChanges();
    // Values are limited and mapped but not snapped: a choice sees the fractional index.
    EXPECT_EQ (calls, (std::vector<juce::String> { "Mid=0.4", "Zeta=20000" }));
    // The stored value keeps the unlimited 1.5.
    EXPECT_FLOAT_EQ (processor.getParameter (juce::String ("Zeta"))->getValue(), 1.5f);
}

TEST (ParameterRegistry, FixedAnswersOfTheProcessorBase)
{
    exl::DummyAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Dummy");
    EXPECT_EQ (processor.getNumPrograms(), 0);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    // Every program index, in range or not, gets the same name.
    EXPECT_EQ (processor.getProgramName (0), "null");
    EXPECT_EQ (processor.getProgramName (5), "null");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    // hasEditor answers true while createEditor returns null.
    EXPECT_EQ (processor.createEditor(), nullptr);

    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor.getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());

    juce::AudioBuffer<float> buffer (2, 16);
    buffer.setSample (0, 3, 0.5f);
    juce::MidiBuffer midi;
    // Processing leaves the samples untouched.
    processor.processBlock (buffer, midi);
    EXPECT_FLOAT_EQ (buffer.getSample (0, 3), 0.5f);
}
