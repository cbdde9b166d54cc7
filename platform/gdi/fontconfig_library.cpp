/*
 * Loads the fontconfig library at run time and hands out a table of its functions. The first call
 * to fontconfig() opens the library and looks up each function by name, and later calls return the
 * same stored result. The table is given out only when complete, so a caller needs one null check
 * on the table and none on its entries.
 */
#include "platform/gdi/fontconfig_library.h"

#include <dlfcn.h>

namespace platform::gdi {

namespace {

// F is deduced from the table field, so the untyped address from dlsym takes the exact signature
// that the fontconfig header declares.
template <class F>
bool bind(void* handle, const char* name, F* call) {
    *call = reinterpret_cast<F>(dlsym(handle, name));
    return *call != nullptr;
}

const FontconfigLibrary* open_fontconfig() {
    void* handle = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!handle) return nullptr;
    static FontconfigLibrary calls;
    FontconfigLibrary& c = calls;
    const bool all = bind(handle, "FcInitLoadConfigAndFonts", &c.InitLoadConfigAndFonts) &&
                     bind(handle, "FcConfigDestroy", &c.ConfigDestroy) &&
                     bind(handle, "FcConfigSubstitute", &c.ConfigSubstitute) &&
                     bind(handle, "FcDefaultSubstitute", &c.DefaultSubstitute) &&
                     bind(handle, "FcFontMatch", &c.FontMatch) && bind(handle, "FcPatternCreate", &c.PatternCreate) &&
                     bind(handle, "FcPatternDestroy", &c.PatternDestroy) &&
                     bind(handle, "FcPatternAddString", &c.PatternAddString) &&
                     bind(handle, "FcPatternAddInteger", &c.PatternAddInteger) &&
                     bind(handle, "FcPatternAddBool", &c.PatternAddBool) &&
                     bind(handle, "FcPatternAddCharSet", &c.PatternAddCharSet) &&
                     bind(handle, "FcPatternGetString", &c.PatternGetString) &&
                     bind(handle, "FcPatternGetInteger", &c.PatternGetInteger) &&
                     bind(handle, "FcCharSetCreate", &c.CharSetCreate) &&
                     bind(handle, "FcCharSetAddChar", &c.CharSetAddChar) &&
                     bind(handle, "FcCharSetDestroy", &c.CharSetDestroy) &&
                     bind(handle, "FcWeightFromOpenType", &c.WeightFromOpenType);
    // One missing symbol rejects the whole library. The && chain stops there, leaving later fields
    // null and earlier ones pointing into a library about to be closed, so the table must not
    // escape.
    if (!all) {
        dlclose(handle);
        return nullptr;
    }
    return &calls;  // kept open for the run: faces found through it stay in use
}

}  // namespace

const FontconfigLibrary* fontconfig() {
    // The static is initialised once, even with several threads calling, and a null result is kept
    // too: a failed open is not tried again.
    static const FontconfigLibrary* library = open_fontconfig();
    return library;
}

}  // namespace platform::gdi
