#!/usr/bin/python3
"""Writes the 20 embedded distortion-type configurations resources/<Type>_xml.

Each file is the XML state text that the plug-in's state writer produces for one engine's
internal parameter set with the type's values applied: the default XML header, a "state" root,
one "param" element per internal parameter in registry order (ids sorted by code point), the
normalised value written as a float like juce::String (float) does (std::ostream's default
formatting of the widened value: %g with 6 significant digits), and "\\r\\n" line ends.

Run by hand after changing a type's values, and commit the output:
    /usr/bin/python3 resources/tools/make_configs.py
"""

import os
import struct
import sys

SOURCES = ["ParamX", "ParamY", "CutoffLow", "CutoffHigh", "Lfo", "Env"]

# Modulatable settings with their normalised defaults, in the engine's creation order.
MODULATED_DEFAULTS = [
    ("ShaperDrive_0", "0"),
    ("ShaperThreshold_0", "0.5"),
    ("ShaperDrive_1", "0"),
    ("ShaperThreshold_1", "0.5"),
    ("BitcrushAmount_0", "1"),
    ("BitcrushAmount_1", "1"),
    ("DelayLength", "0"),
    ("RingModFrequency", "1.39241e-06"),
    ("RingModDepth", "1"),
    ("DryWetMix_0", "0"),
    ("DryWetMix_1", "0"),
    ("GainAmount", "0.5"),
    ("NoiseLevel", "0"),
    ("FilterCutoff", "0.5"),
    ("FilterResonance", "0.5"),
    ("LfoEnable", "1"),
    ("LfoFrequency", "0.0499525"),
    ("EnvEnable", "1"),
    ("EnvAmplitude", "0.19984"),
    ("EnvSmoothing", "0"),
]

CHOICES = ["ShaperType_0", "ShaperType_1", "BitcrushType_0", "BitcrushType_1", "FilterType", "LfoType"]

