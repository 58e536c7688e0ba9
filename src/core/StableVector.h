#pragma once
// An append-only sequence whose elements never move: it grows in chunks, so references handed
// out stay valid until clear(), and no reallocation copies the elements.

#include <bit>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include <sys/mman.h>

namespace borvel {

// The chunks double from FirstChunk elements up to one huge page of the processor (2 MiB on
// x86-64), and stay at that size from then on. A small list thus takes a few kilobytes, and a
// list of a million points costs a few dozen page faults instead of tens of thousands, and few
// TLB entries.
template <class T> class StableVector {
    static_assert(std::is_nothrow_default_constructible_v<T>);

public:
    std::size_t size() const noexcept { return m_size; }

    T& operator[](std::size_t index) noexcept { return *slot(index); }
    const T& operator[](std::size_t index) const noexcept { return *slot(index); }

    // Appends a default element and returns it. Slots beyond size() always hold default
    // elements, so nothing needs constructing here but a new chunk.
    T& emplace_back() {
        if (m_size == capacity())
            m_chunks.push_back(newChunk(chunkLength(m_chunks.size())));
        return *slot(m_size++);
    }

    // Removes the last element, leaving its slot default again.
    void pop_back() noexcept {
        --m_size;
        *slot(m_size) = T{};
    }

    void clear() noexcept {
        m_chunks.clear();
        m_size = 0;
    }

private:
    static constexpr std::size_t FirstChunk = 64;
    static constexpr std::size_t HugeBytes = std::size_t{2} << 20;
    static constexpr std::size_t HugeChunk = HugeBytes / sizeof(T);
    // The doubling chunks 0 .. Growing - 1 hold FirstChunk * (2^k - 1) elements before chunk k;
    // the last of them is cut so that together they hold exactly HugeChunk elements.
    static constexpr std::size_t Growing =
        std::bit_width(HugeChunk / FirstChunk); // chunks below HugeChunk in total

    struct ChunkDeleter {
        std::size_t length;
        void operator()(T* items) const noexcept {
            std::destroy_n(items, length);
            std::free(items);
        }
    };
    using Chunk = std::unique_ptr<T, ChunkDeleter>;

    static constexpr std::size_t chunkStart(std::size_t k) noexcept {
        return k < Growing ? FirstChunk * ((std::size_t{1} << k) - 1)
                           : HugeChunk * (k - Growing + 1);
    }
    static constexpr std::size_t chunkLength(std::size_t k) noexcept {
        return k + 1 == Growing ? HugeChunk - chunkStart(k) : chunkStart(k + 1) - chunkStart(k);
    }
    static_assert(chunkStart(Growing) == HugeChunk);

    std::size_t capacity() const noexcept { return chunkStart(m_chunks.size()); }

    T* slot(std::size_t index) const noexcept {
        if (index >= HugeChunk) {
            const std::size_t past = index - HugeChunk;
            return m_chunks[Growing + past / HugeChunk].get() + past % HugeChunk;
        }
        const std::size_t k = std::bit_width(index / FirstChunk + 1) - 1;
        return m_chunks[k].get() + (index - chunkStart(k));
    }

    static Chunk newChunk(std::size_t length) {
        const bool huge = length == HugeChunk;
        void* memory =
            huge ? std::aligned_alloc(HugeBytes, HugeBytes) : std::malloc(length * sizeof(T));
        if (memory == nullptr)
            throw std::bad_alloc();
        // Only a hint: without transparent huge pages the chunk is made of ordinary pages.
        if (huge)
            ::madvise(memory, HugeBytes, MADV_HUGEPAGE);
        T* items = static_cast<T*>(memory);
        std::uninitialized_value_construct_n(items, length);
        return Chunk(items, ChunkDeleter{length});
    }

    std::vector<Chunk> m_chunks;
    std::size_t m_size = 0;
};

} // namespace borvel
