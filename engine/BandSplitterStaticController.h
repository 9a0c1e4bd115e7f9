#pragma once

#include "core/exl/ParameterDirector.h"
#include "engine/IBandSplitter.h"

namespace tollomar
{
/** Holds the static cuts StaticA and StaticB and passes them to its target, if any. */
class BandSplitterStaticController
{
public:
    /** Declares StaticA and StaticB, whose callbacks capture this object. */
    explicit BandSplitterStaticController (exl::ParameterDirector& director);

    /** Where the cuts go from now on; null drops them. Sends nothing by itself. */
    void setTarget (IBandSplitter* newTarget) noexcept { target = newTarget; }
    IBandSplitter* getTarget() const noexcept { return target; }

    /** Cut A in Hz as last received; sent as the target's low cut. */
    void setCutA (float cutHz);

    /** Cut B in Hz as last received; sent as the target's high cut. */
    void setCutB (float cutHz);

    /** Sends both stored cuts to the target. */
    void sendCuts();

    float getCutA() const noexcept { return cutA; }
    float getCutB() const noexcept { return cutB; }

private:
    IBandSplitter* target = nullptr;
    float cutA = 0.0f;
    float cutB = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (BandSplitterStaticController)
};
} // namespace tollomar
