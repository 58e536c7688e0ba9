// borvel-print over files in other encodings: UTF-16 read from a pipe as from disk, and the
// characters of Windows-1252 shown as themselves in what it says of a file.

#include "PrintProcess.h"

#include <QFile>
#include <QString>

namespace {

class Encodings : public PrintTest {};

// The text in UTF-16 with its byte order mark.
QByteArray utf16(const QByteArray& utf8, bool littleEndian) {
    QByteArray bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (const QChar c : QString::fromUtf8(utf8)) {
        const char low = static_cast<char>(c.unicode() & 0xFF);
        const char high = static_cast<char>(c.unicode() >> 8);
        bytes += littleEndian ? QByteArray{1, low} + high : QByteArray{1, high} + low;
    }
    return bytes;
}

// The sample's quotes as a comma file with German names: more than a pipe holds at once.
QByteArray commaSample() {
    QFile sample(BORVEL_SAMPLE);
    EXPECT_TRUE(sample.open(QIODevice::ReadOnly));
    sample.readLine();
    return "Datum,Zeit,Er\xC3\xB6"
           "ffnung,Hoch,Tief,Schluss,Volumen\n" +
           sample.readAll().replace(';', ',');
}

} // namespace

// Standard input is read in blocks, each of which may end inside a two-byte character; the
// text is decoded as a whole, as the mapped file is.
TEST_F(Encodings, AUtf16FileThroughAPipeReadsAsTheFileFromDisk) {
    for (const bool littleEndian : {true, false}) {
        SCOPED_TRACE(littleEndian ? "UTF-16LE" : "UTF-16BE");
        const QByteArray bytes = utf16(commaSample(), littleEndian);
        ASSERT_GT(bytes.size(), 1 << 17);
        const QString path = write("utf16.csv", bytes);
        const Outcome disk = runPrint({path, "--box", "5", "--reversal", "15"});
        const Outcome pipe = runPrint({"-", "--box", "5", "--reversal", "15"}, {{}, bytes});
        ASSERT_EQ(disk.exitCode, 0) << disk.err.toStdString();
        EXPECT_TRUE(disk.out.contains(littleEndian ? "UTF-16LE with BOM" : "UTF-16BE with BOM"))
            << disk.out.left(400).toStdString();
        EXPECT_TRUE(disk.out.contains("Count point = 3000")) << disk.out.left(400).toStdString();
        EXPECT_EQ(pipe.exitCode, 0) << pipe.err.toStdString();
        EXPECT_EQ(pipe.err, disk.err);
        EXPECT_EQ(pipe.out, disk.out);
    }
}

// Bytes that are no UTF-8 make a file Windows-1252, where 0x80 is the euro sign: a message
// quotes it as that character, not as the escape of a stray byte.
TEST_F(Encodings, AWindows1252EuroSignShowsAsTheEuroSign) {
    const struct {
        const char* name;
        QByteArray file;
        QByteArray err;
    } cases[] = {
        {"a field that does not read",
         "Date,Close\n2024-01-02,10\n2024-01-03,1\x80"
         "1\n",
         "borvel-print: '1\xE2\x82\xAC"
         "1' is not a valid floating point value in line 3 "
         "(layout: comma-separated, header, decimal point, dates YYYY-MM-DD, no time, columns "
         "date=1 close=2, Windows-1252)\n"},
        {"the first line of a file without quotes", "Preis \x80\nfoo\n",
         "borvel-print: No quotes: no line has the seven fields "
         "date;time;open;high;low;close;volume, and no other layout was recognised (first line: "
         "\"Preis \xE2\x82\xAC\")\n"},
    };
    for (const auto& c : cases) {
        const Outcome run = runPrint({write("euro.csv", c.file)});
        EXPECT_EQ(run.err, c.err) << c.name;
    }
}
