/*
 * Exercises CellStore, a grid of columns whose marked or linked cells are held as runs: stretches
 * of rows that share one mark and one link. Most tests set up a small store, write to it, and
 * compare the whole run list of a column with the expected one, because reading cells alone would
 * not show a missing merge or a leftover piece. The expected lists rest on one form: runs sorted
 * by row, none overlapping, touching runs with equal content joined, and cells with neither mark
 * nor link not stored. The last test checks that form after each of many random writes, against a
 * plain cell array.
 */
#include "CellStore.h"
#include "Errors.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

using namespace borvel;

namespace {

// Copies the runs into a vector, so that they compare with a literal list and stay valid after the
// store is changed or destroyed.
std::vector<CellRun> runsOf(const CellStore& store, std::int32_t col) {
    const auto runs = store.runs(col);
    return {runs.begin(), runs.end()};
}

// Sets both counts because a fresh store is only five by five and refuses writes outside its grid.
CellStore storeOf(std::int32_t cols, std::int32_t rows) {
    CellStore store;
    store.SetColCount(cols);
    store.SetRowCount(rows);
    return store;
}

} // namespace

TEST(CellStore, FreshStoreIsFiveByFiveAndEmpty) {
    const CellStore store;
    EXPECT_EQ(store.ColCount(), 5);
    EXPECT_EQ(store.RowCount(), 5);
    EXPECT_EQ(store.runCount(), 0u);
    EXPECT_EQ(store.cell(2, 3), Cell{});
    EXPECT_TRUE(store.runs(4).empty());
    EXPECT_EQ(markText(Mark::Up), "x");
    EXPECT_EQ(markText(Mark::Down), "0");
    EXPECT_EQ(markText(Mark::None), "");
}

// The changed cell differs from its run in the link alone, which is enough to split rows 2..7 into
// 2..4, 5 and 6..7. Once the link is equal again, the three pieces must become one run, not stay
// as touching equals.
TEST(CellStore, SingleCellWriteSplitsARunAndWritingItBackMergesIt) {
    CellStore store = storeOf(2, 10);
    store.write(1, 2, 7, Mark::Up, 4);
    store.writeCell(1, 5, {Mark::Up, NoLink});
    EXPECT_EQ(
        runsOf(store, 1),
        (std::vector<CellRun>{{2, 4, 4, Mark::Up}, {5, 5, NoLink, Mark::Up}, {6, 7, 4, Mark::Up}}));
    EXPECT_EQ(store.cell(1, 4), (Cell{Mark::Up, 4}));
    EXPECT_EQ(store.cell(1, 5), (Cell{Mark::Up, NoLink}));
    // Row 8 lies just past the run's last row, which is inclusive.
    EXPECT_EQ(store.cell(1, 8), Cell{});

    store.writeCell(1, 5, {Mark::Up, 4});
    EXPECT_EQ(runsOf(store, 1), (std::vector<CellRun>{{2, 7, 4, Mark::Up}}));
}

TEST(CellStore, WritesMergeWithTouchingEqualNeighboursOnly) {
    CellStore store = storeOf(1, 20);
    store.write(0, 0, 2, Mark::Down, 1);
    store.write(0, 6, 8, Mark::Down, 1);
    store.write(0, 3, 5, Mark::Down, 1); // fills the gap: one run
    EXPECT_EQ(runsOf(store, 0), (std::vector<CellRun>{{0, 8, 1, Mark::Down}}));
    store.write(0, 9, 9, Mark::Down, 2);   // touches, other link
    // Row 10 stays empty between the two runs with link 2, so they remain apart although their
    // content is equal.
    store.write(0, 11, 12, Mark::Down, 2); // same link, does not touch
    EXPECT_EQ(runsOf(store, 0),
              (std::vector<CellRun>{
                  {0, 8, 1, Mark::Down}, {9, 9, 2, Mark::Down}, {11, 12, 2, Mark::Down}}));
}

TEST(CellStore, WriteOverSeveralRunsTrimsTheEndsAndDropsTheRest) {
    CellStore store = storeOf(1, 20);
    store.write(0, 0, 1, Mark::Up, 1);
    store.write(0, 3, 4, Mark::Up, 2);
    store.write(0, 6, 7, Mark::Up, 3);
    // Rows 1..6 take the last row of the first run, the whole second run and the first row of the
    // third. Rows 0 and 7 survive with their old links.
    store.write(0, 1, 6, Mark::Down, 9);
    EXPECT_EQ(
        runsOf(store, 0),
        (std::vector<CellRun>{{0, 0, 1, Mark::Up}, {1, 6, 9, Mark::Down}, {7, 7, 3, Mark::Up}}));

    // Writing neither mark nor link removes cells, and here the range covers the three runs
    // exactly, so nothing may remain, not even an empty run.
    store.write(0, 0, 7, Mark::None, NoLink); // erases
    EXPECT_TRUE(store.runs(0).empty());
}

