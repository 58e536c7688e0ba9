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

// A block of at least bytes, in whole huge pages, to be freed with std::free; raises bad_alloc.
inline void* allocateHugePages(std::size_t bytes) {
    if (bytes > SIZE_MAX - HugePageBytes)
        throw std::bad_alloc();
    const std::size_t size = (bytes + HugePageBytes - 1) / HugePageBytes * HugePageBytes;
    void* memory = std::aligned_alloc(HugePageBytes, size);
    if (memory == nullptr)
        throw std::bad_alloc();
    // Only a hint: without transparent huge pages the block is made of ordinary pages.
    ::madvise(memory, size, MADV_HUGEPAGE);
    return memory;
}

// An allocator that takes blocks of a huge page or more in huge pages, and smaller ones from the
// heap as usual: a long vector's first touch is cheap, a short one's costs no more than before.
// The elements it makes without arguments it leaves as `new T` leaves them, so that a vector
// resized to be overwritten (on several threads, say) writes and first touches each one once,
// where the writing is done.
template <class T> struct HugePageAllocator {
    using value_type = T;
    template <class U> struct rebind { using other = HugePageAllocator<U>; };

    HugePageAllocator() = default;
    template <class U> HugePageAllocator(const HugePageAllocator<U>&) noexcept {}

    template <class U> void construct(U* place) noexcept { ::new (static_cast<void*>(place)) U; }
    template <class U, class... Args> void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }

    T* allocate(std::size_t count) {
        if (count > SIZE_MAX / sizeof(T))
            throw std::bad_array_new_length();
        const std::size_t bytes = count * sizeof(T);
        if (bytes < HugePageBytes)
            return static_cast<T*>(::operator new (bytes, std::align_val_t{alignof(T)}));
        return static_cast<T*>(allocateHugePages(bytes));
    }
    void deallocate(T* items, std::size_t count) noexcept {
        if (count * sizeof(T) < HugePageBytes)
            ::operator delete (items, std::align_val_t{alignof(T)});
        else
            std::free(items);
    }

    template <class U> bool operator==(const HugePageAllocator<U>&) const noexcept { return true; }
};

} // namespace borvel
