// --help and --resave: the map read, changed as asked, and written the way the editor's Save
// writes it (crash-safe, stale temporary files of the folder removed first).
#include "CommandLine.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "AsdFile.h"
#include "Cp1251.h"
#include "RozidizLevel.h"

#include <filesystem>

namespace {

// Printed whole on -h or --help; the exit statuses it lists are the ones the functions below
// return.
constexpr const char* kUsage =
    "Usage: pellix [--help] [--version]\n"
    "       pellix --resave MAP [--name TEXT] [--scale NUMBER] [--output FILE]\n"
    "       pellix --export-rozidiz MAP.ASD OUT.ter\n"
    "       pellix --import-rozidiz IN.ter MAP.ASD\n"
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
    "  --export-rozidiz MAP.ASD OUT.ter\n"
    "                    write MAP as a rozidiz level: each mesh one group of segments (a mesh\n"
    "                    whose texture begins with \"open:\" without its closing edge), the\n"
    "                    start and the finish as the level's start and pad, in whole pixels\n"
    "  --import-rozidiz IN.ter MAP.ASD\n"
    "                    make a map of a rozidiz level; an existing MAP is never replaced\n"
    "  -h, --help        show this text\n"
    "  --version         show the program's version\n"
    "\n"
    "Exit status: 0 when the map (or level) was saved, 1 when a file could not be read or\n"
    "written, 2 for a wrong command line.\n";

// Gives Error : File "m.ASD" followed by `what`, which the callers start with a space.
std::string Quoted(const std::string& file, const std::string& what) {
  return "Error : File \"" + file + "\"" + what;
}

// Prints to stderr and hands back status, so callers can return Fail(...) directly.
int Fail(const std::string& text, int status) {
  std::fprintf(stderr, "pellix: %s\n", text.c_str());
  return status;
}

// The scale is checked before the file is read, so a wrong number ends with status 2 and the map
// is never opened. name, scale and output are null when not given.
int Resave(const std::string& map, const std::string* name, const std::string* scale, const std::string* output) {
  double newScale = 0;
  if (scale && !ParseScale(*scale, newScale)) return Fail("--scale: \"" + *scale + "\" is not a number", 2);
  std::vector<uint8_t> bytes;
  const FileResult read = ReadWholeFile(map, bytes);
  if (!read.Ok) return Fail(Quoted(map, ReadFailure(read)), 1);
  AsdDocument doc = DecodeAsd(bytes);
  // NotIdentified and Damaged both stop here with status 1, leaving the file as it was.
  if (doc.Status == AsdStatus::NotIdentified) return Fail(Quoted(map, " not identify"), 1);
  // Saving what was read of a damaged map would throw the rest away.
  if (doc.Status == AsdStatus::Damaged)
    return Fail(Quoted(map, " damaged: " + std::to_string(doc.Meshes.size()) + " of " +
                                std::to_string(doc.HeaderRead ? doc.MeshCount : 0) + " meshes read; not saved"),
                1);
  // Only the options given change the header; the date and time are always set to now.
  AsdHeader& h = doc.Header;
  if (name) h.Name = Utf8ToCp1251(*name);
  if (scale) h.Scale = newScale;
  DelphiNow(h.Date, h.Time);
  const std::string& target = output ? *output : map;
  const FileResult written = WriteFileAtomic(target, EncodeAsd(h, doc.Meshes));
  // A write that failed without creating the file is reported as "not create"; any other failure
  // is reported with the writer's Error text.
  if (!written.Ok && !written.Created) return Fail(Quoted(target, " not create"), 1);
  if (!written.Ok) return Fail(Quoted(target, " not saved (" + written.Error + ")"), 1);
  return 0;
}

// A map read whole; a damaged one is refused, as converting part of it would lose the rest.
bool ReadMap(const std::string& map, AsdDocument& doc, int& status) {
  std::vector<uint8_t> bytes;
  const FileResult read = ReadWholeFile(map, bytes);
  // The comma operator stores the status and yields false, so the caller returns that status.
  if (!read.Ok) return status = Fail(Quoted(map, ReadFailure(read)), 1), false;
  doc = DecodeAsd(bytes);
  if (doc.Status == AsdStatus::NotIdentified) return status = Fail(Quoted(map, " not identify"), 1), false;
  if (doc.Status == AsdStatus::Damaged)
    return status = Fail(Quoted(map, " damaged: " + std::to_string(doc.Meshes.size()) + " of " +
                                         std::to_string(doc.HeaderRead ? doc.MeshCount : 0) + " meshes read"),
                         1),
           false;
  return true;
}

int ExportRozidiz(const std::string& map, const std::string& out) {
  AsdDocument doc;
  int status = 0;
  // status is set only when ReadMap fails.
  if (!ReadMap(map, doc, status)) return status;
  // The level needs both a start and a pad, so a missing one stops the export before any file is
  // written.
  if (!PointIsSet(doc.Header.StartPoint)) return Fail(Quoted(map, " has no start (Set Start); no level written"), 1);
  if (!PointIsSet(doc.Header.FinishPoint))
    return Fail(Quoted(map, " has no finish (Set Finish), which is the pad; no level written"), 1);
  int outside = 0;
  // outside counts segment ends off the field; they only give a warning, and the level is still
  // written.
  const TerLevel level = MapToLevel(doc.Header, doc.Meshes, &outside);
  if (outside > 0)
    std::fprintf(stderr, "pellix: warning: %d segment end(s) of \"%s\" lie outside the 800 x 600 field\n",
                 outside, map.c_str());
  const FileResult written = WriteFileAtomic(out, EncodeTer(level));
  if (!written.Ok && !written.Created) return Fail(Quoted(out, " not create"), 1);
  if (!written.Ok) return Fail(Quoted(out, " not saved (" + written.Error + ")"), 1);
  return 0;
}

int ImportRozidiz(const std::string& ter, const std::string& map) {
  std::vector<uint8_t> bytes;
  const FileResult read = ReadWholeFile(ter, bytes);
  if (!read.Ok) return Fail(Quoted(ter, ReadFailure(read)), 1);
  TerLevel level;
  std::string why;
  if (!DecodeTer(bytes, level, &why)) return Fail(Quoted(ter, " is not a whole rozidiz level: " + why), 1);
  std::error_code ec;
  // An error while checking counts as existing, so the map is written only when it is known not to
  // exist.
  if (std::filesystem::exists(map, ec) || ec)
    return Fail(Quoted(map, " already exists; not replaced (choose another name)"), 1);
  AsdHeader header;
  MeshList meshes;
  LevelToMap(level, header, meshes);
  // The map takes the level file's name without folder or extension, e.g. "IN" for dir/IN.ter, or
  // "Level" when that is empty.
  std::string name = std::filesystem::path(ter).stem().string();
  header.Name = Utf8ToCp1251(name.empty() ? "Level" : name);
  DelphiNow(header.Date, header.Time);
  const FileResult written = WriteFileAtomic(map, EncodeAsd(header, meshes));
  if (!written.Ok && !written.Created) return Fail(Quoted(map, " not create"), 1);
  if (!written.Ok) return Fail(Quoted(map, " not saved (" + written.Error + ")"), 1);
  return 0;
}

}  // namespace

