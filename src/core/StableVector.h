#pragma once
// An append-only sequence whose elements never move: it grows in fixed chunks, so references
// handed out stay valid until clear(), and no reallocation copies the elements.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace borvel {

template <class T, std::size_t ChunkSize = 4096> class StableVector {
public:
    std::size_t size() const noexcept { return m_size; }

    T& operator[](std::size_t index) noexcept {
        return m_chunks[index / ChunkSize][index % ChunkSize];
    }
    const T& operator[](std::size_t index) const noexcept {
        return m_chunks[index / ChunkSize][index % ChunkSize];
    }

    // Appends a default element and returns it. Slots beyond size() always hold default
    // elements, so nothing needs constructing here but a new chunk.
    T& emplace_back() {
        if (m_size == m_chunks.size() * ChunkSize)
            m_chunks.push_back(std::make_unique<T[]>(ChunkSize));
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
    std::vector<std::unique_ptr<T[]>> m_chunks;
    std::size_t m_size = 0;
};

} // namespace borvel
