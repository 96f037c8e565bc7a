// Telling a file that is missing from one that is there but cannot be read, and an INI file
// that holds something other than sections, keys and comments. The engine uses them for its
// settings file, the game for its profiles and layout, so each can say what is wrong.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace hge {

enum class ReadResult { Ok, Missing, Unreadable };

// Reads the whole file into out. Missing: nothing of that name is there. Unreadable: something
// is (a file without read permission, a folder, a read error); *why says what.
ReadResult readWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& out,
                         std::string* why = nullptr);

// Empty when every line of the text is blank, a comment (";" or "#"), a [section] or a
// key=value line; otherwise what is wrong, as "line 3 is not a section, a key or a comment"
// or "it holds NUL bytes" (a binary file).
std::string iniDamage(std::string_view text);

}  // namespace hge
