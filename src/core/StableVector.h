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

    T& push_back(T value) {
        if (m_size % ChunkSize == 0)
            m_chunks.push_back(std::make_unique<T[]>(ChunkSize));
        T& slot = (*this)[m_size];
        slot = std::move(value);
        ++m_size;
        return slot;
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
