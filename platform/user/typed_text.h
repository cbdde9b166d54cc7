// The text a key press types travels from the host's event, beside the WM_KEYDOWN made of
// it, to TranslateMessage, which turns it into WM_CHAR.
#pragma once

#include <string>

#include "platform/win16.h"

namespace platform::user {

struct TypedText {
    MSG key_down;
    std::string text;
};

// Keeps the text of a key-down message just queued.
void remember_typed_text(const MSG& key_down, const std::string& text);
// The text the host gave for this key-down message (empty if none); forgets it and
// whatever older presses were never translated.
std::string take_typed_text(const MSG& key_down);

}  // namespace platform::user
