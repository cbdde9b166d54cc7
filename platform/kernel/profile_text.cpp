/*
 * Finds and edits entries of INI text by cutting it into lines and classifying each one on its
 * own; no parsed form is kept between calls. Lookups of a value and set_profile_value scan line by
 * line and stop early, while the other section and key functions first build a table of lines and
 * work with indices into it. Names and values are views into the caller's text and die with any
 * change to it, so edits build their new bytes first and splice afterwards.
 */
#include "platform/kernel/profile_text.h"

#include <algorithm>

namespace platform::kernel {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

bool is_quote(char c) { return c == '"' || c == '\''; }

std::string_view unquote(std::string_view value) {
    // The size test leaves a lone quote as it is, since it would otherwise match itself. One pair
    // goes, so ''a'' gives 'a'.
    if (value.size() >= 2 && is_quote(value.front()) && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// Blank lines, comments, lines without '=' and lines with nothing before the '=' are all other:
// lookups pass over them, and edits to a key leave them in place.
enum class LineKind { other, section, key };

// One line of the text: [begin, content_end) is its content, [content_end, end) its line end.
struct Line {
    size_t begin = 0;
    size_t content_end = 0;
    size_t end = 0;
    LineKind kind = LineKind::other;
    std::string_view name;
    std::string_view value;
};

Line classify(std::string_view text, size_t begin, size_t content_end, size_t end) {
    Line line{begin, content_end, end, LineKind::other, {}, {}};
    const std::string_view content = trim(text.substr(begin, content_end - begin));
    if (content.empty() || content.front() == ';') return line;
    if (content.front() == '[') {
        const std::string_view inside = content.substr(1);
        line.kind = LineKind::section;
        // A missing ']' gives npos, so substr takes the whole rest: "[Main" is named Main, and so
        // is "[Main] x".
        line.name = trim(inside.substr(0, inside.find(']')));
        return line;
    }
    const size_t equals = content.find('=');
    if (equals == std::string_view::npos) return line;
    const std::string_view name = trim(content.substr(0, equals));
    if (name.empty()) return line;
    line.kind = LineKind::key;
    line.name = name;
    // Trimming comes before unquoting, so that blanks inside the quotes survive: k = " a " keeps
    // one blank on each side of the a.
    line.value = unquote(trim(content.substr(equals + 1)));
    return line;
}

// The line that starts at begin.
Line line_at(std::string_view text, size_t begin) {
    const size_t newline = text.find('\n', begin);
    const size_t end = newline == std::string_view::npos ? text.size() : newline + 1;
    // For "a=1\r\nb" from 0 the newline is at 4, so end is 5 and content_end goes from 4 to 3. The
    // comparison with begin keeps an empty line from looking at the byte before it.
    size_t content_end = newline == std::string_view::npos ? text.size() : newline;
    if (content_end > begin && text[content_end - 1] == '\r') --content_end;
    return classify(text, begin, content_end, end);
}

// The lines cover the text without gaps, and each end lies past its begin, so the loop advances.
// Text that ends in a newline gets no empty line after it.
std::vector<Line> split_lines(std::string_view text) {
    std::vector<Line> lines;
    for (size_t begin = 0; begin < text.size(); begin = lines.back().end) lines.push_back(line_at(text, begin));
    return lines;
}

// The lines of the first section named section: its header index and the index one past its
// last line, or nothing.
struct SectionSpan {
    size_t header = 0;
    size_t end = 0;
};

size_t section_end(const std::vector<Line>& lines, size_t header) {
    size_t i = header + 1;
    while (i < lines.size() && lines[i].kind != LineKind::section) ++i;
    return i;
}

std::optional<SectionSpan> find_section(const std::vector<Line>& lines, std::string_view section) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind == LineKind::section && same_name(lines[i].name, section)) {
            return SectionSpan{i, section_end(lines, i)};
        }
    }
    return std::nullopt;
}

std::string_view line_ending_of(std::string_view text) {
    const size_t newline = text.find('\n');
    if (newline != std::string_view::npos && newline > 0 && text[newline - 1] == '\r') return "\r\n";
    return "\n";
}

