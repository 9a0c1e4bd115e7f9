#pragma once

#include <cstdint>

namespace tollomar::testing
{
/** Counts heap allocations (operator new in all its forms, and malloc, calloc, realloc and the
    aligned allocators) made on the calling thread while an instance is alive.

    The program's global allocation functions are replaced to make this possible; allocations on
    other threads, and on this thread outside the counter's lifetime, are not counted.
*/
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter() noexcept;
    ~ScopedAllocationCounter() noexcept;

    /** Allocations counted so far by this instance. */
    int64_t getCount() const noexcept;

private:
    int64_t countAtStart;
    bool wasCounting;

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;
};
} // namespace tollomar::testing
