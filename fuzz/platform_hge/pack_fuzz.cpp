// A resource pack is a file a player can replace: any bytes are attached as rozidiz attaches
// "data.zip", and every file the pack lists is read through the engine's resource loader.
#include <physfs.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../memory_file.h"
#include "hge/hge.h"
#include "hge/wide.h"

namespace {

// Every file below dir, at most limit of them (a damaged pack may list a great many), at most
// depth folders down. A name that is empty, "." or ".." names no new folder: a pack whose entry
// is "//player.png" lists a folder called "" in the root and again inside itself, and the path
// built from it is the folder it was listed in.
void listFiles(const std::string& dir, std::vector<std::string>& out, size_t limit, int depth) {
  char** names = PHYSFS_enumerateFiles(dir.c_str());
  if (!names) return;
  for (char** n = names; *n && out.size() < limit; ++n) {
    const std::string name = *n;
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) continue;
    const std::string path = dir.empty() ? name : dir + "/" + name;
    PHYSFS_Stat st{};
    if (!PHYSFS_stat(path.c_str(), &st)) continue;
    if (st.filetype == PHYSFS_FILETYPE_DIRECTORY) {
      if (depth > 0) listFiles(path, out, limit, depth - 1);
    } else {
      out.push_back(path);
    }
  }
  PHYSFS_freeList(names);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HGE* hge = hgeCreate(HGE_VERSION);
  MemoryFile file(data, size);
  if (file.path().empty()) return 0;
  const std::wstring pack = hge::fromUtf8(file.path());
  if (!hge->Resource_AttachPack(pack.c_str(), nullptr)) return 0;
  std::vector<std::string> files;
  listFiles("", files, 64, 8);
  files.push_back("data/resource.res");  // the first file the game asks for
  for (const std::string& f : files) {
    uint32_t n = 0;
    const std::wstring name = hge::fromUtf8(f);
    hge->Resource_Free(hge->Resource_Load(name.c_str(), &n));
  }
  hge->Resource_RemovePack(pack.c_str());
  return 0;
}
