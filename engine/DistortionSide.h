#pragma once

namespace tollomar
{
/** The two engine sides, the editor's columns (not stereo channels); engine Left runs first. */
enum class DistortionSide : int
{
    Left = 0,
    Right = 1
};
} // namespace tollomar
