/*
 * Declares one side's host parameters on the director and binds each onChange callback to that
 * side's engine through a captured pointer. Enable and Mix write engine fields. Type applies a
 * configuration preset and records the type in the node graph. X and Y feed the ParamX and ParamY
 * modulation sources. Enable defaults to on only for the Left side.
 */
#include "engine/DistortionEngineController.h"

#include "core/DistortionType.h"
#include "core/exl/ParameterDirector.h"
#include "engine/DistortionEngine.h"
#include "engine/DistortionEngineParameters.h"

#include <cmath>

namespace tollomar
{
namespace
{
// Returns a fresh 0..1 range on each call, used by Mix, X and Y.
constexpr auto linear = [] { return juce::NormalisableRange<float> (0.0f, 1.0f); };

// Only a real change marks the source, so parameters depending on it are not recomputed needlessly.
void setSource (DistortionEngine& engine, ModulationSource source, float value) noexcept
{
    updateModulationSource (engine.sources, engine.changedSources, source, (double) value);
}
} // namespace

DistortionEngineController::DistortionEngineController (exl::ParameterDirector& director,
                                                        const DistortionSide& side,
                                                        DistortionEngine& engineToControl)
    : engine (engineToControl)
{
    // The ids carry the side prefix, for example "Left_Mix".
    const DistortionEngineParameters ids (side);
    // The display name ends with the side, for example "Mix Right".
    const juce::String suffix = side == DistortionSide::Left ? " Left" : " Right";
    // The callbacks keep this pointer, so the engine must outlive the director's use of them.
    auto* target = &engine;

    {
        auto* declaration = director.addBool (ids.enable, side == DistortionSide::Left);
        declaration->name = "Enable" + suffix;
        declaration->onChange = [target] (float value) { target->enabled = value != 0.0f; };
    }
    {
        auto* declaration = director.addFloat (ids.mix, linear(), 1.0f);
        declaration->name = "Mix" + suffix;
        declaration->onChange = [target] (float value)
        {
            // A NaN would poison the mixer's gains for good; only a damaged state can carry one.
            if (std::isnan (value))
                return;

            target->mix = value;
            // mix keeps the raw value, but the mixer gets it clamped: 1.3 stores 1.3 in mix and
            // sets the wet proportion to 1.0.
            target->dryWetMixer.setWetMixProportion (juce::jlimit (0.0, 1.0, (double) value));
        };
    }
    {
        auto* declaration = director.addChoice (ids.type, distortionTypeNames, 0);
        declaration->name = "Type" + suffix;
        declaration->onChange = [target] (float value)
        {
            // A damaged value (NaN) has no index: keep the current type rather than fall silent.
            const auto index = std::isnan (value) ? -1 : (int) std::roundf (value);

            if (! juce::isPositiveAndBelow (index, numDistortionTypes))
                return;

            // The preset loads the type's internal parameters first, and then the node graph
            // switches to that type.
            target->configLoader->applyPreset (index);
            target->nodeGraph->distortionType = index;
        };
    }
    {
        auto* declaration = director.addFloat (ids.x, linear(), 0.0f);
        declaration->name = "X" + suffix;
        // X reaches the engine only as the ParamX modulation source, marked only when its value
        // changes.
        declaration->onChange = [target] (float value) { setSource (*target, ModulationSource::ParamX, value); };
    }
    {
        auto* declaration = director.addFloat (ids.y, linear(), 0.0f);
        declaration->name = "Y" + suffix;
        declaration->onChange = [target] (float value) { setSource (*target, ModulationSource::ParamY, value); };
    }
}
} // namespace tollomar
