// Header names in the languages of the big portals' historical data map the columns by name,
// whatever their order: the portals put the close second.

#include "QuoteLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace borvel;

namespace {

// The value a column of the role holds on the test's one line.
struct Column {
    // Written into the header as it stands. It must hold no comma, as the text is joined with
    // commas and without quotes.
    const char* name;
    // Text rather than a number, since the date and the percentage go into the line in the same
    // way.
    const char* value;
};

} // namespace

// Shows that a column gets its role from its name, not its place. Read by position as open, high,
// low and close, the second column would put 10.5 into the open, where 10 is expected.
TEST(HeaderNames, EveryLanguageMapsItsColumnsByName) {
    struct Case {
        const char* language;
        // In the order of the file, with the close second. The change column is left out for
        // German and for the capitals, so the loader has to do with and without it.
        std::vector<Column> columns;
    };
    // Date 2024-01-02, open 10, high 11, low 9, close 10.5, volume 7; "-0.5%" is a change.
    const std::vector<Case> cases = {
        {"English",
         {{"Date", "2024-01-02"},
          {"Price", "10.5"},
          {"Open", "10"},
          {"High", "11"},
          {"Low", "9"},
          {"Vol.", "7"},
          {"Change %", "-0.5%"}}},
        {"German",
         {{"Datum", "2024-01-02"},
          {"Schlusskurs", "10.5"},
          {"Eröffnung", "10"},
          {"Hoch", "11"},
          {"Tief", "9"},
          {"Umsatz", "7"}}},
        {"Portuguese",
         {{"Data", "2024-01-02"},
          {"Último", "10.5"},
          {"Abertura", "10"},
          {"Máxima", "11"},
          {"Mínima", "9"},
          {"Vol.", "7"},
          {"Var%", "-0.5%"}}},
        {"Spanish",
         {{"Fecha", "2024-01-02"},
          {"Último", "10.5"},
          {"Apertura", "10"},
          {"Máximo", "11"},
          {"Mínimo", "9"},
          {"Vol.", "7"},
          {"% var.", "-0.5%"}}},
        {"French",
         {{"Date", "2024-01-02"},
          {"Dernier", "10.5"},
          {"Ouv.", "10"},
          {"Plus Haut", "11"},
          {"Plus Bas", "9"},
          {"Vol.", "7"},
          {"Variation %", "-0.5%"}}},
        {"Italian",
         {{"Data", "2024-01-02"},
          {"Ultimo", "10.5"},
          {"Apertura", "10"},
          {"Massimo", "11"},
          {"Minimo", "9"},
          {"Vol.", "7"},
          {"Var. %", "-0.5%"}}},
        {"Dutch",
         {{"Datum", "2024-01-02"},
          {"Laatste", "10.5"},
          {"Openen", "10"},
          {"Hoog", "11"},
          {"Laag", "9"},
          {"Vol.", "7"},
          {"+/- %", "-0.5%"}}},
        {"Polish",
         {{"Data", "2024-01-02"},
          {"Ostatnio", "10.5"},
          {"Otwarcie", "10"},
          {"Najwyższy", "11"},
          {"Najniższy", "9"},
          {"Wol.", "7"},
          {"Zmiana%", "-0.5%"}}},
        {"Russian",
         {{"Дата", "2024-01-02"},
          {"Цена", "10.5"},
          {"Откр.", "10"},
          {"Макс.", "11"},
          {"Мин.", "9"},
          {"Объём", "7"},
          {"Изм. %", "-0.5%"}}},
        {"Turkish",
         {{"Tarih", "2024-01-02"},
          {"Şimdi", "10.5"},
          {"Açılış", "10"},
          {"Yüksek", "11"},
          {"Düşük", "9"},
          {"Hac.", "7"},
          {"Fark %", "-0.5%"}}},
        {"Chinese",
         {{"日期", "2024-01-02"},
          {"收盘", "10.5"},
          {"开盘", "10"},
          {"高", "11"},
          {"低", "9"},
          {"交易量", "7"},
          {"涨跌幅", "-0.5%"}}},
        {"Japanese",
         {{"日付け", "2024-01-02"},
          {"終値", "10.5"},
          {"始値", "10"},
          {"高値", "11"},
          {"安値", "9"},
          {"出来高", "7"},
          {"変化率 %", "-0.5%"}}},
        // Capitals of any script, angle brackets and underscores do not change a name.
        {"capitals",
         {{"<ДАТА>", "2024-01-02"},
          {"ÚLTIMO", "10.5"},
          {"OTWARCIE", "10"},
          {"NAJWYŻSZY", "11"},
          {"PLUS_BAS", "9"},
          {"ОБЪЁМ", "7"}}},
    };
    // Builds a text of two lines from the pairs, for English "Date,Price,Open,High,Low,Vol.,Change
    // %" over "2024-01-02,10.5,10,11,9,7,-0.5%".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        std::string header;
        std::string line;
        for (const Column& column : c.columns) {
            // The comma goes before a name, and only once something stands in the header, so there
            // is none at either end. The line below follows the same rule, which keeps names and
            // values in step.
            header += std::string(header.empty() ? "" : ",") + column.name;
            line += std::string(line.empty() ? "" : ",") + column.value;
        }
        TFList points;
        MemoryStream stream(header + "\n" + line + "\n");
        const LoadOutcome outcome = loadQuotes(points, stream, FormatSettings{'.', ""}, 1);
        // Checked first because GetPoint(0) needs a point. The warning shows why a header was not
        // understood.
        ASSERT_EQ(points.Count(), 1) << outcome.warning;
        const TFPoint& point = points.GetPoint(0);
        EXPECT_EQ(point.Stamp.view(), "20240102 000000");
        // The five numbers all differ, so two columns that change places fail at least one check,
        // and so does a -0.5 taken from the change column. They are exact in binary, 10.5
        // included, so comparing without a tolerance is right.
        EXPECT_EQ(point.Open, 10);
        EXPECT_EQ(point.High, 11);
        EXPECT_EQ(point.Low, 9);
        EXPECT_EQ(point.Close, 10.5);
        EXPECT_EQ(point.Volume, 7);
    }
}
