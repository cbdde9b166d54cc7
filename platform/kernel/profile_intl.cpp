/*
 * Answers regional date and time settings, such as field order, separators and the morning and
 * afternoon designators, from the locale that the environment names. intl_locale_value chooses and
 * opens that locale, then hands the key to a date, time or designator function. The date and time
 * functions flatten the locale's strftime format into pieces and read the answer off the positions
 * of the fields; separators and designators then pass through utf8_text. A step that finds no
 * clear answer returns nothing. No state is kept between calls: each one reads the environment
 * again.
 */
#include "platform/kernel/profile_intl.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <strings.h>
#include <vector>

#include "platform/text/utf8.h"

namespace platform::kernel {

namespace {

// The locale name that decides LC_TIME, by the POSIX order of the variables.
std::string time_locale_name() {
    // An empty variable counts as unset: with LC_ALL empty and LC_TIME=de_DE.UTF-8, the result is
    // de_DE.UTF-8 whatever LANG says.
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && value[0] != '\0') return value;
    }
    return {};
}

// C, POSIX and C.<codeset> are the absence of regional settings.
bool is_plain_c(const std::string& name) {
    // rfind with position 0 can only match at the start, so this is a prefix test: C.UTF-8 passes
    // it.
    return name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

// Owns a locale object used only through the _l calls, so the process's own locale stays as it is.
// LC_TIME supplies the formats and designators, LC_CTYPE the codeset they are written in. Test the
// handle before calling item, since newlocale returns zero for a name it cannot load.
class LocaleHandle {
public:
    explicit LocaleHandle(const std::string& name)
        : locale_(newlocale(LC_CTYPE_MASK | LC_TIME_MASK, name.c_str(), static_cast<locale_t>(0))) {}
    ~LocaleHandle() {
        if (locale_) freelocale(locale_);
    }
    // A copy would free the same locale twice.
    LocaleHandle(const LocaleHandle&) = delete;
    LocaleHandle& operator=(const LocaleHandle&) = delete;
    explicit operator bool() const { return locale_ != static_cast<locale_t>(0); }
    std::string item(nl_item what) const {
        // The returned text belongs to the C library and a later call may overwrite it, so it is
        // copied into a string at once.
        const char* text = nl_langinfo_l(what, locale_);
        return text ? text : "";
    }

private:
    locale_t locale_;
};

// One piece of a strftime format: a conversion letter, or the literal text before the next one.
struct FormatPiece {
    char conversion = 0;  // 0 for literal text
    // Stays empty for a conversion, which date_value uses to tell a separator from a conversion.
    std::string text;
};

// Splits a format into pieces, expanding the composite conversions so that the order of
// day, month, year, hour and designator can be read off.
void split_format(const std::string& format, const LocaleHandle& locale, int depth,
                  std::vector<FormatPiece>& pieces) {
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 == format.size()) {
            // Literal text joins the literal piece before it, even across the edge of an
            // expansion, so two literal pieces never stand side by side. The callers depend on
            // this: fields parted only by text are exactly two indexes apart.
            if (pieces.empty() || pieces.back().conversion != 0) pieces.push_back({});
            pieces.back().text += format[i];
            continue;
        }
        ++i;
        // Flags, a width and the E and O modifiers do not change what a conversion shows.
        while (i + 1 < format.size() && std::string_view("_-0^#EO123456789").find(format[i]) !=
                                            std::string_view::npos) {
            ++i;
        }
        const char conversion = format[i];
        std::string expansion;
        switch (conversion) {
        case 'r': expansion = locale.item(T_FMT_AMPM); break;
        case 'T': expansion = "%H:%M:%S"; break;
        case 'R': expansion = "%H:%M"; break;
        case 'D': expansion = "%m/%d/%y"; break;
        case 'F': expansion = "%Y-%m-%d"; break;
        case 'X': expansion = locale.item(T_FMT); break;
        case 'x': expansion = locale.item(D_FMT); break;
        case '%':
            if (pieces.empty() || pieces.back().conversion != 0) pieces.push_back({});
            pieces.back().text += '%';
            continue;
        default: pieces.push_back({conversion, {}}); continue;
        }
        // The limit ends the recursion for a locale whose format names itself, such as a D_FMT
        // containing %x. A composite met at depth 3 adds no pieces.
        if (depth < 3) split_format(expansion, locale, depth + 1, pieces);
    }
}

