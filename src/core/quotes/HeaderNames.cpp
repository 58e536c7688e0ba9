// The header names of the languages known, and the normalising that makes names comparable.
#include "HeaderNames.h"

#include "LowerCase.h"
#include "TextEncoding.h"

#include <map>
#include <string>

namespace borvel {

namespace {

// A header name made comparable: lower case, the marks dropped, one blank between words.
std::string normalName(std::string_view name) {
    std::string out;
    // The index has no step of its own in the loop head: nextCodePoint moves it past the bytes it
    // has read, so it must be called on every pass.
    for (std::size_t i = 0; i < name.size();) {
        // Whole code points are compared, not bytes, because the no-break space and the letters of
        // most tables below take several bytes in UTF-8. Lower case comes first, since the known
        // names are written in it.
        const char32_t code = lowerCase(nextCodePoint(name, i));
        // These marks vanish without leaving a blank: "<DATE>" becomes "date", "Vol." becomes
        // "vol" and "Adj Close**" becomes "adj close". A slash is not among them, which is why
        // "date/time" and "close/last" stand in the table with theirs.
        if (code == '<' || code == '>' || code == '"' || code == '\'' || code == '.' ||
            code == '(' || code == ')' || code == '[' || code == ']' || code == '*' || code == '#')
            continue;
        // Underscore, hyphen, tab and no-break space (0xA0) all count as a blank, so "Trade_Date"
        // and "trade-date" both meet the key "trade date".
        if (code == '_' || code == '-' || code == ' ' || code == '\t' || code == 0xA0) {
            // A blank is added only after a word, so none leads the name and a run of them shrinks
            // to one: "Open - Price" becomes "open price".
            if (!out.empty() && out.back() != ' ')
                out += ' ';
            continue;
        }
        appendUtf8(out, code);
    }
    // A name that ended in a separator, or in a separator and dropped marks such as "Close *",
    // still carries one blank, which would keep it from matching its key.
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    // A name made only of marks and blanks comes out empty. No key is empty, so such a column
    // counts as unknown.
    return out;
}

// What a known name says: its column's role, and whether its language writes a decimal comma.
struct KnownName {
    // The role and the comma are used apart: roleOf reads the first, headerImpliesDecimalComma the
    // second.
    ColumnRole role;
    // One vote among the header's names, not a verdict on the file: a single word may be shared by
    // languages that write numbers differently.
    bool decimalComma;
};
// These two names only make the rows below readable: Comma votes for the decimal comma, Point
// against it.
constexpr bool Comma = true;
constexpr bool Point = false;

// The names, in normal form, as web portals, brokers' terminals and spreadsheets write them in
// their historical data. A name two languages share stands once, under the first. The portals
// put the close ("last", "price") second: columns go by these names, not by place.
const KnownName* knownName(std::string_view name) {
    // Built once, at the first call, and never changed, so pointers into it stay valid until the
    // program ends. A key must be exactly what normalName returns: one with a capital, a dot or a
    // hyphen would never be found. Accents are not folded, which is why "máxima" and "maxima" each
    // have a row. Before adding a word, look for it under the other languages, since a key can
    // hold only one role and one vote.
    static const std::map<std::string, KnownName, std::less<>> KnownNames = {
        // English
        {"date", {ColumnRole::Date, Point}},
        {"day", {ColumnRole::Date, Point}},
        {"trade date", {ColumnRole::Date, Point}},
        {"time", {ColumnRole::Time, Point}},
        {"timestamp", {ColumnRole::DateTime, Point}},
        {"datetime", {ColumnRole::DateTime, Point}},
        {"date time", {ColumnRole::DateTime, Point}},
        {"date/time", {ColumnRole::DateTime, Point}},
        {"open", {ColumnRole::Open, Point}},
        {"opening", {ColumnRole::Open, Point}},
        {"open price", {ColumnRole::Open, Point}},
        {"high", {ColumnRole::High, Point}},
        {"high price", {ColumnRole::High, Point}},
        {"max", {ColumnRole::High, Point}},
        {"low", {ColumnRole::Low, Point}},
        {"low price", {ColumnRole::Low, Point}},
        {"min", {ColumnRole::Low, Point}},
        {"close", {ColumnRole::Close, Point}},
        {"closing", {ColumnRole::Close, Point}},
        {"close price", {ColumnRole::Close, Point}},
        {"close/last", {ColumnRole::Close, Point}},
        {"last", {ColumnRole::Close, Point}},
        {"price", {ColumnRole::Close, Point}},
        {"adj close", {ColumnRole::AdjClose, Point}},
        {"adjclose", {ColumnRole::AdjClose, Point}},
        {"adjusted close", {ColumnRole::AdjClose, Point}},
        {"adj", {ColumnRole::AdjClose, Point}},
        {"volume", {ColumnRole::Volume, Point}},
        {"vol", {ColumnRole::Volume, Point}},
        {"real volume", {ColumnRole::Volume, Point}},
        {"tickvol", {ColumnRole::TickVolume, Point}},
        {"tick volume", {ColumnRole::TickVolume, Point}},
        {"tickvolume", {ColumnRole::TickVolume, Point}},
        // German
        {"datum", {ColumnRole::Date, Comma}},
        {"tag", {ColumnRole::Date, Comma}},
        {"zeit", {ColumnRole::Time, Comma}},
        {"uhrzeit", {ColumnRole::Time, Comma}},
        {"eröffnung", {ColumnRole::Open, Comma}},
        {"eroeffnung", {ColumnRole::Open, Comma}},
        {"erster", {ColumnRole::Open, Comma}},
        {"hoch", {ColumnRole::High, Comma}},
        {"höchst", {ColumnRole::High, Comma}},
        {"hoechst", {ColumnRole::High, Comma}},
        {"tief", {ColumnRole::Low, Comma}},
        {"tiefst", {ColumnRole::Low, Comma}},
        {"schluss", {ColumnRole::Close, Comma}},
        {"schlusskurs", {ColumnRole::Close, Comma}},
        {"letzter", {ColumnRole::Close, Comma}},
        {"kurs", {ColumnRole::Close, Comma}},
        {"volumen", {ColumnRole::Volume, Comma}},
        {"umsatz", {ColumnRole::Volume, Comma}},
        // Portuguese
        {"data", {ColumnRole::Date, Comma}},
        {"hora", {ColumnRole::Time, Comma}},
        {"abertura", {ColumnRole::Open, Comma}},
        {"máxima", {ColumnRole::High, Comma}},
        {"maxima", {ColumnRole::High, Comma}},
        {"mínima", {ColumnRole::Low, Comma}},
        {"minima", {ColumnRole::Low, Comma}},
        {"último", {ColumnRole::Close, Comma}},
        {"fechamento", {ColumnRole::Close, Comma}},
        {"fecho", {ColumnRole::Close, Comma}},
        {"preço", {ColumnRole::Close, Comma}},
        // Spanish
        {"fecha", {ColumnRole::Date, Comma}},
        {"apertura", {ColumnRole::Open, Comma}},
        {"máximo", {ColumnRole::High, Comma}},
        {"maximo", {ColumnRole::High, Comma}},
        {"mínimo", {ColumnRole::Low, Comma}},
        {"minimo", {ColumnRole::Low, Comma}},
        {"cierre", {ColumnRole::Close, Comma}},
        {"precio", {ColumnRole::Close, Comma}},
        // Turkish
        {"tarih", {ColumnRole::Date, Comma}},
        {"saat", {ColumnRole::Time, Comma}},
        {"açılış", {ColumnRole::Open, Comma}},
        {"acilis", {ColumnRole::Open, Comma}},
        {"yüksek", {ColumnRole::High, Comma}},
        {"yuksek", {ColumnRole::High, Comma}},
        {"düşük", {ColumnRole::Low, Comma}},
        {"dusuk", {ColumnRole::Low, Comma}},
        {"şimdi", {ColumnRole::Close, Comma}},
        {"simdi", {ColumnRole::Close, Comma}},
        {"son", {ColumnRole::Close, Comma}},
        {"kapanış", {ColumnRole::Close, Comma}},
        {"kapanis", {ColumnRole::Close, Comma}},
        {"hacim", {ColumnRole::Volume, Comma}},
        {"hac", {ColumnRole::Volume, Comma}},
        // Russian
        {"дата", {ColumnRole::Date, Comma}},
        {"время", {ColumnRole::Time, Comma}},
        {"откр", {ColumnRole::Open, Comma}},
        {"открытие", {ColumnRole::Open, Comma}},
        {"макс", {ColumnRole::High, Comma}},
        {"максимум", {ColumnRole::High, Comma}},
        {"мин", {ColumnRole::Low, Comma}},
        {"минимум", {ColumnRole::Low, Comma}},
        {"цена", {ColumnRole::Close, Comma}},
        {"закр", {ColumnRole::Close, Comma}},
        {"закрытие", {ColumnRole::Close, Comma}},
        {"объём", {ColumnRole::Volume, Comma}},
        {"объем", {ColumnRole::Volume, Comma}},
        // Chinese
        {"日期", {ColumnRole::Date, Point}},
        {"时间", {ColumnRole::Time, Point}},
        {"开盘", {ColumnRole::Open, Point}},
        {"开盘价", {ColumnRole::Open, Point}},
        {"開盤", {ColumnRole::Open, Point}},
        {"開盤價", {ColumnRole::Open, Point}},
        {"高", {ColumnRole::High, Point}},
        {"最高", {ColumnRole::High, Point}},
        {"最高价", {ColumnRole::High, Point}},
        {"最高價", {ColumnRole::High, Point}},
        {"低", {ColumnRole::Low, Point}},
        {"最低", {ColumnRole::Low, Point}},
        {"最低价", {ColumnRole::Low, Point}},
        {"最低價", {ColumnRole::Low, Point}},
        {"收盘", {ColumnRole::Close, Point}},
        {"收盘价", {ColumnRole::Close, Point}},
        {"收盤", {ColumnRole::Close, Point}},
        {"收盤價", {ColumnRole::Close, Point}},
        {"终值", {ColumnRole::Close, Point}},
        {"交易量", {ColumnRole::Volume, Point}},
        {"成交量", {ColumnRole::Volume, Point}},
        // Japanese
        {"日付", {ColumnRole::Date, Point}},
        {"日付け", {ColumnRole::Date, Point}},
        {"時間", {ColumnRole::Time, Point}},
        {"時刻", {ColumnRole::Time, Point}},
        {"始値", {ColumnRole::Open, Point}},
        {"高値", {ColumnRole::High, Point}},
        {"安値", {ColumnRole::Low, Point}},
        {"終値", {ColumnRole::Close, Point}},
        {"出来高", {ColumnRole::Volume, Point}},
        // French
        {"heure", {ColumnRole::Time, Comma}},
        {"ouverture", {ColumnRole::Open, Comma}},
        {"ouv", {ColumnRole::Open, Comma}},
        {"plus haut", {ColumnRole::High, Comma}},
        {"haut", {ColumnRole::High, Comma}},
        {"plus bas", {ColumnRole::Low, Comma}},
        {"bas", {ColumnRole::Low, Comma}},
        {"dernier", {ColumnRole::Close, Comma}},
        {"clôture", {ColumnRole::Close, Comma}},
        {"cloture", {ColumnRole::Close, Comma}},
        // Italian
        {"ora", {ColumnRole::Time, Comma}},
        {"massimo", {ColumnRole::High, Comma}},
        {"ultimo", {ColumnRole::Close, Comma}},
        {"chiusura", {ColumnRole::Close, Comma}},
        {"prezzo", {ColumnRole::Close, Comma}},
        // Dutch
        {"tijd", {ColumnRole::Time, Comma}},
        {"openen", {ColumnRole::Open, Comma}},
        {"openingskoers", {ColumnRole::Open, Comma}},
        {"hoog", {ColumnRole::High, Comma}},
        {"laag", {ColumnRole::Low, Comma}},
        {"laatste", {ColumnRole::Close, Comma}},
        {"slot", {ColumnRole::Close, Comma}},
        {"slotkoers", {ColumnRole::Close, Comma}},
        // Polish
        {"czas", {ColumnRole::Time, Comma}},
        {"otwarcie", {ColumnRole::Open, Comma}},
        {"najwyższy", {ColumnRole::High, Comma}},
        {"najwyzszy", {ColumnRole::High, Comma}},
        {"maks", {ColumnRole::High, Comma}},
        {"najniższy", {ColumnRole::Low, Comma}},
        {"najnizszy", {ColumnRole::Low, Comma}},
        {"ostatnio", {ColumnRole::Close, Comma}},
        {"zamknięcie", {ColumnRole::Close, Comma}},
        {"zamkniecie", {ColumnRole::Close, Comma}},
        {"cena", {ColumnRole::Close, Comma}},
        {"wolumen", {ColumnRole::Volume, Comma}},
        {"wol", {ColumnRole::Volume, Comma}},
    };
    // The name is normalised here, so callers pass header cells as they stand in the file. The
    // match is on the whole name: "open price" is known because it has its own row, not because it
    // begins with "open".
    const auto found = KnownNames.find(normalName(name));
    // Null means that the name is unknown, and both callers test for it. Otherwise the pointer
    // leads into the static table and needs no release.
    return found == KnownNames.end() ? nullptr : &found->second;
}

} // namespace

// Looks at one name alone, so two columns of a header may get the same role, as "Last" and "Price"
// both give Close; choosing between them is left to the caller.
ColumnRole roleOf(std::string_view name) {
    const KnownName* known = knownName(name);
    // An unknown name is no error: its column is simply Other.
    return known == nullptr ? ColumnRole::Other : known->role;
}

// Lets the known names of a header vote on how its language writes decimals. "Datum, Erster, Hoch,
// Tief, Schlusskurs, Volumen" gives 6 and so a comma; "Date, Open, High, Low, Close" gives -5 and
// so none. The numbers themselves are not looked at.
bool headerImpliesDecimalComma(const std::vector<std::string>& names) {
    int votes = 0;
    for (const std::string& name : names) {
        // Unknown names do not vote, so extra columns leave the result as it is.
        if (const KnownName* known = knownName(name))
            votes += known->decimalComma ? 1 : -1;
    }
    // A majority is needed because some words are shared: "Data, Abertura, Máxima, Mínima,
    // Fechamento, Volume" has five votes for the comma and one against, as "volume" stands under
    // English, and the sum of 4 still says comma. A tie, an empty header or one without known
    // names gives false.
    return votes > 0;
}

} // namespace borvel