// Makes sure that classify reads back the same value. A value already in quotes gets a second
// pair, of which reading removes the outer one; inner quotes need no escape. Line breaks are not
// covered, so value must hold none.
std::string stored_value(std::string_view value) {
    const bool loses_blanks = !value.empty() && (is_blank(value.front()) || is_blank(value.back()));
    if (loses_blanks || unquote(value).size() != value.size()) {
        return "\"" + std::string(value) + "\"";
    }
    return std::string(value);
}

// What must follow text so that a new line can start: nothing after a line end, "\n" after a
// lone CR (which then becomes a CR LF, and the line before reads as it did), else a line end.
std::string_view line_break_needed(std::string_view text, std::string_view eol) {
    if (text.empty() || text.back() == '\n') return "";
    if (text.back() == '\r') return "\n";
    return eol;
}

// Inserts a line after the given one, keeping a last line without a line end as it was.
void insert_line_after(std::string& text, const Line& after, std::string_view line,
                       std::string_view eol) {
    const bool terminated = after.end > after.begin && text[after.end - 1] == '\n';
    if (terminated) {
        text.insert(after.end, std::string(line) + std::string(eol));
    } else {
        // Only the last line of the text can lack a newline, so this insertion is an append: y=2
        // after a final x=1 gives x=1, a line end and y=2 with none after it.
        text.insert(after.end, std::string(line_break_needed(text, eol)) + std::string(line));
    }
}

void erase_lines(std::string& text, const std::vector<Line>& lines, std::vector<size_t> indices) {
    // From the highest index down, because every offset in lines dates from before the first erase
    // and stays right only for lines ahead of the erased one. Each index must occur once, or the
    // second erase would take other bytes.
    std::sort(indices.rbegin(), indices.rend());
    for (size_t i : indices) text.erase(lines[i].begin, lines[i].end - lines[i].begin);
}

}  // namespace

std::optional<std::string_view> find_profile_value(std::string_view text, std::string_view section,
                                                   std::string_view key) {
    // A straight scan, without building the line table: reads are the common case.
    bool in_section = false;
    for (size_t begin = 0; begin < text.size();) {
        const Line line = line_at(text, begin);
        if (line.kind == LineKind::section) {
            if (in_section) return std::nullopt;  // the first section of the name wins
            in_section = same_name(line.name, section);
        } else if (in_section && line.kind == LineKind::key && same_name(line.name, key)) {
            return line.value;
        }
        begin = line.end;
    }
    return std::nullopt;
}

bool has_profile_section(std::string_view text, std::string_view section) {
    return find_section(split_lines(text), section).has_value();
}

std::vector<std::string_view> list_profile_sections(std::string_view text) {
    std::vector<std::string_view> names;
    for (const Line& line : split_lines(text)) {
        if (line.kind != LineKind::section) continue;
        const bool listed = std::any_of(names.begin(), names.end(),
                                        [&](std::string_view n) { return same_name(n, line.name); });
        if (!listed) names.push_back(line.name);
    }
    return names;
}

std::vector<std::string_view> list_profile_keys(std::string_view text, std::string_view section) {
    std::vector<std::string_view> names;
    const std::vector<Line> lines = split_lines(text);
    const std::optional<SectionSpan> span = find_section(lines, section);
    if (!span) return names;
    for (size_t i = span->header + 1; i < span->end; ++i) {
        if (lines[i].kind != LineKind::key) continue;
        const bool listed = std::any_of(names.begin(), names.end(),
                                        [&](std::string_view n) { return same_name(n, lines[i].name); });
        if (!listed) names.push_back(lines[i].name);
    }
    return names;
}

int32_t parse_profile_number(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && is_blank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Unsigned arithmetic wraps where a signed one would overflow.
    uint32_t value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10u + static_cast<uint32_t>(text[i] - '0');
        ++i;
    }
    // Negating before the cast keeps the lowest value exact: for -2147483648 the unsigned result
    // is 2147483648 again, which converts to that number.
    if (negative) value = 0u - value;
    return static_cast<int32_t>(value);
}

