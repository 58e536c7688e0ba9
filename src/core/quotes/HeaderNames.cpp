// The header names of the languages known, and the normalising that makes names comparable.
#include "HeaderNames.h"

#include <map>
#include <string>

namespace borvel {

namespace {

// The code point of the UTF-8 sequence at text[i], advancing i past it; a byte that starts no
// valid sequence stands for itself.
char32_t nextCodePoint(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (length == 1 || i + length > text.size()) {
        ++i;
        return lead;
    }
    char32_t code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return lead;
        }
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    return code;
}

void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The small letter of a capital in ASCII, Latin-1, Latin Extended-A (the Polish and Turkish
// letters) and Cyrillic; other code points are their own.
char32_t lowerCase(char32_t code) {
    if ((code >= 'A' && code <= 'Z') || (code >= 0xC0 && code <= 0xDE && code != 0xD7))
        return code + 0x20;
    if (code == 0x130) // the Turkish capital I with a dot
        return 'i';
    // Latin Extended-A pairs each capital with the small letter after it: at even code points
    // in two runs, at odd ones in two others.
    const bool evenCapitals = (code >= 0x100 && code <= 0x137) || (code >= 0x14A && code <= 0x177);
    const bool oddCapitals = (code >= 0x139 && code <= 0x148) || (code >= 0x179 && code <= 0x17E);
    if ((evenCapitals && code % 2 == 0) || (oddCapitals && code % 2 == 1))
        return code + 1;
    if (code >= 0x400 && code <= 0x40F)
        return code + 0x50;
    if (code >= 0x410 && code <= 0x42F)
        return code + 0x20;
    return code;
}

// A header name made comparable: lower case, the marks dropped, one blank between words.
std::string normalName(std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size();) {
        const char32_t code = lowerCase(nextCodePoint(name, i));
        if (code == '<' || code == '>' || code == '"' || code == '\'' || code == '.' ||
            code == '(' || code == ')' || code == '[' || code == ']' || code == '*' || code == '#')
            continue;
        if (code == '_' || code == '-' || code == ' ' || code == '\t' || code == 0xA0) {
            if (!out.empty() && out.back() != ' ')
                out += ' ';
            continue;
        }
        appendUtf8(out, code);
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

} // namespace

ColumnRole roleOf(std::string_view name) {
    // The names, in normal form, as web portals, brokers' terminals and spreadsheets write them
    // in their historical data. A name two languages share stands once, under the first. The
    // portals put the close ("last", "price") second: columns go by these names, not by place.
    static const std::map<std::string, ColumnRole, std::less<>> Roles = {
        // English
        {"date", ColumnRole::Date},
        {"day", ColumnRole::Date},
        {"trade date", ColumnRole::Date},
        {"time", ColumnRole::Time},
        {"timestamp", ColumnRole::DateTime},
        {"datetime", ColumnRole::DateTime},
        {"date time", ColumnRole::DateTime},
        {"date/time", ColumnRole::DateTime},
        {"open", ColumnRole::Open},
        {"opening", ColumnRole::Open},
        {"open price", ColumnRole::Open},
        {"high", ColumnRole::High},
        {"high price", ColumnRole::High},
        {"max", ColumnRole::High},
        {"low", ColumnRole::Low},
        {"low price", ColumnRole::Low},
        {"min", ColumnRole::Low},
        {"close", ColumnRole::Close},
        {"closing", ColumnRole::Close},
        {"close price", ColumnRole::Close},
        {"close/last", ColumnRole::Close},
        {"last", ColumnRole::Close},
        {"price", ColumnRole::Close},
        {"adj close", ColumnRole::AdjClose},
        {"adjclose", ColumnRole::AdjClose},
        {"adjusted close", ColumnRole::AdjClose},
        {"adj", ColumnRole::AdjClose},
        {"volume", ColumnRole::Volume},
        {"vol", ColumnRole::Volume},
        {"real volume", ColumnRole::Volume},
        {"tickvol", ColumnRole::TickVolume},
        {"tick volume", ColumnRole::TickVolume},
        {"tickvolume", ColumnRole::TickVolume},
        // German
        {"datum", ColumnRole::Date},
        {"tag", ColumnRole::Date},
        {"zeit", ColumnRole::Time},
        {"uhrzeit", ColumnRole::Time},
        {"eröffnung", ColumnRole::Open},
        {"eroeffnung", ColumnRole::Open},
        {"erster", ColumnRole::Open},
        {"hoch", ColumnRole::High},
        {"höchst", ColumnRole::High},
        {"hoechst", ColumnRole::High},
        {"tief", ColumnRole::Low},
        {"tiefst", ColumnRole::Low},
        {"schluss", ColumnRole::Close},
        {"schlusskurs", ColumnRole::Close},
        {"letzter", ColumnRole::Close},
        {"kurs", ColumnRole::Close},
        {"volumen", ColumnRole::Volume},
        {"umsatz", ColumnRole::Volume},
        // Portuguese
        {"data", ColumnRole::Date},
        {"hora", ColumnRole::Time},
        {"abertura", ColumnRole::Open},
        {"máxima", ColumnRole::High},
        {"maxima", ColumnRole::High},
        {"mínima", ColumnRole::Low},
        {"minima", ColumnRole::Low},
        {"último", ColumnRole::Close},
        {"fechamento", ColumnRole::Close},
        {"fecho", ColumnRole::Close},
        {"preço", ColumnRole::Close},
        // Spanish
        {"fecha", ColumnRole::Date},
        {"apertura", ColumnRole::Open},
        {"máximo", ColumnRole::High},
        {"maximo", ColumnRole::High},
        {"mínimo", ColumnRole::Low},
        {"minimo", ColumnRole::Low},
        {"cierre", ColumnRole::Close},
        {"precio", ColumnRole::Close},
        // Turkish
        {"tarih", ColumnRole::Date},
        {"saat", ColumnRole::Time},
        {"açılış", ColumnRole::Open},
        {"acilis", ColumnRole::Open},
        {"yüksek", ColumnRole::High},
        {"yuksek", ColumnRole::High},
        {"düşük", ColumnRole::Low},
        {"dusuk", ColumnRole::Low},
        {"şimdi", ColumnRole::Close},
        {"simdi", ColumnRole::Close},
        {"son", ColumnRole::Close},
        {"kapanış", ColumnRole::Close},
        {"kapanis", ColumnRole::Close},
        {"hacim", ColumnRole::Volume},
        {"hac", ColumnRole::Volume},
        // Russian
        {"дата", ColumnRole::Date},
        {"время", ColumnRole::Time},
        {"откр", ColumnRole::Open},
        {"открытие", ColumnRole::Open},
        {"макс", ColumnRole::High},
        {"максимум", ColumnRole::High},
        {"мин", ColumnRole::Low},
        {"минимум", ColumnRole::Low},
        {"цена", ColumnRole::Close},
        {"закр", ColumnRole::Close},
        {"закрытие", ColumnRole::Close},
        {"объём", ColumnRole::Volume},
        {"объем", ColumnRole::Volume},
        // Chinese
        {"日期", ColumnRole::Date},
        {"时间", ColumnRole::Time},
        {"开盘", ColumnRole::Open},
        {"开盘价", ColumnRole::Open},
        {"開盤", ColumnRole::Open},
        {"開盤價", ColumnRole::Open},
        {"高", ColumnRole::High},
        {"最高", ColumnRole::High},
        {"最高价", ColumnRole::High},
        {"最高價", ColumnRole::High},
        {"低", ColumnRole::Low},
        {"最低", ColumnRole::Low},
        {"最低价", ColumnRole::Low},
        {"最低價", ColumnRole::Low},
        {"收盘", ColumnRole::Close},
        {"收盘价", ColumnRole::Close},
        {"收盤", ColumnRole::Close},
        {"收盤價", ColumnRole::Close},
        {"终值", ColumnRole::Close},
        {"交易量", ColumnRole::Volume},
        {"成交量", ColumnRole::Volume},
        // Japanese
        {"日付", ColumnRole::Date},
        {"日付け", ColumnRole::Date},
        {"時間", ColumnRole::Time},
        {"時刻", ColumnRole::Time},
        {"始値", ColumnRole::Open},
        {"高値", ColumnRole::High},
        {"安値", ColumnRole::Low},
        {"終値", ColumnRole::Close},
        {"出来高", ColumnRole::Volume},
        // French
        {"heure", ColumnRole::Time},
        {"ouverture", ColumnRole::Open},
        {"ouv", ColumnRole::Open},
        {"plus haut", ColumnRole::High},
        {"haut", ColumnRole::High},
        {"plus bas", ColumnRole::Low},
        {"bas", ColumnRole::Low},
        {"dernier", ColumnRole::Close},
        {"clôture", ColumnRole::Close},
        {"cloture", ColumnRole::Close},
        // Italian
        {"ora", ColumnRole::Time},
        {"massimo", ColumnRole::High},
        {"ultimo", ColumnRole::Close},
        {"chiusura", ColumnRole::Close},
        {"prezzo", ColumnRole::Close},
        // Dutch
        {"tijd", ColumnRole::Time},
        {"openen", ColumnRole::Open},
        {"openingskoers", ColumnRole::Open},
        {"hoog", ColumnRole::High},
        {"laag", ColumnRole::Low},
        {"laatste", ColumnRole::Close},
        {"slot", ColumnRole::Close},
        {"slotkoers", ColumnRole::Close},
        // Polish
        {"czas", ColumnRole::Time},
        {"otwarcie", ColumnRole::Open},
        {"najwyższy", ColumnRole::High},
        {"najwyzszy", ColumnRole::High},
        {"maks", ColumnRole::High},
        {"najniższy", ColumnRole::Low},
        {"najnizszy", ColumnRole::Low},
        {"ostatnio", ColumnRole::Close},
        {"zamknięcie", ColumnRole::Close},
        {"zamkniecie", ColumnRole::Close},
        {"cena", ColumnRole::Close},
        {"wolumen", ColumnRole::Volume},
        {"wol", ColumnRole::Volume},
    };
    const auto found = Roles.find(normalName(name));
    return found == Roles.end() ? ColumnRole::Other : found->second;
}

} // namespace borvel
