// Files: Windows-style names mapped to this system, the program's folder, the per-user folder,
// whole-file reads and crash-safe writes. Text code page conversion (Windows-1251 <-> UTF-8).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// The program's folder, where its data lies (absolute, no trailing separator): the folder of
// the running executable, or, when it runs from an install tree, that tree's
// share/tarvost/<folder> (see findDataFolder). The engine library, which has its own copy of
// this module, finds the same folder from the same executable.
std::filesystem::path programDir();
// Overrides programDir() (tests); installed says whether it stands for an install tree.
void setProgramDir(const std::filesystem::path& dir, bool installed = false);

// First call of each program's main (name: "kimbrel-nomusic"). Answers --version and --help, and then
// returns false: main ends with 0.
bool startProgram(int argc, char** argv, std::string_view name);
// True when programDir() lies in an install tree.
bool runsInstalled();

// Where a file that the player changes is kept (program: "Kimbrel"): beside the program, as
// mapWindowsPath(name) gives it, while it runs from its build tree and its folder is writable;
// else userDataDir()/tarvost/<program>/name, made the first time as a copy of the shipped file
// beside the program (when there is one). The install tree is never written to.
std::filesystem::path playerFile(std::string_view name, std::string_view program);

// "\" becomes "/"; with cp1251 set, Windows-1251 bytes become UTF-8. A relative name is
// resolved against programDir(), whatever the current folder is.
std::filesystem::path mapWindowsPath(std::string_view name, bool cp1251 = false);

// $XDG_DATA_HOME, else $HOME/.local/share (the application-data folder). Empty if neither.
std::filesystem::path userDataDir();

std::string cp1251ToUtf8(std::string_view bytes);
// Characters with no Windows-1251 form become '?'.
std::string utf8ToCp1251(std::string_view utf8);

std::optional<std::vector<uint8_t>> readFile(const std::filesystem::path& path);

// Writes the whole file crash-safely: a temporary file in the same folder (named
// ".NAME.tmp-PID", which no loader reads), fsync, rename over the old file, fsync the folder.
// On any failure the old file stays as it was, the temporary file is removed, and *error says
// what failed.
bool writeFileAtomic(const std::filesystem::path& path, const void* data, size_t size,
                     std::string* error = nullptr);

// Removes what interrupted runs left of writeFileAtomic's temporary files for path: regular
// files named exactly ".NAME.tmp-PID" beside it whose process is gone, is this one (nothing is
// being written yet when a program calls this at start) or which are over an hour old (the PID
// was taken again). Nothing else is touched. Returns the files removed.
std::vector<std::filesystem::path> removeStaleTempFiles(const std::filesystem::path& path);

// Before a file that was read as damaged is first rewritten: copies it beside itself as
// "NAME.damaged", or "NAME.damaged.2", ".3", ... when earlier copies are there (one is never
// overwritten). True with *kept set to the copy, or to an empty path when there is no file to
// keep; false with *error set when no copy could be made.
bool keepDamagedCopy(const std::filesystem::path& path, std::filesystem::path* kept,
                     std::string* error = nullptr);

}  // namespace core
