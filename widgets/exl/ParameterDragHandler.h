#pragma once

#include "widgets/exl/IDragHandler.h"
#include "widgets/exl/IParameterGesture.h"

namespace exl
{
/** A drag that changes a parameter: its lifetime is one change gesture (begun on construction,
    ended on destruction).
*/
class ParameterDragHandler : public IDragHandler
{
public:
    explicit ParameterDragHandler (IParameterGesture& gestureToUse);
    ~ParameterDragHandler() override;

protected:
    IParameterGesture& gesture;

private:
    JUCE_DECLARE_NON_COPYABLE (ParameterDragHandler)
};
} // namespace exl
