// Per-user folder: "<application data>/<folder>/", made level by level. The application-data
// folder is $XDG_DATA_HOME (else ~/.local/share), created when missing.
#include <filesystem>
#include <system_error>

#include "app/EngineApp.h"
#include "core/files.h"
#include "hge/wide.h"

namespace rozidiz {

bool BuildUserFolder(const wchar_t* folder, std::wstring& out, size_t maxChars) {
  namespace fs = std::filesystem;
  HGE* hge = hgeCreate(HGE_VERSION);
  // Each failure logs its line, releases the engine reference, empties out and returns false.
  auto fail = [&](const std::wstring& line) {
    if (hge) {
      hge->System_Log(L"%s", line.c_str());
      hge->Release();
    }
    out.clear();
    return false;
  };

  fs::path base = core::userDataDir();
  std::error_code ec;
  if (base.empty()) return fail(L"Could not get Application Data.");
  // The directory is checked again because create_directories reports errors only through ec,
  // which is not read.
  if (!fs::is_directory(base, ec)) {
    fs::create_directories(base, ec);
    if (!fs::is_directory(base, ec)) return fail(L"Could not get Application Data.");
  }

  std::wstring path = hge::fromUtf8(base.string());
  if (!path.empty() && path.back() != L'/') path += L'/';
  path += folder ? folder : L"";
  // A trailing separator ensures the loop below also creates the last folder level.
  if (!path.empty() && path.back() != L'/' && path.back() != L'\\') path += L'/';

  // Creates each prefix in turn: "a/b/" makes "<base>/a/" and then "<base>/a/b/"; levels that
  // already exist are skipped.
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] != L'/' && path[i] != L'\\' && i + 1 != path.size()) continue;
    std::wstring prefix = path.substr(0, i + 1);
    fs::path p(hge::toUtf8(prefix));
    if (fs::exists(p, ec)) continue;
    // A failed create is accepted if a directory is there anyway.
    if (!fs::create_directory(p, ec) && !fs::is_directory(p, ec))
      return fail(hge::format(L"Could not create directory '%s'.", prefix.c_str()));
  }

  // The limit is applied only after the folders exist, so a cut path may lose its trailing slash.
  if (path.size() > maxChars) path.resize(maxChars);
  out = path;
  if (hge) hge->Release();
  return true;
}

}  // namespace rozidiz
