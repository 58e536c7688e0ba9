#include "FileMapping.h"

#include <array>
#include <atomic>
#include <csignal>
#include <mutex>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

namespace borvel {

namespace {

// The mappings that the bus-error handler knows; a mapping beyond them is not made, so the file
// is read instead.
constexpr std::size_t GuardSlots = 256;

struct Guarded {
    std::atomic<std::uintptr_t> start{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> shrank{false};
};

std::array<Guarded, GuardSlots> g_guarded;
struct sigaction g_previousAction {};
std::uintptr_t g_pageSize = 4096;

// A bus error inside a guarded mapping is a look beyond the end of a file that shrank: the page
// becomes one of zeros, and the access is made again. Any other bus error goes to the handler
// that was there before, or ends the program as it would have.
void onBusError(int signal, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (Guarded& guarded : g_guarded) {
        if (address >= guarded.start.load() && address < guarded.end.load()) {
            void* page = reinterpret_cast<void*>(address - address % g_pageSize);
            if (::mmap(page, g_pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1,
                       0) != MAP_FAILED) {
                guarded.shrank.store(true);
                return;
            }
        }
    }
    if ((g_previousAction.sa_flags & SA_SIGINFO) != 0 && g_previousAction.sa_sigaction != nullptr) {
        g_previousAction.sa_sigaction(signal, info, context);
        return;
    }
    if (g_previousAction.sa_handler != SIG_DFL && g_previousAction.sa_handler != SIG_IGN) {
        g_previousAction.sa_handler(signal);
        return;
    }
    // The access is made again on return, and now ends the program.
    std::signal(SIGBUS, SIG_DFL);
}

void installHandler() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        g_pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &g_previousAction);
    });
}

int claimSlot(std::uintptr_t start, std::uintptr_t end) {
    for (std::size_t i = 0; i < GuardSlots; ++i) {
        std::uintptr_t free = 0;
        if (g_guarded[i].start.compare_exchange_strong(free, start)) {
            g_guarded[i].shrank.store(false);
            g_guarded[i].end.store(end);
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

FileMapping FileMapping::map(int fd, std::uint64_t offset, std::size_t length) {
    installHandler();
    FileMapping mapping;
    void* address = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, static_cast<off_t>(offset));
    if (address == MAP_FAILED)
        return mapping;
    const auto start = reinterpret_cast<std::uintptr_t>(address);
    const int slot = claimSlot(start, start + length);
    if (slot < 0) {
        ::munmap(address, length);
        return mapping;
    }
    mapping.m_data = static_cast<const char*>(address);
    mapping.m_length = length;
    mapping.m_slot = slot;
    return mapping;
}

FileMapping::FileMapping(FileMapping&& other) noexcept {
    *this = std::move(other);
}

FileMapping& FileMapping::operator=(FileMapping&& other) noexcept {
    if (this != &other) {
        unmap();
        m_data = std::exchange(other.m_data, nullptr);
        m_length = std::exchange(other.m_length, 0);
        m_slot = std::exchange(other.m_slot, -1);
    }
    return *this;
}

bool FileMapping::shrank() const noexcept {
    return m_slot >= 0 && g_guarded[static_cast<std::size_t>(m_slot)].shrank.load();
}

void FileMapping::dropPages(std::string_view range) const noexcept {
    if (m_data == nullptr || range.empty())
        return;
    const auto from =
        (reinterpret_cast<std::uintptr_t>(range.data()) + g_pageSize - 1) / g_pageSize * g_pageSize;
    const auto to =
        (reinterpret_cast<std::uintptr_t>(range.data()) + range.size()) / g_pageSize * g_pageSize;
    // The mapping is private and never written, so its pages come back unchanged from the file.
    if (from < to)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

void FileMapping::unmap() noexcept {
    if (m_data == nullptr)
        return;
    Guarded& guarded = g_guarded[static_cast<std::size_t>(m_slot)];
    guarded.end.store(0);
    guarded.start.store(0);
    ::munmap(const_cast<char*>(m_data), m_length);
    m_data = nullptr;
    m_length = 0;
    m_slot = -1;
}

} // namespace borvel
