#pragma once
// The user's own folders, as the XDG base directories name them: the home
// folder, and the configuration and data folders below it unless an XDG
// variable moves them. The list file and the sound settings find their
// per-user places through these, so both follow one rule.

#include <string>

// $HOME when it holds an absolute path, else the home folder the password
// database gives the user; "" when neither gives one.
std::string HomeFolder();

// An XDG base folder: `xdgValue` (the variable's value) when it is an
// absolute path, a relative one being ignored as if unset; else `underHome`
// below `home` when there is a home folder; else "".
std::string XdgBaseFolder(const std::string& xdgValue, const std::string& home,
                          const char* underHome);
