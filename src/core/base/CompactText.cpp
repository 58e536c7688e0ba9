#include "CompactText.h"

#include <cstring>
#include <new>

namespace borvel {

namespace {

struct HeapParts {
    char* data;
    std::size_t size;
};

// The heap size takes the seven bytes between the pointer and the tag, little end first: up to
// 2^56 - 1 bytes, far beyond any memory, so a field of any length that the file could hold fits.
constexpr std::size_t HeapSizeBytes = 7;
constexpr std::size_t MaxHeapSize = (std::size_t{1} << (8 * HeapSizeBytes)) - 1;

HeapParts readHeap(const char* bytes) noexcept {
    HeapParts parts{};
    std::memcpy(&parts.data, bytes, sizeof parts.data);
    for (std::size_t i = HeapSizeBytes; i-- > 0;)
        parts.size = parts.size << 8 | static_cast<unsigned char>(bytes[sizeof parts.data + i]);
    return parts;
}

void writeHeap(char* bytes, const HeapParts& parts) noexcept {
    std::memcpy(bytes, &parts.data, sizeof parts.data);
    for (std::size_t i = 0; i < HeapSizeBytes; ++i)
        bytes[sizeof parts.data + i] = static_cast<char>((parts.size >> (8 * i)) & 0xFF);
}

} // namespace

CompactText::CompactText(CompactText&& other) noexcept {
    std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
    other.clearInline();
}

CompactText& CompactText::operator=(const CompactText& other) {
    if (this != &other)
        *this = other.view();
    return *this;
}

CompactText& CompactText::operator=(CompactText&& other) noexcept {
    if (this != &other) {
        release();
        std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
        other.clearInline();
    }
    return *this;
}

CompactText& CompactText::operator=(std::string_view text) {
    // A record's texts are rewritten at every step of a build, mostly with texts of the same
    // length: a heap buffer of that length is reused.
    if (onHeap()) {
        const HeapParts parts = readHeap(m_bytes);
        if (parts.size == text.size()) {
            std::memmove(parts.data, text.data(), text.size());
            return *this;
        }
    }
    // Build the new text first: text may be a view into this very object.
    CompactText fresh(text);
    *this = std::move(fresh);
    return *this;
}

void CompactText::assignJoined(std::string_view first, std::string_view middle,
                               std::string_view last) {
    release();
    char* out = allocate(first.size() + middle.size() + last.size());
    std::memcpy(out, first.data(), first.size());
    std::memcpy(out + first.size(), middle.data(), middle.size());
    std::memcpy(out + first.size() + middle.size(), last.data(), last.size());
}

std::string_view CompactText::view() const noexcept {
    if (onHeap()) {
        const HeapParts parts = readHeap(m_bytes);
        return {parts.data, parts.size};
    }
    return {m_bytes, static_cast<std::uint8_t>(m_bytes[InlineCapacity])};
}

void CompactText::assign(std::string_view text) {
    char* out = allocate(text.size());
    std::memcpy(out, text.data(), text.size());
}

char* CompactText::allocate(std::size_t size) {
    if (size <= InlineCapacity) {
        m_bytes[InlineCapacity] = static_cast<char>(size);
        return m_bytes;
    }
    // No allocation can reach this size; refusing it keeps the size field exact all the same.
    if (size > MaxHeapSize)
        throw std::bad_alloc();
    const HeapParts parts{new char[size], size};
    writeHeap(m_bytes, parts);
    m_bytes[InlineCapacity] = static_cast<char>(HeapTag);
    return parts.data;
}

void CompactText::release() noexcept {
    if (onHeap())
        freeHeap();
    clearInline();
}

void CompactText::freeHeap() noexcept {
    delete[] readHeap(m_bytes).data;
}

void CompactText::clearInline() noexcept {
    std::memset(m_bytes, 0, sizeof m_bytes);
}

} // namespace borvel
