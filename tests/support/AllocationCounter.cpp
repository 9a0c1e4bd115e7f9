/*
 * Counts heap allocations made on the current thread while a ScopedAllocationCounter is alive.
 * Without a sanitizer, the C allocation functions and the global operator new and delete are
 * replaced: each allocation is counted and then forwarded to glibc's __libc_ entry points. Under
 * AddressSanitizer or ThreadSanitizer, a sanitizer malloc hook does the counting instead. Counters
 * nest: each saves the thread's counting flag and restores it on destruction, and getCount reports
 * the growth since construction. Frees are never counted.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

// Under AddressSanitizer or ThreadSanitizer the sanitizer owns the allocator: replacing malloc would
// hide every heap access from it. Its allocation hook counts instead.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    #define TOLLOMAR_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
    #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
        #define TOLLOMAR_SANITIZER_ALLOCATOR 1
    #endif
#endif

#ifndef TOLLOMAR_SANITIZER_ALLOCATOR
// glibc's own allocator entry points: the replacements below count and then forward to them.
extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void __libc_free (void*);
}
#else
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, size_t),
                                                          void (*) (const volatile void*));
#endif

namespace
{
// Plain thread-locals of trivial type: reading them never allocates, even on a thread's first use.
thread_local bool countingOnThisThread = false;
// A running total that is never reset; counters subtract their starting value, which lets several
// counters overlap.
thread_local int64_t allocationsOnThisThread = 0;

inline void noteAllocation() noexcept
{
    // Checked on every allocation, so a thread with no live counter pays only one flag read.
    if (countingOnThisThread)
        ++allocationsOnThisThread;
}

#ifdef TOLLOMAR_SANITIZER_ALLOCATOR
// The size is ignored: each hook call counts as one allocation.
void onSanitizerAllocation (const volatile void*, size_t) { noteAllocation(); }
void onSanitizerFree (const volatile void*) {}

// Installed before main, so before any counter exists.
[[maybe_unused]] const int sanitizerHooksInstalled =
    __sanitizer_install_malloc_and_free_hooks (onSanitizerAllocation, onSanitizerFree);
#else

void* allocateOrThrow (size_t size)
{
    noteAllocation();

    // A zero-byte request becomes one byte, so operator new still returns a distinct non-null
    // pointer as C++ requires.
    if (auto* pointer = __libc_malloc (size == 0 ? 1 : size))
        return pointer;

    throw std::bad_alloc();
}

void* allocateAlignedOrThrow (size_t size, std::align_val_t alignment)
{
    noteAllocation();

    // The align_val_t alignment is converted to the size_t that memalign takes. Zero sizes become
    // one byte, as in allocateOrThrow.
    if (auto* pointer = __libc_memalign ((size_t) alignment, size == 0 ? 1 : size))
        return pointer;

    throw std::bad_alloc();
}
#endif
} // namespace

namespace tollomar::testing
{
// Example: an outer counter starts at a total of 5, then 2 allocations bring the total to 7, where
// an inner counter starts. After 3 more allocations the inner counter reports 3 and the outer one
// reports 5.
ScopedAllocationCounter::ScopedAllocationCounter() noexcept
    : countAtStart (allocationsOnThisThread), wasCounting (countingOnThisThread)
{
    countingOnThisThread = true;
}

ScopedAllocationCounter::~ScopedAllocationCounter() noexcept
{
    // Restoring rather than clearing keeps an outer counter counting after an inner one ends. This
    // relies on counters being destroyed in reverse order of construction.
    countingOnThisThread = wasCounting;
}

int64_t ScopedAllocationCounter::getCount() const noexcept
{
    return allocationsOnThisThread - countAtStart;
}
} // namespace tollomar::testing

//==============================================================================
#ifndef TOLLOMAR_SANITIZER_ALLOCATOR
extern "C"
{
void* malloc (size_t size)
{
    noteAllocation();
    // Unlike operator new, malloc passes a zero size through unchanged.
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* pointer, size_t size)
{
    // Every realloc call counts, whether it grows, shrinks or moves the block.
    noteAllocation();
    return __libc_realloc (pointer, size);
}

void* memalign (size_t alignment, size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (size_t alignment, size_t size)
{
    noteAllocation();
    // Forwarded to the same glibc memalign entry point as memalign itself.
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, size_t alignment, size_t size)
{
    noteAllocation();
    auto* pointer = __libc_memalign (alignment, size);

    // On failure *result is left untouched.
    if (pointer == nullptr)
        return 12; // ENOMEM

    *result = pointer;
    return 0;
}

void free (void* pointer)
{
    // Frees are forwarded without touching the counter.
    __libc_free (pointer);
}
}

void* operator new (size_t size) { return allocateOrThrow (size); }
void* operator new[] (size_t size) { return allocateOrThrow (size); }
void* operator new (size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new[] (size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }

// The nothrow forms return glibc's null on exhaustion instead of throwing.
void* operator new (size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}

void* operator new[] (size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}

// Every allocation above came from glibc's allocator, so each delete form ignores its size and
// alignment and frees through __libc_free.
void operator delete (void* pointer) noexcept { __libc_free (pointer); }
void operator delete[] (void* pointer) noexcept { __libc_free (pointer); }
void operator delete (void* pointer, size_t) noexcept { __libc_free (pointer); }
void operator delete[] (void* pointer, size_t) noexcept { __libc_free (pointer); }
void operator delete (void* pointer, std::align_val_t) noexcept { __libc_free (pointer); }
void operator delete[] (void* pointer, std::align_val_t) noexcept { __libc_free (pointer); }
void operator delete (void* pointer, size_t, std::align_val_t) noexcept { __libc_free (pointer); }
void operator delete[] (void* pointer, size_t, std::align_val_t) noexcept { __libc_free (pointer); }
void operator delete (void* pointer, const std::nothrow_t&) noexcept { __libc_free (pointer); }
void operator delete[] (void* pointer, const std::nothrow_t&) noexcept { __libc_free (pointer); }
#endif
