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
// each one once, where the writing is done. With Huge, it takes blocks of a huge page or more in
// huge pages: a long vector's first touch is cheap, a short one's costs no more than before.
// (A vector that grows by doubling through huge-page blocks pays for every fresh one, so the
// vectors that grow that way keep to ordinary pages.)
template <class T, bool Huge> struct RawAllocator {
    using value_type = T;
    template <class U> struct rebind { using other = RawAllocator<U, Huge>; };

    RawAllocator() = default;
    template <class U> RawAllocator(const RawAllocator<U, Huge>&) noexcept {}

    T* allocate(std::size_t count) {
        if (count > SIZE_MAX / sizeof(T))
            throw std::bad_array_new_length();
        const std::size_t bytes = count * sizeof(T);
        if (!inHugePages(bytes))
            return static_cast<T*>(::operator new (bytes, std::align_val_t{alignof(T)}));
        return static_cast<T*>(allocateHugePages(bytes));
    }
    void deallocate(T* items, std::size_t count) noexcept {
        if (inHugePages(count * sizeof(T)))
            std::free(items);
        else
            ::operator delete (items, std::align_val_t{alignof(T)});
    }

    template <class U> void construct(U* place) noexcept { ::new (static_cast<void*>(place)) U; }
    template <class U, class... Args> void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }

    template <class U> bool operator==(const RawAllocator<U, Huge>&) const noexcept { return true; }

private:
    static bool inHugePages(std::size_t bytes) noexcept { return Huge && bytes >= HugePageBytes; }
};

template <class T> using HugePageAllocator = RawAllocator<T, true>;
template <class T> using UninitializedAllocator = RawAllocator<T, false>;

} // namespace borvel
