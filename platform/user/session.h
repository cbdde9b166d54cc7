// Ending the session from inside the program, as SIGTERM, SIGHUP and SIGINT do.
#pragma once

namespace platform {

// Asks the program to end as when the session ends: every top-level window is asked, told
// the answer, and the program ends.
void request_session_end();

}  // namespace platform
