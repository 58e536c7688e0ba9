/*
 * Keeps a text in a fixed byte array, m_bytes: a short one lies in the bytes themselves, a longer
 * one in a heap buffer whose pointer and size are packed at the front. The byte at InlineCapacity
 * tells the two apart, holding either the inline length or HeapTag. Every new text gets its room
 * from allocate, which frees nothing, so a buffer already owned has to go through release first.
 */
#include "CompactText.h"

#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace borvel {

namespace {

struct HeapParts {
    char* data;
    std::uint32_t size;
};

// Pointer and size are copied out with memcpy because m_bytes is a plain char array, with no
// HeapParts object in it to point at. Meaningful only while the text is on the heap.
HeapParts readHeap(const char* bytes) noexcept {
    HeapParts parts;
    std::memcpy(&parts.data, bytes, sizeof parts.data);
    std::memcpy(&parts.size, bytes + sizeof parts.data, sizeof parts.size);
    return parts;
}

} // namespace

CompactText::CompactText(CompactText&& other) noexcept {
    std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
    // The buffer now belongs to this object; without the clearing both destructors would free it.
    other.clearInline();
}

CompactText& CompactText::operator=(const CompactText& other) {
    if (this != &other)
        *this = other.view();
    return *this;
}

CompactText& CompactText::operator=(CompactText&& other) noexcept {
    // Moving a text onto itself would free the buffer and then copy the dangling pointer.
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
    // The old buffer is gone before the parts are copied, so none of them may be a view of this
    // text. If the allocation then throws, the text is left empty.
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
    // The packed size has 32 bits; a longer text would be cut without notice.
    if (size > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("text too long");
    HeapParts parts{new char[size], static_cast<std::uint32_t>(size)};
    std::memcpy(m_bytes, &parts.data, sizeof parts.data);
    std::memcpy(m_bytes + sizeof parts.data, &parts.size, sizeof parts.size);
    m_bytes[InlineCapacity] = static_cast<char>(HeapTag);
    return parts.data;
}

void CompactText::release() noexcept {
    if (onHeap())
        delete[] readHeap(m_bytes).data;
    clearInline();
}

void CompactText::clearInline() noexcept {
    std::memset(m_bytes, 0, sizeof m_bytes);
}

} // namespace borvel