std::optional<int> RunCommandLine(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  // Help comes first: -h or --help anywhere prints the usage and exits 0, even beside other
  // options.
  for (std::string_view a : args)
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
  for (size_t i = 0; i < args.size(); ++i) {
    const bool exporting = args[i] == "--export-rozidiz", importing = args[i] == "--import-rozidiz";
    if (!exporting && !importing) continue;
    // Export and import stand alone: exactly the option and two files, with the option first, e.g.
    // pellix --export-rozidiz a.ASD b.ter.
    if (args.size() != 3 || i != 0)
      return Fail(std::string(args[i]) + " takes two files and nothing else (see pellix --help)", 2);
    const std::string from(args[1]), to(args[2]);
    return exporting ? ExportRozidiz(from, to) : ImportRozidiz(from, to);
  }
  std::optional<std::string> map, name, scale, output;
  bool resave = false;
  // Options may come in any order. A repeated option keeps its last value, and each option takes
  // the next argument as its value, whatever that argument is.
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
  // Without --resave the window starts, unless --name, --scale or --output were given on their
  // own.
  if (!resave) {
    if (name || scale || output) return Fail("--name, --scale and --output go with --resave (see pellix --help)", 2);
    return std::nullopt;
  }
  // map is set whenever resave is, because --resave either took a value or ended with status 2.
  return Resave(*map, name ? &*name : nullptr, scale ? &*scale : nullptr, output ? &*output : nullptr);
}
