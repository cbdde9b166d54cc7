// The font configuration's library, opened at its first use rather than at start: a clock
// that shows only the default faces never maps it (nor the XML parser it brings).
#pragma once

#include <fontconfig/fontconfig.h>

namespace platform::gdi {

struct FontconfigLibrary {
    decltype(&::FcInitLoadConfigAndFonts) InitLoadConfigAndFonts;
    decltype(&::FcConfigDestroy) ConfigDestroy;
    decltype(&::FcConfigSubstitute) ConfigSubstitute;
    decltype(&::FcDefaultSubstitute) DefaultSubstitute;
    decltype(&::FcFontMatch) FontMatch;
    decltype(&::FcPatternCreate) PatternCreate;
    decltype(&::FcPatternDestroy) PatternDestroy;
    decltype(&::FcPatternAddString) PatternAddString;
    decltype(&::FcPatternAddInteger) PatternAddInteger;
    decltype(&::FcPatternAddBool) PatternAddBool;
    decltype(&::FcPatternAddCharSet) PatternAddCharSet;
    decltype(&::FcPatternGetString) PatternGetString;
    decltype(&::FcPatternGetInteger) PatternGetInteger;
    decltype(&::FcCharSetCreate) CharSetCreate;
    decltype(&::FcCharSetAddChar) CharSetAddChar;
    decltype(&::FcCharSetDestroy) CharSetDestroy;
    decltype(&::FcWeightFromOpenType) WeightFromOpenType;
};

// The library's calls, opened on the first call; null when it cannot be opened, and then
// only the faces opened directly are found.
const FontconfigLibrary* fontconfig();

}  // namespace platform::gdi
