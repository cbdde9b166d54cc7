// Which input method XMODIFIERS names: the screen host opens one only for a real name.
#include <gtest/gtest.h>

#include "platform/host/x11_input_method.h"

namespace {

using platform::host::x11::input_method_name;

TEST(InputMethodName, OnlyARealNameOpensOne) {
    const struct {
        const char* modifiers;
        const char* name;
    } cases[] = {
        {nullptr, ""},           {"", ""},
        {"@im=none", ""},        {"@im=None", ""},
        {"@im=", ""},            {"im=fcitx", ""},
        {"@im=fcitx", "fcitx"},  {"@im=ibus@other=x", "ibus"},
        {"@other=x@im=kinput2", "kinput2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modifiers == nullptr ? "(unset)" : c.modifiers);
        EXPECT_EQ(input_method_name(c.modifiers), c.name);
    }
}

}  // namespace
