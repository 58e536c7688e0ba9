#include "OrderedPieces.h"

#include "ParallelTasks.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace borvel {

namespace {

// The pieces in flight per thread: enough that a thread finds a free place while the pieces
// before its own are still being formatted or handed on.
constexpr std::size_t PiecesPerThread = 4;

// The places of the pieces in flight, piece i in place i % places: a piece waits for its place
// until the piece before it there is handed on, and whoever finishes the next piece to hand on
// hands on every finished piece from it, in order.
class PieceRing {
public:
    PieceRing(std::size_t places, const std::function<void(std::string_view)>& emit)
        : m_texts(places), m_ready(places, false), m_emit(emit) {}

    // The text of piece i to fill, once its place is free; nullptr after a failure.
    std::string* place(std::size_t piece) {
        std::unique_lock lock(m_lock);
        m_freed.wait(lock, [&] { return m_failed || piece < m_next + m_texts.size(); });
        if (m_failed)
            return nullptr;
        std::string& text = m_texts[piece % m_texts.size()];
        text.clear();
        return &text;
    }

    // Piece i is formatted: hands it on, and the finished ones after it, unless another thread
    // is handing on already (it will reach them).
    void finished(std::size_t piece) {
        std::unique_lock lock(m_lock);
        m_ready[piece % m_texts.size()] = true;
        if (m_emitting)
            return;
        m_emitting = true;
        while (!m_failed && m_ready[m_next % m_texts.size()]) {
            const std::size_t slot = m_next % m_texts.size();
            lock.unlock();
            try {
                m_emit(m_texts[slot]);
            } catch (...) {
                lock.lock();
                m_emitting = false;
                failLocked();
                throw;
            }
            lock.lock();
            m_ready[slot] = false;
            ++m_next;
            m_freed.notify_all();
        }
        m_emitting = false;
    }

    // Wakes the waiting pieces and stops the handing on.
    void fail() {
        const std::lock_guard lock(m_lock);
        failLocked();
    }

private:
    void failLocked() {
        m_failed = true;
        m_freed.notify_all();
    }

    std::vector<std::string> m_texts;
    std::vector<bool> m_ready;
    const std::function<void(std::string_view)>& m_emit;
    std::mutex m_lock;
    std::condition_variable m_freed;
    std::size_t m_next = 0; // the first piece not handed on
    bool m_emitting = false;
    bool m_failed = false;
};

} // namespace

void writeInOrder(
    std::size_t count, unsigned threads,
    const std::function<void(std::size_t first, std::size_t end, std::string& text)>& format,
    const std::function<void(std::string_view text)>& emit) {
    const std::size_t pieces = (count + ItemsPerPiece - 1) / ItemsPerPiece;
    if (pieces == 0)
        return;
    const std::size_t workers = std::min<std::size_t>(std::max(threads, 1u), pieces);
    PieceRing ring(workers * PiecesPerThread, emit);
    runTasks(pieces, static_cast<unsigned>(workers), [&](std::size_t piece) {
        std::string* text = ring.place(piece);
        if (text == nullptr)
            return;
        const std::size_t first = piece * ItemsPerPiece;
        try {
            format(first, std::min(count, first + ItemsPerPiece), *text);
        } catch (...) {
            ring.fail();
            throw;
        }
        ring.finished(piece);
    });
}

} // namespace borvel
