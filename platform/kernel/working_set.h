// The process's working set: the pages it has resident. Start-up touches code and read-only
// data that an idle program never runs again (the font engine's first glyphs, the settings
// loader, the window's creation), and the kernel keeps those pages mapped for as long as the
// process lives. Trimming drops the mappings of the clean pages of every loaded object; they
// stay in the page cache, so what the idle path still runs comes back as minor faults at its
// next wake-up and stays, and the rest stops counting against the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform::kernel {

// What one trim did.
struct WorkingSetTrim {
    bool traced = false;       // nothing was trimmed: a tracer's breakpoints live in private
                               // copies of text pages, which a trim would throw away
    int objects_trimmed = 0;   // loaded objects whose read-only segments were let go
    int objects_skipped = 0;   // the vDSO (no file behind it), objects with text relocations
    size_t bytes = 0;          // the ranges let go, resident or not
};

// Lets go of the clean pages of every loaded object (its segments that are never written:
// code and read-only data) and gives the heap's free pages back to the system. Writable
// segments keep their pages: relocation wrote them, and only this process has them.
WorkingSetTrim trim_working_set();

// Whether a /proc/PID/status text says the process is traced (or cannot tell: no TracerPid).
bool status_says_traced(std::string_view status);

// When the idle loop trims: once the program has stayed on its idle path for a while, that is
// once its windows and the glyphs it has rendered have stayed as they are. Start-up creates the
// window and paints the first face; a dialog or menu brings its own code and heap in and gives
// most of the heap back when it closes; a new glyph (a digit at the minute, until each has been
// drawn once; a new date) brings the font engine back. Each settles into an idle loop that runs
// for hours, so each is followed by one trim; a trim costs a few hundred minor faults once,
// which an idle second does not notice.
class WorkingSetKeeper {
public:
    static constexpr int64_t settle_us = 2000000;

    // At each wait for input or a timer: the monotonic time, how many windows exist and how
    // many glyphs have been rendered. Trims at the first such wait settle_us after either last
    // changed.
    void idle(int64_t now_us, size_t windows, size_t glyphs);
    int trims() const { return trims_; }

private:
    size_t windows_ = SIZE_MAX;  // none seen yet: the first wait starts the settling
    size_t glyphs_ = 0;
    int64_t changed_us_ = 0;
    bool pending_ = false;
    int trims_ = 0;
};

}  // namespace platform::kernel
