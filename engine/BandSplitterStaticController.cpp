/*
 * Holds two fixed cut frequencies from the StaticA and StaticB parameters and forwards them to the
 * band splitter target: A as its low cut and B as its high cut. Each parameter change stores the
 * value and sends it at once if a target is set. Because setTarget() sends nothing, sendCuts()
 * resends both stored cuts after a target is attached.
 */
#include "engine/BandSplitterStaticController.h"

#include "core/FrequencyRange.h"

namespace tollomar
{
namespace
{
// Default positions of the two cuts on frequencyRange (about 370 Hz and 2953 Hz).
constexpr float defaultPositionA = 0.35f;
constexpr float defaultPositionB = 0.65f;
} // namespace

BandSplitterStaticController::BandSplitterStaticController (exl::ParameterDirector& director)
{
    // The default is given as a 0..1 position and converted to Hz through frequencyRange, so
    // StaticA starts at whatever frequency that range maps 0.35 to.
    auto* staticA = director.addFloat ("StaticA", frequencyRange, frequencyRange.convertFrom0to1 (defaultPositionA));
    staticA->name = "Low";
    staticA->onChange = [this] (float value) { setCutA (value); };

    auto* staticB = director.addFloat ("StaticB", frequencyRange, frequencyRange.convertFrom0to1 (defaultPositionB));
    staticB->name = "High";
    staticB->onChange = [this] (float value) { setCutB (value); };
}

void BandSplitterStaticController::setCutA (float cutHz)
{
    cutA = cutHz;

    if (target != nullptr)
        target->setLowCut (cutA);
}

void BandSplitterStaticController::setCutB (float cutHz)
{
    cutB = cutHz;

    if (target != nullptr)
        target->setHighCut (cutB);
}

void BandSplitterStaticController::sendCuts()
{
    // Without a target the stored cuts are kept, and a later sendCuts() delivers them.
    if (target == nullptr)
        return;

    target->setLowCut (cutA);
    target->setHighCut (cutB);
}
} // namespace tollomar
