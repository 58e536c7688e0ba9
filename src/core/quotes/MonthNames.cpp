#include "MonthNames.h"

#include "LowerCase.h"

#include <array>
#include <string>
#include <vector>

namespace borvel {

namespace {

// Each month's names in small letters: English, German, French, Spanish, Portuguese, Italian,
// Dutch, Polish, Russian (with the genitive a date writes) and Turkish, with the short forms
// that are no cut of a full name.
const std::array<std::vector<std::string_view>, 12> MonthNames = {{
    {"january", "januar", "janvier", "enero", "janeiro", "gennaio", "januari", "styczeń",
     "stycznia", "январь", "января", "ocak"},
    {"february", "februar", "février", "fevrier", "febrero", "fevereiro", "febbraio", "februari",
     "luty", "lutego", "февраль", "февраля", "şubat", "subat"},
    {"march", "märz", "maerz", "mrz", "mars", "marzo", "março", "marco", "maart", "mrt", "marzec",
     "marca", "март", "марта", "mart"},
    {"april", "avril", "abril", "aprile", "kwiecień", "kwietnia", "апрель", "апреля", "nisan"},
    {"may", "mai", "mayo", "maio", "maggio", "mei", "maj", "maja", "май", "мая", "mayıs", "mayis"},
    {"june", "juni", "juin", "junio", "junho", "giugno", "czerwiec", "czerwca", "июнь", "июня",
     "haziran"},
    {"july", "juli", "juillet", "julio", "julho", "luglio", "lipiec", "lipca", "июль", "июля",
     "temmuz"},
    {"august", "août", "aout", "agosto", "augustus", "sierpień", "sierpnia", "август", "августа",
     "ağustos", "agustos"},
    {"september", "septembre", "septiembre", "setembro", "settembre", "wrzesień", "września",
     "сентябрь", "сентября", "eylül", "eylul"},
    {"october", "oktober", "octobre", "octubre", "outubro", "ottobre", "październik",
     "października", "октябрь", "октября", "ekim"},
    {"november", "novembre", "noviembre", "novembro", "listopad", "listopada", "ноябрь", "ноября",
     "kasım", "kasim"},
    {"december", "dezember", "décembre", "decembre", "diciembre", "dezembro", "dicembre",
     "grudzień", "grudnia", "декабрь", "декабря", "aralık", "aralik"},
}};

// The number of code points of a UTF-8 text.
std::size_t letters(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); nextCodePoint(text, i))
        ++count;
    return count;
}

} // namespace

int monthOfName(std::string_view word) {
    // Abbreviations end in a point ("janv.", "Dez."); three letters tell every month apart.
    while (word.ends_with('.'))
        word.remove_suffix(1);
    const std::string lower = lowerCaseText(word);
    if (letters(lower) < 3)
        return 0;
    for (std::size_t month = 0; month < MonthNames.size(); ++month) {
        for (const std::string_view name : MonthNames[month]) {
            if (name.starts_with(lower))
                return static_cast<int>(month) + 1;
        }
    }
    return 0;
}

} // namespace borvel