std::string_view first_line_of(std::string_view text) {
    return text.substr(0, text.find_first_of("\r\n"));
}

bool is_storable_section_name(std::string_view name) {
    const std::string_view trimmed = trim(name);
    return !trimmed.empty() && trimmed.find(']') == std::string_view::npos &&
           trimmed.find_first_of("\r\n") == std::string_view::npos;
}

bool is_storable_key_name(std::string_view name) {
    const std::string_view trimmed = trim(name);
    // A leading ';' or '[' would turn the line into a comment or a header, and a=b with value 1
    // would read back as key a with value b=1.
    return !trimmed.empty() && trimmed.front() != ';' && trimmed.front() != '[' &&
           trimmed.find('=') == std::string_view::npos &&
           trimmed.find_first_of("\r\n") == std::string_view::npos;
}

void set_profile_value(std::string& text, std::string_view section, std::string_view key,
                       std::string_view value) {
    section = trim(section);
    key = trim(key);
    const std::string_view eol = line_ending_of(text);
    // A straight scan, as for reads: a save sets every key of a section, and a table of the
    // lines of a large file for each key would cost its size many times over.
    std::optional<Line> last;  // the section's header or its last key line
    // Used only when the section was not found, so the scan has then reached the end and this is
    // the text's last line.
    std::optional<Line> final_line;
    for (size_t begin = 0; begin < text.size();) {
        const Line line = line_at(text, begin);
        final_line = line;
        begin = line.end;
        if (line.kind == LineKind::section) {
            if (last) break;  // the first section of the name ends here
            if (same_name(line.name, section)) last = line;
        } else if (last && line.kind == LineKind::key) {
            if (same_name(line.name, key)) {
                // Keep the spelling the file already uses for the key.
                const std::string replacement = std::string(line.name) + "=" + stored_value(value);
                // The line end stays outside the range and keeps its form. Later lines of the same
                // key are left, since reading stops at the first.
                text.replace(line.begin, line.content_end - line.begin, replacement);
                return;
            }
            // New keys go after the last key and not at the section's end, so blank lines and
            // comments before the next header stay below them.
            last = line;
        }
    }
    if (!last) {
        std::string added;
        added += line_break_needed(text, eol);
        // Sets the new section off with an empty line unless the text is empty or already ends in
        // one: after x=1 without a line end, one break closes that line and a second makes the
        // gap.
        if (final_line && final_line->begin != final_line->content_end) added += eol;
        added += "[" + std::string(section) + "]" + std::string(eol);
        added += std::string(key) + "=" + stored_value(value) + std::string(eol);
        text += added;
        return;
    }
    insert_line_after(text, *last, std::string(key) + "=" + stored_value(value), eol);
}

void delete_profile_key(std::string& text, std::string_view section, std::string_view key) {
    const std::vector<Line> lines = split_lines(text);
    const std::optional<SectionSpan> span = find_section(lines, trim(section));
    if (!span) return;
    std::vector<size_t> doomed;
    for (size_t i = span->header + 1; i < span->end; ++i) {
        // Deleting just the first would bring a later duplicate to light as the new value.
        if (lines[i].kind == LineKind::key && same_name(lines[i].name, trim(key))) doomed.push_back(i);
    }
    erase_lines(text, lines, doomed);
}

void delete_profile_section(std::string& text, std::string_view section) {
    const std::vector<Line> lines = split_lines(text);
    std::vector<size_t> doomed;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != LineKind::section || !same_name(lines[i].name, trim(section))) continue;
        const size_t end = section_end(lines, i);
        for (size_t j = i; j < end; ++j) doomed.push_back(j);
        // The loop's ++i then lands on the header that ended this section, so adjacent sections of
        // the same name are both seen and no index is doomed twice.
        i = end - 1;
    }
    erase_lines(text, lines, doomed);
}

}  // namespace platform::kernel
