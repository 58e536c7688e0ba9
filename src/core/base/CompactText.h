#pragma once
// A byte string of 16 bytes that keeps texts of up to 15 bytes inline and longer ones on the heap;
// a price point carries three texts, and most time stamps fit inline.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace borvel {

class CompactText {
public:
    CompactText() noexcept { clearInline(); }
    CompactText(std::string_view text) { assign(text); }
    CompactText(const CompactText& other) { assign(other.view()); }
    CompactText(CompactText&& other) noexcept;
    CompactText& operator=(const CompactText& other);
    CompactText& operator=(CompactText&& other) noexcept;
    CompactText& operator=(std::string_view text);
    // Only a heap text needs freeing; a dying object's bytes need no clearing.
    ~CompactText() {
        if (onHeap())
            freeHeap();
    }

    // Makes the text first + middle + last (none of them a view into this text).
    void assignJoined(std::string_view first, std::string_view middle, std::string_view last);

    std::string_view view() const noexcept;
    std::size_t size() const noexcept { return view().size(); }
    bool empty() const noexcept { return size() == 0; }

private:
    static constexpr std::size_t InlineCapacity = 15;
    static constexpr std::uint8_t HeapTag = 0xFF;

    void assign(std::string_view text);
    // Makes room for size bytes (the object must hold no heap text) and returns where they go.
    char* allocate(std::size_t size);
    void release() noexcept;
    void freeHeap() noexcept;
    void clearInline() noexcept;
    bool onHeap() const noexcept { return m_bytes[InlineCapacity] == static_cast<char>(HeapTag); }

    // Inline: the bytes, with the size in the last byte. On the heap: a pointer in the first 8
    // bytes, a 56-bit size in the next 7, and HeapTag in the last byte.
    alignas(8) char m_bytes[16];
};

static_assert(sizeof(CompactText) == 16);

} // namespace borvel
