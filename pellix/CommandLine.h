// The pellix program's command line: --help, and --resave, which opens a map and saves it again
// with no window (renamed, rescaled or to another file if asked), for scripts and batch work.
// Relies on the Qt-free core (AsdFile, Cp1251) only, so it runs where there is no display.
#pragma once

#include <optional>

// Handles the options above; the program's exit status when one was given and the editor is not
// to start, nothing otherwise (the window's own options, such as Qt's, are left to it).
std::optional<int> RunCommandLine(int argc, char** argv);
