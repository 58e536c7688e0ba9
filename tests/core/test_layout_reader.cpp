// The layout reader's calendar in every date form it reads, and the files that the seven-field
// reader keeps for itself though a layout header would fit them.

#include "ChartSession.h"
#include "Errors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace borvel;

namespace {

const FormatSettings PointLocale{'.', ""};

std::string format(const char* pattern, int a, int b, int c) {
    char text[32];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

struct WrittenDate {
    const char* name;
    std::string (*text)(int year, int month, int day);
};

const std::vector<WrittenDate> WrittenDates = {
    {"YYYYMMDD", [](int y, int m, int d) { return format("%04d%02d%02d", y, m, d); }},
    {"YYYY-MM-DD", [](int y, int m, int d) { return format("%04d-%02d-%02d", y, m, d); }},
    {"YYYY.MM.DD", [](int y, int m, int d) { return format("%04d.%02d.%02d", y, m, d); }},
    {"YYYY/MM/DD", [](int y, int m, int d) { return format("%04d/%02d/%02d", y, m, d); }},
    {"DD.MM.YYYY", [](int y, int m, int d) { return format("%02d.%02d.%04d", d, m, y); }},
    {"DD-MM-YYYY", [](int y, int m, int d) { return format("%02d-%02d-%04d", d, m, y); }},
    {"M/D/YYYY", [](int y, int m, int d) { return format("%d/%d/%04d", m, d, y); }},
    {"D/M/YYYY", [](int y, int m, int d) { return format("%d/%d/%04d", d, m, y); }},
};

} // namespace

// February has 29 days in the years divisible by 4, except the centuries that 400 does not
// divide: 2000 and 2024 have a 29th, 1900 has none. The three days of February before it, each
// above 12, decide the order of day and month in the slash forms.
TEST(LayoutReader, TheLeapDayIsADateInLeapYearsOnly) {
    const struct {
        int year;
        bool leap;
    } years[] = {{2000, true}, {1900, false}, {2024, true}};
    for (const WrittenDate& form : WrittenDates) {
        for (const auto& [year, leap] : years) {
            const std::string leapDay = form.text(year, 2, 29);
            SCOPED_TRACE(std::string(form.name) + " " + leapDay);
            std::string file = "Date,Close\n";
            for (int day = 20; day <= 22; ++day)
                file += form.text(year, 2, day) + "," + std::to_string(day) + "\n";
            file += leapDay + ",30\n";
            ChartSession session;
            if (leap) {
                openSession(session, MemoryStream(file), PointLocale);
                ASSERT_TRUE(session.loaded.layout);
                ASSERT_EQ(session.points.Count(), 4);
                EXPECT_EQ(session.points.GetPoint(3).Stamp.view(),
                          std::to_string(year) + "0229 000000");
                continue;
            }
            try {
                openSession(session, MemoryStream(file), PointLocale);
                ADD_FAILURE() << "the 29th of February " << year << " was read";
            } catch (const ELayoutError& error) {
                EXPECT_TRUE(
                    error.message().starts_with("'" + leapDay + "' is not a valid date in line 5 "))
                    << error.message();
                EXPECT_EQ(session.points.Count(), 3);
            }
        }
    }
}

// A header of angle-bracketed names over seven ";" fields is the seven-field file's own, whatever
// its last name: the tick volume there is the volume column.
TEST(LayoutReader, ASevenFieldFileWithATickVolumeHeaderStaysWithItsReader) {
    const std::string file = "<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<TICKVOL>\n"
                             "20240102;000000;1;2;0.5;10;7\n"
                             "20240103;000000;1;2;0.5;15;9\n";
    ChartSession session;
    openSession(session, MemoryStream(file), PointLocale);
    EXPECT_FALSE(session.loaded.layout);
    ASSERT_EQ(session.points.Count(), 2);
    EXPECT_EQ(session.points.GetPoint(1).Volume, 9.0);
    EXPECT_EQ(session.points.GetPoint(1).Stamp.view(), "20240103 000000");
}
