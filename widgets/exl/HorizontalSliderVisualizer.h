#pragma once

#include "widgets/exl/SliderVisualizerBase.h"

namespace exl
{
/** Base of horizontal sliders; the subclass supplies the painter. */
class HorizontalSliderVisualizer : public SliderVisualizerBase
{
public:
    using SliderVisualizerBase::SliderVisualizerBase;
    using SliderVisualizerBase::paintValue;
};
} // namespace exl
