#pragma once

namespace exl
{
/** One popup as its owner sees it. */
class IPopupHandle
{
public:
    virtual ~IPopupHandle() = default;

    /** Size in pixels; a negative value keeps that dimension. */
    virtual void setSize (int width, int height) = 0;

    /** Asks for the popup to be closed (it goes away on the message loop). */
    virtual void destroy() = 0;

    /** Whether the popup is still open. */
    virtual bool exists() = 0;
};
} // namespace exl
