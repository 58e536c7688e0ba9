#include "HugePages.h"
#include "StableVector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace borvel;

namespace {

// An element of 1 KiB, so that a huge chunk (2 MiB) holds only 2048 of them and a test reaches
// several huge chunks with a few thousand elements.
struct Block {
    std::uint64_t id = 0;
    char padding[1016] = {};
};
static_assert(sizeof(Block) == 1024);

constexpr std::size_t HugeBytes = std::size_t{2} << 20;
constexpr std::size_t HugeChunk = HugeBytes / sizeof(Block);

} // namespace

// The doubling chunks, then three huge ones and part of a fourth: every element keeps its place,
// each huge chunk is one contiguous run aligned to its size, and pop_back and clear hand out
// default elements again.
TEST(StableVector, ElementsStayPutAcrossHugeChunks) {
    const std::size_t count = 3 * HugeChunk + 5;
    StableVector<Block> items;
    std::vector<const Block*> addresses;
    for (std::size_t i = 0; i < count; ++i) {
        Block& item = items.emplace_back();
        ASSERT_EQ(item.id, 0u) << i;
        item.id = i + 1;
        addresses.push_back(&item);
    }
    ASSERT_EQ(items.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(&items[i], addresses[i]) << i;
        ASSERT_EQ(items[i].id, i + 1) << i;
    }
    for (std::size_t start = HugeChunk; start < count; start += HugeChunk) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&items[start]) % HugeBytes, 0u) << start;
        const std::size_t last = std::min(start + HugeChunk, count) - 1;
        EXPECT_EQ(&items[last], &items[start] + (last - start)) << start;
    }

    items.pop_back();
    EXPECT_EQ(items.size(), count - 1);
    Block& again = items.emplace_back();
    EXPECT_EQ(&again, addresses.back());
    EXPECT_EQ(again.id, 0u);

    items.clear();
    EXPECT_EQ(items.size(), 0u);
    EXPECT_EQ(items.emplace_back().id, 0u);
}

// Sequences filled apart and joined: the elements keep their addresses and come in order, the
// appends after the join go on from its end, and pop_back crosses the joins.
TEST(StableVector, JoinedSequencesKeepTheirElementsInPlace) {
    StableVector<Block> joined;
    std::vector<const Block*> addresses;
    std::uint64_t id = 0;
    for (const std::size_t length : {std::size_t{0}, std::size_t{3}, HugeChunk + 7, std::size_t{0},
                                     std::size_t{1}, 2 * HugeChunk}) {
        StableVector<Block> part;
        for (std::size_t i = 0; i < length; ++i) {
            Block& item = part.emplace_back();
            item.id = ++id;
            addresses.push_back(&item);
        }
        joined.append(std::move(part), 4);
        EXPECT_EQ(part.size(), 0u);
    }
    Block& last = joined.emplace_back();
    last.id = ++id;
    addresses.push_back(&last);
    ASSERT_EQ(joined.size(), addresses.size());
    for (std::size_t i = 0; i < joined.size(); ++i) {
        ASSERT_EQ(&joined[i], addresses[i]) << i;
        ASSERT_EQ(joined[i].id, i + 1) << i;
    }
    // A walk from anywhere, across chunks and joins, visits the same elements in the same order.
    for (const std::size_t first : {std::size_t{0}, std::size_t{2}, std::size_t{3}, HugeChunk,
                                    HugeChunk + 10, joined.size() - 1, joined.size()}) {
        std::size_t next = first;
        joined.forEachFrom(first, [&](std::size_t index, const Block& item) {
            ASSERT_EQ(index, next);
            ASSERT_EQ(&item, addresses[index]);
            ++next;
        });
        EXPECT_EQ(next, joined.size()) << first;
    }
    // Back into the part of one element and the one before it.
    while (joined.size() > 3)
        joined.pop_back();
    EXPECT_EQ(joined[2].id, 3u);
    EXPECT_EQ(joined.emplace_back().id, 0u);
    EXPECT_EQ(&joined[2], addresses[2]);
}

namespace {

// Whether the kernel holds the mapping that contains address as one to back by huge pages (the
// "hg" flag of /proc/self/smaps, which madvise(MADV_HUGEPAGE) sets), or none when no mapping
// holds it.
std::optional<bool> askedForHugePages(const void* address) {
    std::ifstream smaps("/proc/self/smaps");
    const auto place = reinterpret_cast<std::uintptr_t>(address);
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        // A mapping's first line starts with its range; the lines of its fields with a name.
        if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR, &start, &end) == 2)
            inside = start <= place && place < end;
        else if (inside && line.rfind("VmFlags:", 0) == 0)
            return line.find(" hg") != std::string::npos;
    }
    return std::nullopt;
}

} // namespace

// The full chunks of a sequence take the system's default pages unless it prefers huge pages,
// a preference that a move carries along; the elements stay put either way.
TEST(StableVector, FullChunksAskForHugePagesOnlyWhenPreferred) {
    if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage"))
        GTEST_SKIP() << "the kernel has no transparent huge pages to ask for";
    const struct {
        const char* name;
        bool prefer;
        bool moved;
    } cases[] = {{"ordinary", false, false},
                 {"preferring huge pages", true, false},
                 {"moved after preferring them", true, true}};
    for (const auto& c : cases) {
        StableVector<Block> items;
        if (c.prefer)
            items.preferHugePages();
        StableVector<Block> moved;
        if (c.moved)
            moved = std::move(items);
        StableVector<Block>& filled = c.moved ? moved : items;
        for (std::size_t i = 0; i < 2 * HugeChunk; ++i)
            filled.emplace_back().id = i + 1;
        const Block* full = &filled[HugeChunk];
        EXPECT_EQ(filled[2 * HugeChunk - 1].id, 2 * HugeChunk) << c.name;
        EXPECT_EQ(&filled[2 * HugeChunk - 1], full + HugeChunk - 1) << c.name;
        const std::optional<bool> huge = askedForHugePages(full);
        ASSERT_TRUE(huge.has_value()) << c.name;
        EXPECT_EQ(*huge, c.prefer) << c.name;
    }
}
