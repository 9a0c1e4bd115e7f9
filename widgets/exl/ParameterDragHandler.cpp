/*
 * Ties one change gesture to the handler's lifetime: begun on construction, ended on destruction.
 */
#include "widgets/exl/ParameterDragHandler.h"

namespace exl
{
ParameterDragHandler::ParameterDragHandler (IParameterGesture& gestureToUse)
    : gesture (gestureToUse)
{
    gesture.beginGesture();
}

ParameterDragHandler::~ParameterDragHandler()
{
    gesture.endGesture();
}
} // namespace exl
