#pragma once
// An append-only sequence whose elements never move: it grows in fixed chunks, so references
// handed out stay valid until clear(), and no reallocation copies the elements.

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include <sys/mman.h>

namespace borvel {

template <class T> class StableVector {
    static_assert(std::is_nothrow_default_constructible_v<T>);

public:
    std::size_t size() const noexcept { return m_size; }

    T& operator[](std::size_t index) noexcept {
        return m_chunks[index / ChunkSize].get()[index % ChunkSize];
    }
    const T& operator[](std::size_t index) const noexcept {
        return m_chunks[index / ChunkSize].get()[index % ChunkSize];
    }

    // Appends a default element and returns it. Slots beyond size() always hold default
    // elements, so nothing needs constructing here but a new chunk.
    T& emplace_back() {
        if (m_size == m_chunks.size() * ChunkSize)
            m_chunks.push_back(newChunk());
        return (*this)[m_size++];
    }

    // Removes the last element, leaving its slot default again.
    void pop_back() {
        --m_size;
        (*this)[m_size] = T{};
    }

    void clear() noexcept {
        m_chunks.clear();
        m_size = 0;
    }

private:
    // A chunk is one huge page of the processor (2 MiB on x86-64): a list of a million points
    // then costs a few dozen page faults instead of tens of thousands, and few TLB entries.
    static constexpr std::size_t ChunkBytes = std::size_t{2} << 20;
    static constexpr std::size_t ChunkSize = ChunkBytes / sizeof(T);

    struct ChunkDeleter {
        void operator()(T* items) const noexcept {
            std::destroy_n(items, ChunkSize);
            std::free(items);
        }
    };
    using Chunk = std::unique_ptr<T, ChunkDeleter>;

    static Chunk newChunk() {
        void* memory = std::aligned_alloc(ChunkBytes, ChunkBytes);
        if (memory == nullptr)
            throw std::bad_alloc();
        // Only a hint: without transparent huge pages the chunk is made of ordinary pages.
        ::madvise(memory, ChunkBytes, MADV_HUGEPAGE);
        T* items = static_cast<T*>(memory);
        std::uninitialized_value_construct_n(items, ChunkSize);
        return Chunk(items);
    }

    std::vector<Chunk> m_chunks;
    std::size_t m_size = 0;
};

} // namespace borvel