# Per type, in enumerator order: (enumerator, number of values that differ, the values).
TYPES = [
    ("Harsh", 9, "EnvEnable 0; LfoEnable 0; ShaperDrive_0_ParamX 0.688093; ShaperDrive_1_ParamX 0.659562; ShaperThreshold_0 0.94125; ShaperThreshold_0_ParamY 0.347921; ShaperThreshold_1 0.936; ShaperThreshold_1_ParamY 0.323703; ShaperType_0 0.666667"),
    ("Clip", 5, "EnvEnable 0; LfoEnable 0; ShaperDrive_0_ParamX 0.796422; ShaperThreshold_0 0; ShaperThreshold_0_ParamY 0.956578"),
    ("Fold", 6, "EnvEnable 0; LfoEnable 0; ShaperDrive_0_ParamX 0.796422; ShaperThreshold_0 0.323344; ShaperThreshold_0_ParamY 0.81475; ShaperType_0 0.666667"),
    ("Sample_and_Hold", 11, "BitcrushAmount_0 0.001625; BitcrushAmount_0_Env 0.592687; BitcrushAmount_0_ParamX 0.886844; BitcrushType_0 1; EnvAmplitude 0; EnvAmplitude_Lfo 0.509828; EnvAmplitude_ParamY 1; LfoFrequency 0.773421; LfoFrequency_ParamY 0.683656; LfoType 1; NoiseLevel 0.0254844"),
    ("Decay", 24, "BitcrushAmount_0 0.645796; BitcrushAmount_0_ParamX 0.760905; BitcrushAmount_0_ParamY 0.266468; BitcrushAmount_1 0.662937; BitcrushAmount_1_ParamX 0.593359; BitcrushAmount_1_ParamY 0.172671; BitcrushType_0 0.666667; BitcrushType_1 1; DryWetMix_0 0.00315625; DryWetMix_0_ParamX 1; EnvAmplitude 0.128875; EnvAmplitude_ParamX 1; EnvSmoothing 0.609922; FilterCutoff 0; FilterCutoff_CutoffLow 1; FilterResonance 0.728875; FilterType 0.333333; LfoEnable 0; LfoFrequency 0.00326563; LfoFrequency_ParamY 1; NoiseLevel 0.00842187; NoiseLevel_Env 0.514766; ShaperThreshold_0 1; ShaperThreshold_1 1"),
    ("Warble", 23, "BitcrushAmount_0 0.141469; BitcrushAmount_0_Lfo 0.602765; BitcrushAmount_0_ParamY 0.339266; BitcrushType_0 1; DryWetMix_0_ParamY 1; EnvAmplitude 1; FilterCutoff 0; FilterCutoff_CutoffLow 1; FilterResonance 0.612687; FilterType 0.333333; LfoFrequency 0.253343; LfoFrequency_Env 0.347719; LfoFrequency_ParamX 0.800577; NoiseLevel_ParamY 0.537641; RingModDepth 0.288047; RingModDepth_ParamY 1; RingModFrequency 0.412859; RingModFrequency_Env 0.451765; RingModFrequency_ParamX 0.594281; ShaperDrive_1_ParamY 0.51475; ShaperThreshold_0 0; ShaperThreshold_1 0.778484; ShaperType_1 0.333333"),
    ("Crush", 17, "BitcrushAmount_0 0.19239; BitcrushAmount_1 0.001625; BitcrushAmount_1_ParamY 0.705562; BitcrushType_1 1; DryWetMix_0 0.0164531; DryWetMix_0_ParamX 1; EnvAmplitude 0; FilterCutoff 0; FilterCutoff_CutoffLow 1; FilterType 0.333333; GainAmount 0.3565; GainAmount_CutoffLow 0.607156; GainAmount_ParamX 0.461; GainAmount_ParamY 0.435953; ShaperDrive_0 0.130297; ShaperThreshold_0 0.327344; ShaperType_0 0.333333"),
    ("Foil", 15, "BitcrushAmount_0 0; BitcrushAmount_0_ParamX 0.663422; BitcrushType_0 0.666667; DelayLength_Lfo 0.938766; DryWetMix_0_ParamY 0.739094; LfoFrequency 0.198468; LfoFrequency_ParamX 0.697015; RingModDepth 0; RingModDepth_ParamY 0.784594; RingModFrequency 0.101392; RingModFrequency_ParamX 0.606078; RingModFrequency_ParamY 0.641703; ShaperDrive_0_ParamX 0.739125; ShaperThreshold_0 0.0265469; ShaperThreshold_0_ParamX 0.901156"),
    ("Drive", 10, "EnvEnable 0; GainAmount_ParamY 0.341656; LfoEnable 0; ShaperDrive_0 0.0830625; ShaperDrive_0_ParamX 0.564936; ShaperDrive_1_ParamY 0.762172; ShaperThreshold_0 0.972781; ShaperThreshold_1 0.764281; ShaperThreshold_1_ParamY 0.0565159; ShaperType_0 0.333333"),
    ("Flutter", 12, "DelayLength 0.281312; DelayLength_Lfo 0.804781; DelayLength_ParamX 0.730124; DryWetMix_0_ParamY 0.665984; EnvEnable 0; LfoFrequency 0.240531; LfoFrequency_ParamX 0.886312; LfoFrequency_ParamY 0.676796; RingModDepth 0.243906; RingModDepth_ParamY 0.529545; RingModFrequency 0.395578; RingModFrequency_ParamX 0.594312"),
    ("Smash", 13, "BitcrushAmount_0 0; BitcrushAmount_0_ParamY 0.600812; BitcrushType_0 0.666667; DryWetMix_0_ParamY 1; EnvAmplitude 0; EnvAmplitude_ParamY 0.753577; NoiseLevel_Env 0.582031; ShaperDrive_0_ParamX 0.835859; ShaperDrive_1 0.279906; ShaperDrive_1_ParamX 0.729453; ShaperThreshold_0 0.567937; ShaperType_0 0.333333; ShaperType_1 0.333333"),
    ("Chaos", 11, "BitcrushAmount_0 0.130515; BitcrushAmount_0_Lfo 0.590984; BitcrushAmount_0_ParamY 0.711656; BitcrushType_0 1; DryWetMix_0 0.998359; FilterCutoff 0.00489063; FilterCutoff_CutoffLow 1; FilterType 0.333333; LfoFrequency 0.262374; LfoFrequency_ParamX 0.762031; LfoType 1"),
    ("Tune", 13, "BitcrushAmount_0 0.248265; BitcrushAmount_0_CutoffLow 0.328592; BitcrushAmount_0_ParamX 0.721156; BitcrushType_0 1; DryWetMix_0 0.45; DryWetMix_0_ParamY 0.89025; EnvEnable 0; FilterCutoff 0; FilterCutoff_CutoffLow 1; FilterType 0.333333; LfoEnable 0; LfoFrequency 0.262374; LfoType 1"),
    ("Chip", 15, "BitcrushAmount_0 0.0807969; BitcrushAmount_0_Lfo 0.596562; BitcrushAmount_1 0.275813; BitcrushAmount_1_Lfo 0.510062; BitcrushType_0 0.666667; BitcrushType_1 0.666667; DryWetMix_0 0.522484; DryWetMix_0_ParamY 0.265016; EnvAmplitude 0; EnvAmplitude_ParamY 0.742796; LfoFrequency 0.200094; LfoFrequency_ParamX 0.711812; NoiseLevel 0.031125; NoiseLevel_Env 0.504922; NoiseLevel_Lfo 0.472453"),
    ("Spin", 12, "BitcrushAmount_0 0.124374; BitcrushAmount_0_Lfo 0.513906; BitcrushAmount_0_ParamX 0.614875; BitcrushType_0 1; DryWetMix_0 0.306172; DryWetMix_0_ParamY 0.879281; EnvEnable 0; FilterCutoff 0; FilterCutoff_CutoffLow 1; FilterType 0.333333; LfoFrequency 0.371046; LfoFrequency_ParamY 0.728234"),
    ("Muffler", 15, "BitcrushAmount_0 0.0788271; BitcrushAmount_0_Env 0.539687; BitcrushAmount_0_ParamX 0.757234; BitcrushType_0 0.666667; DryWetMix_0 0.306172; DryWetMix_0_ParamY 0.879281; EnvAmplitude 0; EnvAmplitude_Lfo 0.629594; EnvAmplitude_ParamY 0.959516; FilterCutoff 0; FilterCutoff_CutoffLow 1; FilterType 0.333333; LfoFrequency 0.243875; LfoFrequency_ParamY 0.648375; LfoType 1"),
    ("Math", 16, "BitcrushAmount_0 0.504312; BitcrushAmount_0_Lfo 0.501641; BitcrushAmount_0_ParamX 0.26214; BitcrushType_0 0.666667; FilterCutoff 0; FilterCutoff_CutoffLow 1; FilterType 0.333333; LfoFrequency 0.504843; LfoFrequency_ParamY 0.846828; LfoType 0.5; RingModDepth 0.263266; RingModDepth_ParamX 0.85; RingModFrequency 0.264939; RingModFrequency_ParamY 0.654578; ShaperDrive_0_ParamX 0.635031; ShaperThreshold_0 0.395047"),
    ("Fuzz_Drive", 9, "EnvAmplitude 0; EnvAmplitude_ParamY 0.605375; GainAmount_ParamX 0.614671; NoiseLevel_Env 0.521328; ShaperDrive_0_ParamX 0.731953; ShaperDrive_1_ParamX 0.666906; ShaperThreshold_0 0.576031; ShaperThreshold_0_ParamX 0.693796; ShaperType_1 0.333333"),
    ("Crust", 12, "DelayLength_Lfo 0.572094; DelayLength_ParamX 0.615281; DryWetMix_0 0.773156; DryWetMix_0_Env 0.153437; DryWetMix_0_ParamX 0.599843; DryWetMix_0_ParamY 0.452141; EnvAmplitude 1; LfoFrequency 0.0470306; LfoFrequency_CutoffLow 0.682625; LfoFrequency_ParamY 0.793265; ShaperDrive_0_ParamX 0.799608; ShaperType_0 0.333333"),
    ("Thunk", 23, "BitcrushAmount_0 0.270469; BitcrushAmount_0_Lfo 0.391546; BitcrushAmount_0_ParamY 0.259171; BitcrushType_0 0.666667; DryWetMix_0 0.755937; DryWetMix_0_ParamY 0.288156; EnvAmplitude 0.201328; EnvAmplitude_ParamX 0.837297; EnvSmoothing 0.280156; FilterCutoff 0; FilterCutoff_CutoffLow 1; FilterResonance 0.795547; FilterType 0.333333; GainAmount_Env 0.297484; GainAmount_ParamX 0.41875; LfoEnable 0; ShaperDrive_0_Env 0.305312; ShaperDrive_0_ParamX 0.783937; ShaperDrive_1 0.0170156; ShaperDrive_1_Env 0.432171; ShaperDrive_1_ParamX 0.611359; ShaperType_0 0.333333; ShaperType_1 0.333333"),
]

