// The settings directory, which stands in for the Windows directory: bare profile file names
// (RURUDORO.INI, WIN.INI) live there.
#pragma once

#include <string>

namespace platform::kernel {

// $XDG_CONFIG_HOME/horovane, or ~/.config/horovane when XDG_CONFIG_HOME is unset, empty or
// relative (a relative one is invalid by the XDG rules). Read from the environment on every
// call; empty when no home directory can be found.
std::string settings_directory();

// Creates the settings directory and any missing parents with mode 0700. True when it exists
// as a directory afterwards.
bool make_settings_directory();

}  // namespace platform::kernel