// One run becomes two when its middle goes, and both ends keep the link of the original.
TEST(CellStore, EraseInTheMiddleLeavesBothEnds) {
    CellStore store = storeOf(1, 20);
    store.write(0, 2, 9, Mark::Up, 1);
    store.write(0, 4, 6, Mark::None, NoLink);
    EXPECT_EQ(runsOf(store, 0), (std::vector<CellRun>{{2, 3, 1, Mark::Up}, {7, 9, 1, Mark::Up}}));
    EXPECT_EQ(store.cell(0, 5), Cell{});
}

TEST(CellStore, WritingAnEarlierColumnKeepsTheLaterOnes) {
    CellStore store = storeOf(4, 10);
    store.write(0, 0, 9, Mark::Up, 0);
    store.write(3, 1, 2, Mark::Down, 3); // column 3 before 1 and 2 held anything
    store.write(2, 4, 4, Mark::Up, 2);
    // Column 0 grows from one run to three while columns 2 and 3 already hold theirs, so each
    // later column must still find its own runs afterwards.
    store.writeCell(0, 5, {Mark::Down, 7}); // splits column 0 into three
    store.write(1, 0, 0, Mark::Up, 1);
    EXPECT_EQ(
        runsOf(store, 0),
        (std::vector<CellRun>{{0, 4, 0, Mark::Up}, {5, 5, 7, Mark::Down}, {6, 9, 0, Mark::Up}}));
    EXPECT_EQ(runsOf(store, 1), (std::vector<CellRun>{{0, 0, 1, Mark::Up}}));
    EXPECT_EQ(runsOf(store, 2), (std::vector<CellRun>{{4, 4, 2, Mark::Up}}));
    EXPECT_EQ(runsOf(store, 3), (std::vector<CellRun>{{1, 2, 3, Mark::Down}}));
    // Three runs in column 0 and one in each of the other three columns.
    EXPECT_EQ(store.runCount(), 6u);
}

// A whole column appended in one step holds what writing its runs one by one gives: on the last,
// empty column at once, and anywhere else (a column before others, runs that touch with equal
// content, a run beyond the grid) by the writes themselves, with their errors.
TEST(CellStore, AppendedColumnEqualsItsRunsWritten) {
    const std::vector<std::vector<CellRun>> columns = {
        {{0, 2, 1, Mark::Up}, {3, 3, NoLink, Mark::Up}, {4, 6, 2, Mark::Up}},
        {{1, 1, 3, Mark::Down}, {2, 4, 3, Mark::Down}}, // touching, equal: one run once written
        {{5, 9, 4, Mark::Down}},
    };
    for (const std::int32_t col : {0, 1, 2}) {
        for (const std::vector<CellRun>& runs : columns) {
            CellStore appended;
            CellStore written;
            // Both stores get the same size and the same earlier content, so a difference can come
            // only from the way the column is added.
            for (CellStore* store : {&appended, &written}) {
                store->SetRowCount(10);
                store->SetColCount(3);
                if (col == 0)
                    store->write(2, 0, 0, Mark::Up, 9); // a later column holds runs already
            }
            appended.appendColumn(col, runs);
            for (const CellRun& run : runs)
                written.write(col, run.firstRow, run.lastRow, run.mark, run.link);
            // Columns other than the one added are compared too: with col 0, the run already in
            // column 2 must come through unchanged.
            for (std::int32_t c = 0; c < 3; ++c)
                EXPECT_EQ(runsOf(appended, c), runsOf(written, c)) << col << ", column " << c;
        }
    }
    // In a fresh store column 4 is the last one, but row 5 is one past the last row, so the run is
    // refused for its rows.
    CellStore store;
    EXPECT_THROW(store.appendColumn(4, std::vector<CellRun>{{3, 5, 1, Mark::Up}}), ERangeError);
}

TEST(CellStore, RunsFromStartsAtTheRunHoldingTheRowOrTheNextBelow) {
    CellStore store = storeOf(1, 30);
    store.write(0, 2, 4, Mark::Up, 1);
    store.write(0, 10, 12, Mark::Up, 2);
    store.write(0, 20, 20, Mark::Up, 3);
    EXPECT_EQ(store.runsFrom(0, 0).size(), 3u);
    EXPECT_EQ(store.runsFrom(0, 4).front().link, 1);
    // Row 5 lies in the gap between 2..4 and 10..12, so the result begins with the next run, the
    // one with link 2.
    EXPECT_EQ(store.runsFrom(0, 5).front().link, 2);
    EXPECT_EQ(store.runsFrom(0, 20).size(), 1u);
    EXPECT_TRUE(store.runsFrom(0, 21).empty());
    // A column beyond the store's single one gives an empty result here, whereas a write there
    // throws.
    EXPECT_TRUE(store.runsFrom(3, 0).empty());
}

