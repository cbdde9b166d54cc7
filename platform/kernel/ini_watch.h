// Tells when WIN.INI in the settings directory changes, so that the host can send
// WM_WININICHANGE. It is an inotify descriptor that becomes readable on a change and costs
// nothing while nothing happens. A settings directory that does not exist yet is not created:
// the watch sits on its nearest existing ancestor and moves down as the missing directories
// appear, and moves back up if they are removed.
#pragma once

#include <string>

namespace platform::kernel {

class IniWatch {
public:
    // Watches file_name in directory (by default WIN.INI in the settings directory).
    IniWatch();
    IniWatch(std::string directory, std::string file_name);
    ~IniWatch();
    IniWatch(const IniWatch&) = delete;
    IniWatch& operator=(const IniWatch&) = delete;

    // Readable when events are waiting; -1 when inotify is not available.
    int fd() const { return fd_; }

    // Reads every waiting event without blocking and answers whether the file was created,
    // written, moved in or out, or deleted (also with its directory) since the last call.
    bool drain();

private:
    // Puts the one watch on the directory, or on its nearest existing ancestor.
    void arm();

    std::string directory_;
    std::string file_name_;
    std::string watched_;  // the directory the watch is on
    int fd_ = -1;
    int watch_ = -1;
};

}  // namespace platform::kernel
