// --help and --resave: the map read, changed as asked, and written the way the editor's Save
// writes it (crash-safe, stale temporary files of the folder removed first).
#include "CommandLine.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "AsdFile.h"
#include "Cp1251.h"

namespace {

constexpr const char* kUsage =
    "Usage: pellix [--help] [--version]\n"
    "       pellix --resave MAP [--name TEXT] [--scale NUMBER] [--output FILE]\n"
    "\n"
    "Pellix edits polygon maps (.ASD files). With no options it opens its window.\n"
    "\n"
    "  --resave MAP      open MAP and save it again without a window, then exit. The file is\n"
    "                    replaced as Save replaces it: the old map or the new one is there at\n"
    "                    every moment, never a mix. A map that is damaged, is not a map or\n"
    "                    cannot be read is left as it is.\n"
    "  --name TEXT       with --resave: the map's new name (at most 32 characters are kept)\n"
    "  --scale NUMBER    with --resave: the map's new scale, with \".\" as the decimal separator\n"
    "  --output FILE     with --resave: write FILE instead of MAP, which stays as it is\n"
    "  -h, --help        show this text\n"
    "  --version         show the program's version\n"
    "\n"
    "Exit status: 0 when the map was saved, 1 when a file could not be read or written, 2 for a\n"
    "wrong command line.\n";

std::string Quoted(const std::string& file, const std::string& what) {
  return "Error : File \"" + file + "\"" + what;
}

int Fail(const std::string& text, int status) {
  std::fprintf(stderr, "pellix: %s\n", text.c_str());
  return status;
}

int Resave(const std::string& map, const std::string* name, const std::string* scale, const std::string* output) {
  double newScale = 0;
  if (scale && !ParseScale(*scale, newScale)) return Fail("--scale: \"" + *scale + "\" is not a number", 2);
  std::vector<uint8_t> bytes;
  const FileResult read = ReadWholeFile(map, bytes);
  if (!read.Ok) return Fail(Quoted(map, ReadFailure(read)), 1);
  AsdDocument doc = DecodeAsd(bytes);
  if (doc.Status == AsdStatus::NotIdentified) return Fail(Quoted(map, " not identify"), 1);
  // Saving what was read of a damaged map would throw the rest away.
  if (doc.Status == AsdStatus::Damaged)
    return Fail(Quoted(map, " damaged: " + std::to_string(doc.Meshes.size()) + " of " +
                                std::to_string(doc.HeaderRead ? doc.MeshCount : 0) + " meshes read; not saved"),
                1);
  AsdHeader& h = doc.Header;
  if (name) h.Name = Utf8ToCp1251(*name);
  if (scale) h.Scale = newScale;
  DelphiNow(h.Date, h.Time);
  const std::string& target = output ? *output : map;
  const FileResult written = WriteFileAtomic(target, EncodeAsd(h, doc.Meshes));
  if (!written.Ok && !written.Created) return Fail(Quoted(target, " not create"), 1);
  if (!written.Ok) return Fail(Quoted(target, " not saved (" + written.Error + ")"), 1);
  return 0;
}

}  // namespace

std::optional<int> RunCommandLine(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  for (std::string_view a : args)
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
  std::optional<std::string> map, name, scale, output;
  bool resave = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::optional<std::string>* value = nullptr;
    if (args[i] == "--resave") {
      resave = true;
      value = &map;
    } else if (args[i] == "--name") {
      value = &name;
    } else if (args[i] == "--scale") {
      value = &scale;
    } else if (args[i] == "--output") {
      value = &output;
    } else if (resave || map) {
      return Fail(std::string("unknown option ") + std::string(args[i]) + " (see pellix --help)", 2);
    } else {
      continue;  // the window's
    }
    if (i + 1 >= args.size()) return Fail(std::string(args[i]) + " needs a value (see pellix --help)", 2);
    *value = std::string(args[++i]);
  }
  if (!resave) {
    if (name || scale || output) return Fail("--name, --scale and --output go with --resave (see pellix --help)", 2);
    return std::nullopt;
  }
  return Resave(*map, name ? &*name : nullptr, scale ? &*scale : nullptr, output ? &*output : nullptr);
}