TEST(CellStore, ClearLinksKeepsMarksAndMergesWhatNowMatches) {
    CellStore store = storeOf(2, 20);
    store.write(0, 0, 2, Mark::Up, 1);
    store.write(0, 3, 3, Mark::Up, NoLink);
    store.write(0, 4, 6, Mark::Up, 2);
    store.write(0, 7, 8, Mark::Down, 3);
    store.write(0, 9, 9, Mark::None, 4); // a link without a mark: nothing is left of it
    store.write(1, 5, 5, Mark::Down, 5);
    store.clearLinks();
    EXPECT_EQ(runsOf(store, 0),
              (std::vector<CellRun>{{0, 6, NoLink, Mark::Up}, {7, 8, NoLink, Mark::Down}}));
    EXPECT_EQ(runsOf(store, 1), (std::vector<CellRun>{{5, 5, NoLink, Mark::Down}}));
}

TEST(CellStore, ShrinkingDropsCellsOutside) {
    CellStore store = storeOf(3, 20);
    store.write(0, 2, 15, Mark::Up, 1);
    store.write(1, 12, 14, Mark::Down, 2);
    store.write(2, 0, 0, Mark::Up, 3);
    // The last row is now 9: the run 2..15 is cut to 2..9, and 12..14 lies wholly outside and
    // goes.
    store.SetRowCount(10);
    EXPECT_EQ(runsOf(store, 0), (std::vector<CellRun>{{2, 9, 1, Mark::Up}}));
    EXPECT_TRUE(store.runs(1).empty());
    EXPECT_EQ(runsOf(store, 2), (std::vector<CellRun>{{0, 0, 3, Mark::Up}}));

    store.SetColCount(1);
    store.SetColCount(3); // growing again brings nothing back
    store.SetRowCount(20);
    EXPECT_TRUE(store.runs(2).empty());
    EXPECT_EQ(store.cell(0, 12), Cell{});
    // Only the cut run 2..9 of column 0 is left, so the dropped cells are gone from the count as
    // well as from view.
    EXPECT_EQ(store.runCount(), 1u);
}

TEST(CellStore, MovingRowsShiftsEveryCellAndDropsWhatFallsOutside) {
    // Builds a new store for each call, so the shifts don't add up. A cell at row r ends at r +
    // shift and is kept only if that lies in 0..rowCount - 1.
    const auto moved = [](std::int64_t shift, std::int32_t rowCount) {
        CellStore store = storeOf(3, 10);
        store.write(0, 0, 3, Mark::Up, 1);
        store.write(0, 4, 4, Mark::Up, NoLink);
        store.write(1, 5, 9, Mark::Down, 2);
        store.write(2, 9, 9, Mark::Up, 3);
        store.moveRows(shift, rowCount);
        EXPECT_EQ(store.RowCount(), rowCount);
        return std::vector<std::vector<CellRun>>{runsOf(store, 0), runsOf(store, 1),
                                                 runsOf(store, 2)};
    };
    using Runs = std::vector<std::vector<CellRun>>;
    // Rows added at the top move the cells down, and the grid grows by as many.
    EXPECT_EQ(moved(3, 13), (Runs{{{3, 6, 1, Mark::Up}, {7, 7, NoLink, Mark::Up}},
                                  {{8, 12, 2, Mark::Down}},
                                  {{12, 12, 3, Mark::Up}}}));
    // Rows added at the bottom move nothing.
    EXPECT_EQ(moved(0, 12), (Runs{{{0, 3, 1, Mark::Up}, {4, 4, NoLink, Mark::Up}},
                                  {{5, 9, 2, Mark::Down}},
                                  {{9, 9, 3, Mark::Up}}}));
    // A move up cuts the top, one down beyond the last row the bottom.
    EXPECT_EQ(moved(-2, 10), (Runs{{{0, 1, 1, Mark::Up}, {2, 2, NoLink, Mark::Up}},
                                   {{3, 7, 2, Mark::Down}},
                                   {{7, 7, 3, Mark::Up}}}));
    // The run 5..9 moves to 7..11 and is cut to 7..9; the single cell at row 9 lands on 11 and
    // leaves its column empty.
    EXPECT_EQ(moved(2, 10),
              (Runs{{{2, 5, 1, Mark::Up}, {6, 6, NoLink, Mark::Up}}, {{7, 9, 2, Mark::Down}}, {}}));
    CellStore store;
    // A move must leave at least one row, the same limit that SetRowCount keeps.
    EXPECT_THROW(store.moveRows(1, 0), ERangeError);
}

