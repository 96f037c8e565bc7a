// Windows-1251, the 8-bit code page of map names and texture names in map files, to and from
// UTF-8. Characters the code page lacks become '?'.
#pragma once

#include <string>
#include <string_view>

std::string Cp1251ToUtf8(std::string_view bytes);
std::string Utf8ToCp1251(std::string_view utf8);
