// Cuts a line into its fields: in place without quotes, through libcsv with them.
#include "QuoteLayout.h"

#include <csv.h>

#include <new>

namespace borvel {

struct FieldSplitter::Parser {
    csv_parser parser{};
};

namespace {

// libcsv hands over each field and each record end through these callbacks.
struct SplitTarget {
    std::string* unquoted;
    std::vector<std::pair<std::size_t, std::size_t>>* spans;
};

void takeField(void* bytes, std::size_t size, void* data) {
    auto* target = static_cast<SplitTarget*>(data);
    const std::size_t start = target->unquoted->size();
    if (size > 0)
        target->unquoted->append(static_cast<const char*>(bytes), size);
    target->spans->emplace_back(start, size);
}

void takeRecordEnd(int, void*) {}

// Only the space is trimmed around an unquoted field: a tab may be the separator.
int isBlank(unsigned char c) {
    return c == ' ' ? 1 : 0;
}

} // namespace

FieldSplitter::FieldSplitter(char separator) : m_separator(separator) {}

FieldSplitter::~FieldSplitter() {
    if (m_parser != nullptr) {
        csv_free(&m_parser->parser);
        delete m_parser;
    }
}

const std::vector<std::string_view>& FieldSplitter::split(std::string_view line) {
    m_fields.clear();
    if (line.find('"') == std::string_view::npos) {
        // The fast path: no quoting, so the fields are the pieces between the separators.
        std::size_t start = 0;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == m_separator) {
                m_fields.push_back(line.substr(start, i - start));
                start = i + 1;
            }
        }
        m_fields.push_back(line.substr(start));
        return m_fields;
    }
    if (m_parser == nullptr) {
        m_parser = new Parser;
        if (csv_init(&m_parser->parser, 0) != 0) {
            delete m_parser;
            m_parser = nullptr;
            throw std::bad_alloc();
        }
        csv_set_delim(&m_parser->parser, static_cast<unsigned char>(m_separator));
        csv_set_space_func(&m_parser->parser, isBlank);
    }
    m_unquoted.clear();
    m_spans.clear();
    SplitTarget target{&m_unquoted, &m_spans};
    // A line is one record: a quote that is not closed runs to the line's end.
    if (csv_parse(&m_parser->parser, line.data(), line.size(), takeField, takeRecordEnd, &target) !=
            line.size() ||
        csv_fini(&m_parser->parser, takeField, takeRecordEnd, &target) != 0)
        throw std::bad_alloc(); // without strict mode libcsv fails only for want of memory
    for (const auto& [start, size] : m_spans)
        m_fields.push_back(std::string_view(m_unquoted).substr(start, size));
    return m_fields;
}

} // namespace borvel