TEST(CellStore, OutOfRangeWritesAndCountsAreRefused) {
    CellStore store = storeOf(2, 10);
    // In turn: a column one past the last, a negative row, a last row one past the end, and a
    // range whose first row comes after its last.
    EXPECT_THROW(store.write(2, 0, 0, Mark::Up, 0), ERangeError);
    EXPECT_THROW(store.write(0, -1, 0, Mark::Up, 0), ERangeError);
    EXPECT_THROW(store.write(0, 5, 10, Mark::Up, 0), ERangeError);
    EXPECT_THROW(store.write(0, 6, 5, Mark::Up, 0), ERangeError);
    EXPECT_THROW(store.SetRowCount(0), ERangeError);
    EXPECT_THROW(store.SetColCount(-1), ERangeError);
    // A refused call must change nothing: no run is stored and the column count is still 2.
    EXPECT_EQ(store.runCount(), 0u);
    EXPECT_EQ(store.ColCount(), 2);
}

TEST(CellStore, RowsNearTheTopOfTheIntegerRange) {
    // The last row is INT32_MAX - 1, so the row after it is INT32_MAX, the largest value a 32-bit
    // row can hold. Splitting and merging at the end of a run must not step beyond that.
    CellStore store = storeOf(1, INT32_MAX);
    store.write(0, 0, INT32_MAX - 1, Mark::Up, 1);
    store.writeCell(0, INT32_MAX - 1, {Mark::Up, 2});
    EXPECT_EQ(runsOf(store, 0),
              (std::vector<CellRun>{{0, INT32_MAX - 2, 1, Mark::Up},
                                    {INT32_MAX - 1, INT32_MAX - 1, 2, Mark::Up}}));
    EXPECT_EQ(store.cell(0, INT32_MAX - 1), (Cell{Mark::Up, 2}));
}

// Random writes against a plain cell-by-cell model: every cell reads back as the model holds it,
// and the runs stay sorted and maximal.
TEST(CellStore, RandomWritesAgreeWithACellModel) {
    constexpr std::int32_t Cols = 4;
    constexpr std::int32_t Rows = 40;
    CellStore store = storeOf(Cols, Rows);
    std::vector<std::vector<Cell>> model(Cols, std::vector<Cell>(Rows));
    // The fixed seed makes a failure repeatable with the same standard library.
    std::mt19937 random(12345);
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    for (int write = 0; write < 4000; ++write) {
        const std::int32_t col = pick(0, Cols - 1);
        const std::int32_t first = pick(0, Rows - 1);
        // Clips the range to the grid so that no write is refused: from row 35 with 8 more, 43
        // becomes 39.
        const std::int32_t last = std::min(Rows - 1, first + pick(0, 8));
        // About one write in six erases. The others draw from two marks and four links, few enough
        // that equal neighbours meet often and merging is well exercised.
        const Cell value = pick(0, 5) == 0 ? Cell{} : Cell{Mark(pick(1, 2)), pick(-1, 2)};
        store.write(col, first, last, value.mark, value.link);
        for (std::int32_t row = first; row <= last; ++row)
            model[col][row] = value;

        // Checks all columns after each write, not just the written one, so damage to a
        // neighbouring column shows at the write that caused it.
        for (std::int32_t c = 0; c < Cols; ++c) {
            for (std::int32_t row = 0; row < Rows; ++row)
                ASSERT_EQ(store.cell(c, row), model[c][row])
                    << "write " << write << " col " << c << " row " << row;
            // The cell comparison can't see how cells are divided into runs, so the form of the
            // run list is checked separately.
            const auto runs = store.runs(c);
            for (std::size_t i = 0; i < runs.size(); ++i) {
                ASSERT_LE(runs[i].firstRow, runs[i].lastRow);
                ASSERT_FALSE(runs[i].mark == Mark::None && runs[i].link == NoLink);
                if (i > 0) {
                    ASSERT_LT(runs[i - 1].lastRow, runs[i].firstRow);
                    // Runs with equal content are allowed when a gap lies between them; only
                    // touching ones should have been joined.
                    const bool touching = runs[i - 1].lastRow + 1 == runs[i].firstRow;
                    ASSERT_FALSE(touching && runs[i - 1].mark == runs[i].mark &&
                                 runs[i - 1].link == runs[i].link)
                        << "runs not maximal after write " << write;
                }
            }
        }
    }
}
