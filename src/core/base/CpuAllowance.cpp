#include "CpuAllowance.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include <cerrno>
#include <sched.h>

namespace borvel {

namespace {

// The text without the blanks and line breaks around it.
std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The whole text as a number of type Number, or none.
template <class Number> std::optional<Number> wholeNumber(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The CPUs a quota of `quota` microseconds in every `period` allows: a part of a CPU takes one.
std::optional<unsigned> quotaCpus(unsigned long long quota, unsigned long long period) {
    if (period == 0)
        return std::nullopt;
    const unsigned long long cpus = std::max(1ull, quota / period + (quota % period != 0));
    return static_cast<unsigned>(std::min<unsigned long long>(cpus, ~0u));
}

// The pieces of text between the separators.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t stop = text.find(separator, start);
        pieces.push_back(text.substr(start, stop - start));
        if (stop == std::string_view::npos)
            return pieces;
        start = stop + 1;
    }
}

bool listHolds(std::string_view commaList, std::string_view item) {
    const std::vector<std::string_view> items = split(commaList, ',');
    return std::find(items.begin(), items.end(), item) != items.end();
}

// Where a cgroup hierarchy is mounted: the group shown at the mount point (a container sees
// its own group as the root) and the mount point.
struct CgroupMount {
    std::string root;
    std::string point;
};

// The cgroup v2 hierarchy and the cgroup v1 hierarchy of the cpu controller; either may be
// missing.
template <class Item> struct Hierarchies {
    std::optional<Item> unified;
    std::optional<Item> cpu;
};

// The cgroup mounts of a mountinfo text, whose lines read "ID PARENT DEVICE ROOT POINT OPTIONS
// [TAGS...] - TYPE SOURCE SUPER-OPTIONS"; the first mount of each hierarchy counts.
Hierarchies<CgroupMount> cgroupMounts(std::string_view mountinfo) {
    Hierarchies<CgroupMount> mounts;
    for (const std::string_view line : split(mountinfo, '\n')) {
        const std::size_t dash = line.find(" - ");
        if (dash == std::string_view::npos)
            continue;
        const std::vector<std::string_view> mount = split(line.substr(0, dash), ' ');
        const std::vector<std::string_view> source = split(line.substr(dash + 3), ' ');
        if (mount.size() < 5 || source.size() < 3)
            continue;
        const CgroupMount found{std::string(mount[3]), std::string(mount[4])};
        if (source[0] == "cgroup2" && !mounts.unified)
            mounts.unified = found;
        else if (source[0] == "cgroup" && listHolds(source[2], "cpu") && !mounts.cpu)
            mounts.cpu = found;
    }
    return mounts;
}

// The groups of the process in a /proc/self/cgroup text, whose lines read "ID:CONTROLLERS:PATH";
// the cgroup v2 line is "0::PATH".
Hierarchies<std::string> ownGroups(std::string_view procCgroup) {
    Hierarchies<std::string> groups;
    for (const std::string_view line : split(procCgroup, '\n')) {
        const std::size_t first = line.find(':');
        const std::size_t second = line.find(':', first + 1);
        if (first == std::string_view::npos || second == std::string_view::npos)
            continue;
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        const std::string path(trimmed(line.substr(second + 1)));
        if (controllers.empty() && line.substr(0, first) == "0")
            groups.unified = path;
        else if (listHolds(controllers, "cpu"))
            groups.cpu = path;
    }
    return groups;
}

// The folders of the group and of each group above it up to the mount point, the group's first.
// A group outside the mount's root (it belongs to another namespace), or not a path from the
// root, counts as the root.
std::vector<std::string> groupFolders(const CgroupMount& mount, std::string_view group) {
    std::string_view root = mount.root;
    while (!root.empty() && root.back() == '/')
        root.remove_suffix(1);
    std::string_view below;
    if (group.starts_with('/') && group.substr(0, root.size()) == root &&
        (group.size() == root.size() || group[root.size()] == '/'))
        below = group.substr(root.size());
    std::vector<std::string> folders;
    for (;;) {
        while (!below.empty() && below.back() == '/')
            below.remove_suffix(1);
        folders.push_back(mount.point + std::string(below));
        if (below.empty())
            return folders;
        below = below.substr(0, below.rfind('/'));
    }
}

std::optional<unsigned> smaller(std::optional<unsigned> a, std::optional<unsigned> b) {
    if (a && b)
        return std::min(*a, *b);
    return a ? a : b;
}

// The smallest quota of the group's folders by limitOf(folder), and whether any folder held the
// quota's files at all.
template <class LimitOf>
std::pair<std::optional<unsigned>, bool> smallestQuota(const std::optional<CgroupMount>& mount,
                                                       const std::optional<std::string>& group,
                                                       LimitOf limitOf) {
    std::optional<unsigned> limit;
    bool found = false;
    if (mount && group) {
        for (const std::string& folder : groupFolders(*mount, *group)) {
            if (const auto quota = limitOf(folder)) {
                found = true;
                limit = smaller(limit, *quota);
            }
        }
    }
    return {limit, found};
}

std::optional<std::string> readWholeFile(const std::string& path) {
    std::ifstream file(path);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad())
        return std::nullopt;
    return std::move(text).str();
}

} // namespace

