#include "OrderedPieces.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace borvel;

namespace {

// The pieces' first items, in the order emit received them.
std::vector<std::size_t> firstsEmitted(std::size_t count, unsigned threads) {
    std::vector<std::size_t> firsts;
    writeInOrder(
        count, threads,
        [&](std::size_t first, std::size_t end, std::string& text) {
            text = std::to_string(first) + "-" + std::to_string(end);
        },
        [&](std::string_view text) { firsts.push_back(std::stoul(std::string(text))); });
    return firsts;
}

} // namespace

// Many more pieces than places in flight, on more threads than pieces and on one.
TEST(OrderedPieces, HandsOnEveryPieceInTheOrderOfItsItems) {
    for (const unsigned threads : {1u, 3u, 64u}) {
        const std::size_t count = 40 * ItemsPerPiece + 7;
        std::vector<std::size_t> expected;
        for (std::size_t first = 0; first < count; first += ItemsPerPiece)
            expected.push_back(first);
        EXPECT_EQ(firstsEmitted(count, threads), expected) << threads;
    }
    EXPECT_TRUE(firstsEmitted(0, 4).empty());
}

// A failing piece stops the writing without a hang: what came before it is handed on, nothing
// from it on, and its exception comes out.
TEST(OrderedPieces, AFailingPieceEndsTheWritingWithItsError) {
    for (const unsigned threads : {1u, 4u}) {
        std::vector<std::size_t> firsts;
        try {
            writeInOrder(
                30 * ItemsPerPiece, threads,
                [&](std::size_t first, std::size_t, std::string& text) {
                    if (first == 12 * ItemsPerPiece)
                        throw std::runtime_error("piece 12");
                    text = std::to_string(first / ItemsPerPiece);
                },
                [&](std::string_view text) { firsts.push_back(std::stoul(std::string(text))); });
            ADD_FAILURE() << "no exception on " << threads;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "piece 12");
        }
        ASSERT_LE(firsts.size(), 12u) << threads;
        for (std::size_t i = 0; i < firsts.size(); ++i)
            EXPECT_EQ(firsts[i], i) << threads;
    }
}
