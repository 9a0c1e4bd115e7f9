#pragma once

namespace exl
{
/** An optional second base of a juce::AudioProcessor: tells a plug-in wrapper whether the bytes
    its last setStateInformation call was handed were read as a state at all. JUCE's interface has
    no answer for that, and a CLAP host wants one: its load fails when nothing was applied, so it
    can keep the project's other copy of the state or tell the user. A processor without this
    base is taken to have read every state it was given.
*/
class IStateRestoreReport
{
public:
    virtual ~IStateRestoreReport() = default;

    /** True when the last setStateInformation read its bytes as a state, even one that named
        nothing the processor has; false when it refused them and changed nothing. Asked on the
        thread that called setStateInformation, straight after it returned. */
    virtual bool didLastStateRestoreApply() const = 0;
};
} // namespace exl
