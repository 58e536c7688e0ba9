#pragma once
// The column records of a chart as CSV (RFC 4180): a header line, then one line per column; and
// the chart's volume at price, one line per row.

#include "CellStore.h"
#include "PriceScale.h"
#include "TFList.h"
#include "VolumeAtPrice.h"

#include <ostream>
#include <string>
#include <string_view>

namespace borvel {

// The header line's field names, in the order of the fields of every line.
inline constexpr std::string_view ColumnCsvHeader =
    "index,direction,first_stamp,last_stamp,open,high,low,close,volume,top_level,bottom_level,"
    "marks";

// The CSV text of the chart's columns: record c of columns describes column c of grid, whose
// rows scale maps to price levels. Lines end in CR LF; numbers use the point as decimal
// separator and no grouping, in their shortest form that reads back to the same double (a price
// level of uniform boxes rounded first to the decimals of the lowest close and the box, which
// its binary sum outgrows); a field that holds a comma, a quote, CR or LF is quoted, its quotes
// doubled. The direction is "UP" or
// "DOWN"; the last stamp is the record's TrendEnd without that suffix. The top and bottom level
// are the price levels of the column's highest and lowest marked row, empty for a column
// without marks, and marks counts the marked cells.
std::string columnCsv(const ColumnList& columns, const CellStore& grid, const PriceScale& scale);
// The same text written to out, its lines formatted on up to `threads` threads.
void writeColumnCsv(std::ostream& out, const ColumnList& columns, const CellStore& grid,
                    const PriceScale& scale, unsigned threads);

// The header line of the volume at price.
inline constexpr std::string_view VolumeCsvHeader = "row,level,volume";

// The CSV text of the volume at price of every row of a grid of rowCount rows, row 0 (the top)
// first, as columnCsv writes its lines and numbers: the row, its price level on scale (the foot
// of its box) and the volume of the quotes that fell in it, 0 for none.
std::string volumeCsv(const VolumeAtPrice& volumes, std::int32_t rowCount, const PriceScale& scale);
// The same text written to out, its lines formatted on up to `threads` threads.
void writeVolumeCsv(std::ostream& out, const VolumeAtPrice& volumes, std::int32_t rowCount,
                    const PriceScale& scale, unsigned threads);

} // namespace borvel
