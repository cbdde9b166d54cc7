// wsprintf: the formatted print of USER. It knows %d, %i, %u, %x, %X, %c, %s and %%, with the
// flags '-' and '0', a width, a precision for %s, and 'l' for 32-bit LONG arguments (LONG is
// 32 bits here even where the C long is 64). Output stops at 1024 characters, as on Windows.
#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "platform/win16/user.h"

namespace {

// The limit counts the closing zero, so at most 1023 characters of text are stored.
constexpr int output_limit = 1024;

struct Output {
    char* buffer;
    int length = 0;
    // Characters past the limit are dropped without a sign, and length stays at 1023, which leaves
    // room for the zero that wvsprintf writes last.
    void put(char c) {
        if (length < output_limit - 1) buffer[length++] = c;
    }
};

// A text longer than the width is printed whole, since a width never cuts. Padding on the right is
// blanks whatever pad says.
void put_padded(Output& out, const char* text, int length, int width, bool left, char pad) {
    const int padding = width > length ? width - length : 0;
    if (!left) {
        for (int i = 0; i < padding; ++i) out.put(pad);
    }
    for (int i = 0; i < length; ++i) out.put(text[i]);
    if (left) {
        for (int i = 0; i < padding; ++i) out.put(' ');
    }
}

void put_number(Output& out, uint32_t magnitude, bool negative, unsigned base, bool upper, int width, bool left,
                bool zero) {
    char digits[16];
    int n = 0;
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // The digits come out lowest first, so they are copied backwards below. The test at the end
    // lets a magnitude of 0 still give one digit.
    do {
        digits[n++] = set[magnitude % base];
        magnitude /= base;
    } while (magnitude);
    char text[20];
    int length = 0;
    if (negative) text[length++] = '-';
    // Zeros go between the sign and the digits.
    const int zeros = zero && !left && width > n + length ? width - n - length : 0;
    for (int i = 0; i < zeros; ++i) text[length++] = '0';
    while (n) text[length++] = digits[--n];
    // With the zero flag the text already fills the width: -42 under %05d arrives as "-0042",
    // under %5d as "-42" with two blanks still to add.
    put_padded(out, text, length, width, left, ' ');
}

}  // namespace

int wvsprintf(LPSTR buffer, LPCSTR format, va_list args) {
    if (!buffer || !format) return 0;
    Output out{buffer};
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            out.put(*p);
            continue;
        }
        ++p;
        bool left = false;
        bool zero = false;
        // A leading 0 is taken here as a flag, so in %08x the width read next is 8.
        for (; *p == '-' || *p == '0'; ++p) (*p == '-' ? left : zero) = true;
        int width = 0;
        for (; *p >= '0' && *p <= '9'; ++p) width = width * 10 + (*p - '0');
        int precision = -1;
        if (*p == '.') {
            precision = 0;
            for (++p; *p >= '0' && *p <= '9'; ++p) precision = precision * 10 + (*p - '0');
        }
        const bool is_long = *p == 'l';
        if (is_long) ++p;
        switch (*p) {
        case 'd':
        case 'i': {
            // Without 'l' the value is cut to 16 bits and keeps its sign there: 40000 prints as
            // -25536.
            const int32_t v = is_long ? static_cast<int32_t>(va_arg(args, LONG)) : static_cast<int16_t>(va_arg(args, int));
            // Negating in unsigned arithmetic keeps the lowest LONG valid: -2147483648 gives the
            // magnitude 2147483648, where a signed negation would overflow.
            const uint32_t magnitude = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
            put_number(out, magnitude, v < 0, 10, false, width, left, zero);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            // The same 16-bit cut without a sign: -1 prints as 65535 under %u and as 4294967295
            // under %lu.
            const uint32_t v = is_long ? static_cast<uint32_t>(va_arg(args, LONG)) : static_cast<uint16_t>(va_arg(args, int));
            put_number(out, v, false, *p == 'u' ? 10 : 16, *p == 'X', width, left, zero);
            break;
        }
        case 'c': {
            const char c = static_cast<char>(va_arg(args, int));
            put_padded(out, &c, 1, width, left, ' ');
            break;
        }
        case 's': {
            const char* s = va_arg(args, const char*);
            if (!s) s = "(null)";
            int length = static_cast<int>(strnlen(s, output_limit));
            // A precision can only shorten: "%.3s" prints "clo" for "clock", and the width is then
            // filled from those three characters.
            if (precision >= 0 && precision < length) length = precision;
            put_padded(out, s, length, width, left, ' ');
            break;
        }
        case '%': out.put('%'); break;
        // The format ended inside a specification. Stepping back lets the loop's own ++p land on
        // the closing zero instead of passing it.
        case '\0': --p; break;
        // An unknown letter prints itself and takes no argument, so "%q" gives "q".
        default: out.put(*p); break;
        }
    }
    out.buffer[out.length] = '\0';
    return out.length;
}

int wsprintf(LPSTR buffer, LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    const int length = wvsprintf(buffer, format, args);
    va_end(args);
    return length;
}