std::vector<FormatPiece> format_pieces(nl_item what, const LocaleHandle& locale) {
    std::vector<FormatPiece> pieces;
    split_format(locale.item(what), locale, 0, pieces);
    return pieces;
}

// Literal pieces carry conversion 0 and so match no set.
bool is_any_of(char c, std::string_view set) { return c != 0 && set.find(c) != std::string_view::npos; }

// The index of the first piece whose conversion is one of set, or -1.
int find_conversion(const std::vector<FormatPiece>& pieces, std::string_view set, size_t from = 0) {
    for (size_t i = from; i < pieces.size(); ++i) {
        if (is_any_of(pieces[i].conversion, set)) return static_cast<int>(i);
    }
    return -1;
}

// The locale's text as UTF-8, the runtime's text, or nothing when it cannot be converted.
std::optional<std::string> utf8_text(const std::string& text, const LocaleHandle& locale) {
    bool ascii = true;
    for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    // Plain ASCII, which includes empty text, is returned without asking for the codeset.
    if (ascii) return text;
    const std::string codeset = locale.item(CODESET);
    if (strcasecmp(codeset.c_str(), "UTF-8") == 0 || strcasecmp(codeset.c_str(), "UTF8") == 0) {
        // Text already in UTF-8 is still decoded once through, so that a malformed sequence gives
        // nothing instead of reaching the caller.
        for (size_t i = 0; i < text.size();) {
            const ::platform::text::Decoded d = ::platform::text::decode(text, i);
            if (!d.valid) return std::nullopt;
            i += static_cast<size_t>(d.length);
        }
        return text;
    }
    iconv_t convert = iconv_open("UTF-8", codeset.c_str());
    if (convert == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string in = text;
    // A UTF-8 character takes at most four bytes, so four for each input byte leaves ample room;
    // if it ever ran out, iconv would fail and the result would be nothing.
    std::string out(text.size() * 4 + 4, '\0');
    char* in_at = in.data();
    size_t in_left = in.size();
    char* out_at = out.data();
    size_t out_left = out.size();
    const size_t done = iconv(convert, &in_at, &in_left, &out_at, &out_left);
    iconv_close(convert);
    if (done == static_cast<size_t>(-1) || in_left != 0) return std::nullopt;
    // iconv lowers out_left by what it wrote: 2 input bytes give a 12-byte buffer, and if 6 are
    // left over the text is cut to 6.
    out.resize(out.size() - out_left);
    return out;
}

constexpr std::string_view DAY = "de";
constexpr std::string_view MONTH = "mbhB";
constexpr std::string_view YEAR = "yYCG";
constexpr std::string_view HOUR24 = "Hk";
// Includes the HOUR24 letters, so time_value first finds the hour with this set and then tests it
// against HOUR24.
constexpr std::string_view HOUR = "HkIl";
constexpr std::string_view DESIGNATOR = "pP";

std::optional<std::string> date_value(std::string_view key, const LocaleHandle& locale) {
    const std::vector<FormatPiece> pieces = format_pieces(D_FMT, locale);
    std::string fields;
    fields.append(DAY).append(MONTH).append(YEAR);
    // Other conversions are passed over: in "%a %d.%m.%Y" the weekday is piece 0 and the first
    // field is the day, piece 2.
    const int first = find_conversion(pieces, fields);
    if (first < 0) return std::nullopt;
    if (strcasecmp(std::string(key).c_str(), "iDate") == 0) {
        const char c = pieces[first].conversion;
        // The first field alone decides the order: "0" for month first, "1" for day first, "2" for
        // year first.
        return is_any_of(c, MONTH) ? "0" : is_any_of(c, DAY) ? "1" : "2";
    }
    const int second = find_conversion(pieces, fields, first + 1);
    // Exactly one literal piece must part the first two fields. "%d.%m.%Y" has them at 0 and 2 and
    // gives "."; "%d%m%Y" has them at 0 and 1 and gives nothing. The empty-text test rejects
    // another conversion standing between them.
    if (second != first + 2 || pieces[first + 1].text.empty()) return std::nullopt;
    // One separator stands between all three fields, or the locale has none to give
    // (a year, month and day each with its own word).
    const int third = find_conversion(pieces, fields, second + 1);
    if (third == second + 2 && pieces[second + 1].text != pieces[first + 1].text) return std::nullopt;
    return utf8_text(pieces[first + 1].text, locale);
}

std::optional<std::string> time_value(std::string_view key, const LocaleHandle& locale) {
    const std::vector<FormatPiece> pieces = format_pieces(T_FMT, locale);
    const int hour = find_conversion(pieces, HOUR);
    if (hour < 0) return std::nullopt;
    // In a locale whose T_FMT is "%r", the expansion has already put the 12-hour letter here, so
    // the test sees the real hour field.
    const bool is_24_hour = is_any_of(pieces[hour].conversion, HOUR24);
    const std::string name(key);
    if (strcasecmp(name.c_str(), "iTime") == 0) return is_24_hour ? "1" : "0";
    if (strcasecmp(name.c_str(), "iTimePrefix") == 0) {
        // Where the designator stands in the locale's 12-hour form.
        const std::vector<FormatPiece> twelve = is_24_hour ? format_pieces(T_FMT_AMPM, locale) : pieces;
        const int designator = find_conversion(twelve, DESIGNATOR);
        const int twelve_hour = find_conversion(twelve, HOUR);
        // "%p %I:%M" has the designator at 0 and the hour at 2, giving "1"; "%I:%M:%S %p" has them
        // at 6 and 0, giving "0". A missing one is -1 and also gives "0", as when a 24-hour
        // locale's T_FMT_AMPM is empty.
        return designator >= 0 && twelve_hour >= 0 && designator < twelve_hour ? "1" : "0";
    }
    // The size test comes first because it guards the indexing after it. "%H:%M:%S" passes with
    // ":" at hour + 1 and M at hour + 2.
    if (hour + 2 >= static_cast<int>(pieces.size()) || pieces[hour + 1].conversion != 0 ||
        pieces[hour + 2].conversion != 'M') {
        return std::nullopt;
    }
    // Likewise one separator between hours, minutes and seconds.
    if (hour + 4 < static_cast<int>(pieces.size()) && pieces[hour + 3].conversion == 0 &&
        pieces[hour + 4].conversion == 'S' && pieces[hour + 3].text != pieces[hour + 1].text) {
        return std::nullopt;
    }
    return utf8_text(pieces[hour + 1].text, locale);
}

std::optional<std::string> designator_value(nl_item what, const LocaleHandle& locale) {
    const std::string text = locale.item(what);
    // A locale without designators gives nothing, not an empty string, so the caller can tell that
    // it has no answer.
    if (text.empty()) return std::nullopt;
    return utf8_text(text, locale);
}

}  // namespace

// Keys are compared without regard to case, and an unknown key gives nothing. The key is copied to
// a string because strcasecmp needs a terminating zero, which a string_view does not promise.
std::optional<std::string> intl_locale_value(std::string_view key) {
    const std::string name = time_locale_name();
    if (is_plain_c(name)) return std::nullopt;
    const LocaleHandle locale(name);
    if (!locale) return std::nullopt;
    const std::string k(key);
    if (strcasecmp(k.c_str(), "iDate") == 0 || strcasecmp(k.c_str(), "sDate") == 0) {
        return date_value(key, locale);
    }
    if (strcasecmp(k.c_str(), "iTime") == 0 || strcasecmp(k.c_str(), "iTimePrefix") == 0 ||
        strcasecmp(k.c_str(), "sTime") == 0) {
        return time_value(key, locale);
    }
    if (strcasecmp(k.c_str(), "s1159") == 0) return designator_value(AM_STR, locale);
    if (strcasecmp(k.c_str(), "s2359") == 0) return designator_value(PM_STR, locale);
    return std::nullopt;
}

}  // namespace platform::kernel