NEW_LINE = "\r\n"
MIN_BYTES, MAX_BYTES = 6846, 6946


def float_text (text):
    """The text juce::String (float) gives for the float that this text parses to."""
    value = struct.unpack ("f", struct.pack ("f", float (text)))[0]
    return "%g" % value


def default_values():
    values = {}
    for setting, default in MODULATED_DEFAULTS:
        values[setting] = default
        for source in SOURCES:
            values[setting + "_" + source] = "0.5"
    for choice in CHOICES:
        values[choice] = "0"
    return values


def render (values):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "", "<state>"]
    for parameter_id in sorted (values, key=lambda text: text.encode ("ascii")):
        lines.append ('  <param id="%s" val="%s"/>' % (parameter_id, float_text (values[parameter_id])))
    lines.append ("</state>")
    return NEW_LINE.join (lines) + NEW_LINE


def main():
    resources = os.path.dirname (os.path.dirname (os.path.abspath (__file__)))
    defaults = default_values()
    assert len (defaults) == 146

    for enumerator, expected_count, table in TYPES:
        values = dict (defaults)
        entries = [entry.split() for entry in table.split (";")]
        assert len (entries) == expected_count, enumerator
        for parameter_id, value in entries:
            assert parameter_id in values, parameter_id
            assert float_text (value) == value, (enumerator, parameter_id, value)
            assert values[parameter_id] != value, (enumerator, parameter_id, "repeats its default")
            values[parameter_id] = value

        text = render (values).encode ("ascii")
        assert MIN_BYTES <= len (text) <= MAX_BYTES, (enumerator, len (text))

        with open (os.path.join (resources, enumerator + "_xml"), "wb") as output:
            output.write (text)
        print ("%-16s %d bytes" % (enumerator + "_xml", len (text)))


if __name__ == "__main__":
    sys.exit (main())
