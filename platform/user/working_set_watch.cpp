// What the idle loop tells the working set's keeper at each wait (see kernel/working_set.h).
#include "platform/gdi/font.h"
#include "platform/user/state.h"

namespace platform::user {

void trim_working_set_when_settled(State& s) {
    s.working_set.idle(s.last_pump_us, s.windows.size(), gdi::rendered_glyph_count());
}

}  // namespace platform::user
