#pragma once
// Memory in whole huge pages of the processor (2 MiB on x86-64) for the long sequences of a
// large chart: the kernel may back such a block by huge pages, so that its first touch costs a
// few page faults instead of one for every 4 KiB.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

#include <sys/mman.h>

namespace borvel {

inline constexpr std::size_t HugePageBytes = std::size_t{2} << 20;

// The size of a block of at least bytes in whole huge pages; raises bad_alloc beyond the memory.
inline std::size_t wholeHugePages(std::size_t bytes) {
    if (bytes > SIZE_MAX - HugePageBytes)
        throw std::bad_alloc();
    return (bytes + HugePageBytes - 1) / HugePageBytes * HugePageBytes;
}

// A block of at least bytes, in whole huge pages and aligned to one, to be freed with std::free;
// raises bad_alloc. Its pages are of the size the system gives by default (where transparent
// huge pages are always on, that is huge pages).
inline void* allocateHugeAligned(std::size_t bytes) {
    void* memory = std::aligned_alloc(HugePageBytes, wholeHugePages(bytes));
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}

// The same block, with the hint that its memory be backed by huge pages.
inline void* allocateHugePages(std::size_t bytes) {
    void* memory = allocateHugeAligned(bytes);
    // Only a hint: without transparent huge pages the block is made of ordinary pages.
    ::madvise(memory, wholeHugePages(bytes), MADV_HUGEPAGE);
    return memory;
}

// An allocator that leaves the elements it makes without arguments as `new T` leaves them, so
// that a vector resized to be overwritten (on several threads, say) writes and first touches
// each one once, where the writing is done. Its blocks are in ordinary pages: a vector that grows
// by doubling through huge-page blocks would pay for every fresh one.
template <class T> struct UninitializedAllocator {
    using value_type = T;
    template <class U> struct rebind { using other = UninitializedAllocator<U>; };

    UninitializedAllocator() = default;
    template <class U> UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (count > SIZE_MAX / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(::operator new (count * sizeof(T), std::align_val_t{alignof(T)}));
    }
    void deallocate(T* items, std::size_t) noexcept {
        ::operator delete (items, std::align_val_t{alignof(T)});
    }

    template <class U> void construct(U* place) noexcept { ::new (static_cast<void*>(place)) U; }
    template <class U, class... Args> void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }

    template <class U> bool operator==(const UninitializedAllocator<U>&) const noexcept {
        return true;
    }
};

} // namespace borvel
