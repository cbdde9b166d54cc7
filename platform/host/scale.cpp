/*
 * Picks a whole-number scale from the user's settings and enlarges pixel rows by it. The choice
 * goes through the sources in order, with 0 from a parser meaning "nothing usable, try the next",
 * and ends in a clamp to the supported range. The enlarging relies on that same range: it draws
 * nothing for a scale outside it.
 */
#include "platform/host/scale.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform::host {

namespace {

// One row of runtime pixels, each repeated Scale times; a constant scale lets the compiler
// unroll and vectorise it.
template <int Scale>
void widen_row(const uint32_t* in, int width, uint32_t* out) {
    for (int x = 0; x < width; ++x, out += Scale) {
        for (int i = 0; i < Scale; ++i) out[i] = in[x];
    }
}

// A whole number (or, with fractions, a number rounded down); 0 when text is not one.
int parse_scale(const char* text, bool fractions) {
    if (text == nullptr || *text == '\0') return 0;
    // The number parsers set errno on overflow but do not clear it, so an old error would
    // otherwise reject a good value.
    errno = 0;
    char* end = nullptr;
    const double value = fractions ? std::strtod(text, &end) : static_cast<double>(std::strtol(text, &end, 10));
    // The whole text must be used up: "2x" gives 0, and so does "1.5" unless fractions are
    // allowed.
    if (errno != 0 || end == text || *end != '\0' || !std::isfinite(value) || value < 1) return 0;
    // The cap comes before the cast, as converting a double too large for int is undefined.
    return static_cast<int>(std::min(std::floor(value), 1000.0));
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

}  // namespace

void enlarge_pixels(const uint32_t* src, int src_stride, int width, int height, int scale, uint32_t* dst,
                    int dst_stride) {
    if (width <= 0 || height <= 0 || scale < min_scale || scale > max_scale) return;
    const size_t row_bytes = static_cast<size_t>(width) * static_cast<size_t>(scale) * 4;
    for (int y = 0; y < height; ++y) {
        const uint32_t* in = src + static_cast<ptrdiff_t>(y) * src_stride;
        // dst_stride must be at least width * scale; device pixels beyond that in a row are left
        // untouched.
        uint32_t* first = dst + static_cast<ptrdiff_t>(y) * scale * dst_stride;
        switch (scale) {
            case 1: std::memcpy(first, in, row_bytes); break;
            case 2: widen_row<2>(in, width, first); break;
            // The guard above leaves only 3 for this case, so raising max_scale needs a new case
            // here.
            default: widen_row<3>(in, width, first); break;
        }
        // The row's other device rows are copies of the first.
        for (int i = 1; i < scale; ++i) std::memcpy(first + static_cast<ptrdiff_t>(i) * dst_stride, first, row_bytes);
    }
}

double resource_dpi(std::string_view resources) {
    double dpi = 0;
    while (!resources.empty()) {
        const size_t end = std::min(resources.find('\n'), resources.size());
        const std::string_view line = resources.substr(0, end);
        // The last line may have no newline; the cap stops the removal from running past the end.
        resources.remove_prefix(std::min(end + 1, resources.size()));
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || trim(line.substr(0, colon)) != "Xft.dpi") continue;
        // strtod needs a terminated string, which a view into the resource text does not give.
        const std::string value(trim(line.substr(colon + 1)));
        char* stop = nullptr;
        const double parsed = std::strtod(value.c_str(), &stop);
        // The last line wins, as the resource database reads it.
        dpi = stop != value.c_str() && *stop == '\0' && std::isfinite(parsed) && parsed > 0 ? parsed : 0;
    }
    return dpi;
}

int choose_scale(const ScaleSources& sources, std::string* warning) {
    const char* asked = sources.horovane_scale;
    if (asked != nullptr && *asked != '\0') {
        const int scale = parse_scale(asked, false);
        // An out-of-range value such as 5 is dropped here, not clamped, while GDK_SCALE=5 ends up
        // as 3.
        if (scale >= min_scale && scale <= max_scale) return scale;
        if (warning != nullptr) {
            *warning = std::string("HOROVANE_SCALE=") + asked + " is not 1, 2 or 3: ignored";
        }
    }
    int scale = parse_scale(sources.gdk_scale, false);
    if (scale == 0) scale = parse_scale(sources.qt_scale_factor, true);
    // A dpi of 192 gives 2 and 144 gives 1 (1.5 cut down); an absent one gives 0, which the clamp
    // lifts to 1.
    if (scale == 0) scale = static_cast<int>(std::min(resource_dpi(sources.resources), 1000.0) / 96);
    return std::clamp(scale, min_scale, max_scale);
}

}  // namespace platform::host
