#include "CellStore.h"
#include "ColumnStage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace borvel;

namespace {

std::vector<CellRun> runsOf(const CellStore& grid, std::int32_t col) {
    const auto runs = grid.runs(col);
    return {runs.begin(), runs.end()};
}

} // namespace

// Random writes (empty ones, ones across the grid's ends, ones in the middle of what the column
// holds) and unlinks on a rising and a falling stage give, once moved into the grid, the cells
// that the same writes give on the grid itself; and the column taken back from the grid goes on
// as if it had never left the stage.
TEST(ColumnStage, WritesAnywhereGiveTheGridsOwnCells) {
    constexpr std::int32_t Rows = 24;
    for (const bool rising : {true, false}) {
        for (unsigned seed = 1; seed <= 40; ++seed) {
            std::mt19937 random(seed);
            std::uniform_int_distribution<int> row(-3, Rows + 2);
            std::uniform_int_distribution<int> kind(0, 9);
            std::uniform_int_distribution<int> link(-1, 5);
            ColumnStage stage(Rows);
            stage.start(rising);
            CellStore expected;
            expected.SetRowCount(Rows);
            expected.SetColCount(1);
            CellStore grid;
            grid.SetRowCount(Rows);
            grid.SetColCount(1);
            for (int step = 0; step < 60; ++step) {
                const int choice = kind(random);
                if (choice == 0) {
                    const int at = row(random);
                    stage.unlink(at);
                    if (at >= 0 && at < Rows)
                        expected.writeCell(0, at, {expected.cell(0, at).mark, NoLink});
                } else {
                    int first = row(random);
                    int last = row(random);
                    if (first > last)
                        std::swap(first, last);
                    const Mark mark = choice == 1 ? Mark::None : choice % 2 ? Mark::Up : Mark::Down;
                    const std::int32_t to = mark == Mark::None ? NoLink : link(random);
                    stage.write(first, last, mark, to);
                    first = std::max(first, 0);
                    last = std::min(last, Rows - 1);
                    if (first <= last)
                        expected.write(0, first, last, mark, to);
                }
                stage.moveInto(grid, 0);
                ASSERT_EQ(runsOf(grid, 0), runsOf(expected, 0))
                    << (rising ? "rising" : "falling") << ", seed " << seed << ", step " << step;
                stage.reopen(grid, 0);
                ASSERT_TRUE(grid.runs(0).empty());
            }
        }
    }
}
