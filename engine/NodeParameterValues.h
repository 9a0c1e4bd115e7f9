#pragma once

#include <cmath>

namespace tollomar
{

/** Takes a dispatched choice value to its index: nearest integer, halves away from zero. A value
    that is not finite or lies far outside any choice list leaves the index as it is, so a bad
    value never turns into undefined integer conversion.
*/
inline void setChoiceIndex (int& index, float choiceValue) noexcept
{
    constexpr float farOutside = 1.0e6f;
    if (! (std::abs (choiceValue) < farOutside))
        return;

    index = static_cast<int> (std::round (choiceValue));
}

} // namespace tollomar