unsigned affinityCpus() {
    // A set of 1,024 CPUs is what the C library's fixed cpu_set_t holds; a machine with more
    // makes sched_getaffinity fail with EINVAL until the set is large enough.
    for (int cpus = 1024; cpus <= (1 << 20); cpus *= 2) {
        const std::unique_ptr<cpu_set_t, void (*)(cpu_set_t*)> set(
            CPU_ALLOC(cpus), [](cpu_set_t* s) { CPU_FREE(s); });
        if (!set)
            break;
        const std::size_t size = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(size, set.get());
        if (::sched_getaffinity(0, size, set.get()) == 0)
            return static_cast<unsigned>(std::max(1, CPU_COUNT_S(size, set.get())));
        if (errno != EINVAL)
            break;
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

std::optional<unsigned> cpuMaxLimit(std::string_view cpuMax) {
    const std::vector<std::string_view> fields = split(trimmed(cpuMax), ' ');
    if (fields.size() != 2)
        return std::nullopt;
    const auto quota = wholeNumber<unsigned long long>(fields[0]);
    const auto period = wholeNumber<unsigned long long>(fields[1]);
    if (!quota || !period)
        return std::nullopt; // "max" among them
    return quotaCpus(*quota, *period);
}

std::optional<unsigned> cfsQuotaLimit(std::string_view quota, std::string_view period) {
    const auto quotaValue = wholeNumber<long long>(trimmed(quota));
    const auto periodValue = wholeNumber<unsigned long long>(trimmed(period));
    if (!quotaValue || !periodValue || *quotaValue < 0)
        return std::nullopt;
    return quotaCpus(static_cast<unsigned long long>(*quotaValue), *periodValue);
}

std::optional<unsigned> cgroupCpuLimit(const FileReader& readFile) {
    const std::optional<std::string> procCgroup = readFile("/proc/self/cgroup");
    const std::optional<std::string> mountinfo = readFile("/proc/self/mountinfo");
    if (!procCgroup || !mountinfo)
        return std::nullopt;
    const Hierarchies<CgroupMount> mounts = cgroupMounts(*mountinfo);
    const Hierarchies<std::string> groups = ownGroups(*procCgroup);

    // A cpu.max that reads "max" is a file found without a quota: the cpu controller is on the
    // v2 hierarchy then, and cgroup v1 has none.
    const auto [unifiedLimit, unifiedFound] =
        smallestQuota(mounts.unified, groups.unified,
                      [&](const std::string& folder) -> std::optional<std::optional<unsigned>> {
                          const auto text = readFile(folder + "/cpu.max");
                          if (!text)
                              return std::nullopt;
                          return cpuMaxLimit(*text);
                      });
    if (unifiedFound)
        return unifiedLimit;
    return smallestQuota(mounts.cpu, groups.cpu,
                         [&](const std::string& folder) -> std::optional<std::optional<unsigned>> {
                             const auto quota = readFile(folder + "/cpu.cfs_quota_us");
                             const auto period = readFile(folder + "/cpu.cfs_period_us");
                             if (!quota || !period)
                                 return std::nullopt;
                             return cfsQuotaLimit(*quota, *period);
                         })
        .first;
}

unsigned coresGiven() {
    const unsigned cpus = affinityCpus();
    const std::optional<unsigned> quota = cgroupCpuLimit(readWholeFile);
    return std::max(1u, quota ? std::min(cpus, *quota) : cpus);
}

} // namespace borvel
