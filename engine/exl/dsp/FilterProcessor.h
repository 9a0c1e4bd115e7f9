#pragma once

namespace exl::dsp
{
/** Runs samples through a filter of type FilterType, one at a time. */
template <typename FilterType>
class FilterProcessor
{
public:
    virtual ~FilterProcessor() = default;

    /** Processes one sample and returns the filter's output. */
    virtual float processSample (float input) noexcept = 0;
};
} // namespace exl::dsp
