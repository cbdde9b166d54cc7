// libFuzzer target for the profile text format: any bytes must parse without harm, every
// listed key must be found, and an edit must change exactly what it names.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/kernel/profile_text.h"

namespace {

using namespace platform::kernel;

void check(bool condition) {
    if (!condition) std::abort();
}

// A caller sees a C string: the value ends at its first NUL.
std::string c_text(std::string_view value) { return std::string(value.substr(0, value.find('\0'))); }

using Visible = std::vector<std::pair<std::pair<std::string, std::string>, std::string>>;

// The first few (section, key) pairs that a reader can see, with their values.
Visible visible_pairs(std::string_view text) {
    Visible pairs;
    for (std::string_view section : list_profile_sections(text)) {
        for (std::string_view key : list_profile_keys(text, section)) {
            const auto value = find_profile_value(text, section, key);
            check(value.has_value());
            parse_profile_number(*value);
            pairs.push_back({{std::string(section), std::string(key)}, std::string(*value)});
            if (pairs.size() >= 64) return pairs;
        }
    }
    return pairs;
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

// Every pair seen before the edit still reads the same, unless the edit touched it.
void check_unchanged(std::string_view text, const Visible& before, std::string_view section,
                     std::string_view key) {
    for (const auto& [names, value] : before) {
        if (same_name(names.first, section) && (key.empty() || same_name(names.second, key))) continue;
        const auto now = find_profile_value(text, names.first, names.second);
        check(now.has_value() && *now == value);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Visible before = visible_pairs(text);

    // A value taken from the input, as a caller could pass it (one line, no NUL).
    const std::string value = c_text(first_line_of(std::string_view(text).substr(0, 48)));
    const std::string_view section = before.empty() ? std::string_view("Fz") : before.front().first.first;

    if (is_storable_section_name(section)) {
        std::string edited = text;
        set_profile_value(edited, section, "FuzzKey", value);
        const auto read = find_profile_value(edited, section, "fuzzkey");
        check(read.has_value() && *read == value);
        check_unchanged(edited, before, section, "FuzzKey");

        std::string again = edited;
        set_profile_value(again, section, "FuzzKey", "2");
        check(find_profile_value(again, section, "FuzzKey") == std::optional<std::string_view>("2"));

        delete_profile_key(edited, section, "FuzzKey");
        check(!find_profile_value(edited, section, "FuzzKey").has_value());
        check_unchanged(edited, before, section, "FuzzKey");
    }
    if (!before.empty()) {
        const auto& names = before.back().first;
        std::string edited = text;
        delete_profile_key(edited, names.first, names.second);
        check(!find_profile_value(edited, names.first, names.second).has_value());
        check_unchanged(edited, before, names.first, names.second);

        edited = text;
        delete_profile_section(edited, names.first);
        check(!find_profile_value(edited, names.first, names.second).has_value());
        check_unchanged(edited, before, names.first, "");
    }
    return 0;
}
