// ProfileStore: the profile file's reader and writer and the store's operations.
#include "ui/ProfileStore.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "core/files.h"
#include "hge/filecheck.h"
#include "hge/hge.h"
#include "hge/wide.h"

namespace rozidiz {

namespace {

// Value name under which SetName and GetName keep a profile's name; it is stored, written and read
// like any other named value.
const wchar_t* const kPlayerName = L"_PLAYERNAME_";

// Cursor over the file bytes: p is the next unread byte and left how many remain. Each read checks
// left first and moves nothing on failure, so ParseProfiles can tell how far it got.
struct Reader {
  const uint8_t* p;
  size_t left;

  bool i32(int32_t& out) {
    if (left < 4) return false;
    // Little-endian: bytes 01 00 00 00 give 1, and FF FF FF FF give -1 after the cast to int32_t.
    out = static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                               static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
    p += 4;
    left -= 4;
    return true;
  }
  // n UTF-16 units; the caller has checked n >= 0.
  bool units(int32_t n, std::wstring& out) {
    // Widened to 64 bits so a count near INT32_MAX cannot wrap when doubled. For example, n = 3
    // needs 6 bytes, and with 5 left nothing is allocated or read.
    if (static_cast<uint64_t>(n) * 2 > left) return false;
    out.resize(static_cast<size_t>(n));
    // Each unit is two bytes, low byte first, stored in one wchar_t.
    for (int32_t i = 0; i < n; ++i) out[i] = static_cast<wchar_t>(p[2 * i] | p[2 * i + 1] << 8);
    p += 2 * static_cast<size_t>(n);
    left -= 2 * static_cast<size_t>(n);
    return true;
  }
};

// Writes the low byte first, the inverse of Reader::i32; callers pass negative values as their
// two's-complement bits.
void putI32(std::vector<uint8_t>& out, uint32_t v) {
  out.insert(out.end(), {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                         static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)});
}

// The length prefix counts units, not bytes, to match Reader::units; each wchar_t keeps only its
// low 16 bits.
void putUnits(std::vector<uint8_t>& out, const std::wstring& s) {
  putI32(out, static_cast<uint32_t>(s.size()));
  for (wchar_t c : s) {
    const uint32_t u = static_cast<uint32_t>(c);
    out.push_back(static_cast<uint8_t>(u));
    out.push_back(static_cast<uint8_t>(u >> 8));
  }
}

// Reads one value; false with *error set when the data is damaged.
bool readValue(Reader& r, ProfileValue& v, std::string* error) {
  // Each comma expression sets *error and returns false in one statement, so error must not be
  // null; ParseProfiles makes sure of that with its scratch string.
  int32_t len = 0;
  if (!r.i32(len)) return *error = "the data ends inside a value name", false;
  if (len < 0) return *error = "negative name length", false;
  // A zero length reads no units and leaves the fresh value's name empty.
  if (len > 0 && !r.units(len, v.name)) return *error = "a name is longer than the data", false;
  if (!r.i32(v.type)) return *error = "the data ends before a value type", false;
  switch (v.type) {
    case ProfileValue::Integer:
      if (!r.i32(v.integer)) return *error = "the data ends inside an integer", false;
      return true;
    case ProfileValue::Float: {
      int32_t bits = 0;
      if (!r.i32(bits)) return *error = "the data ends inside a float", false;
      v.floatBits = static_cast<uint32_t>(bits);
      return true;
    }
    case ProfileValue::String: {
      int32_t n = 0;
      if (!r.i32(n)) return *error = "the data ends before a text length", false;
      // A text length of zero or less reads nothing and leaves text empty, so SerializeProfiles
      // writes it back with length 0.
      if (n > 0 && !r.units(n, v.text)) return *error = "a text is longer than the data", false;
      return true;
    }
    case ProfileValue::Block: {
      int32_t n = 0;
      if (!r.i32(n)) return *error = "the data ends before a block size", false;
      if (n > 0) {
        // n is positive here, so the cast cannot wrap, and checking it against left before assign
        // keeps a size larger than the data from allocating.
        if (static_cast<size_t>(n) > r.left) return *error = "a block is longer than the data", false;
        v.block.assign(r.p, r.p + n);
        r.p += n;
        r.left -= static_cast<size_t>(n);
      }
      return true;
    }
    case ProfileValue::Bool:
      if (r.left < 1) return *error = "the data ends inside a boolean", false;
      // The byte is kept exactly, so values other than 0 and 1 come through a rewrite unchanged.
      v.flag = *r.p++;
      --r.left;
      return true;
    default:
      // Other types carry no payload: the value is kept as it is (name and type) and written
      // back the same way.
      return true;
  }
}

}  // namespace

namespace {

// Appends to out rather than replacing it, and pushes a profile only after all its values were
// read. A failure inside the third profile therefore leaves exactly two in out.
bool readProfiles(Reader& r, std::vector<Profile>& out, std::string* error) {
  int32_t count = 0;
  if (!r.i32(count)) return *error = "the file is shorter than its profile count", false;
  if (count < 0) return *error = "negative profile count", false;
  for (int32_t i = 0; i < count; ++i) {
    Profile p;
    int32_t values = 0;
    // Short-circuit: the value count is read only when the index was.
    if (!r.i32(p.index) || !r.i32(values))
      return *error = "the data ends inside profile " + std::to_string(i + 1), false;
    if (values < 0) return *error = "negative value count", false;
    for (int32_t j = 0; j < values; ++j) {
      ProfileValue v;
      if (!readValue(r, v, error)) return false;
      p.values.push_back(std::move(v));
    }
    out.push_back(std::move(p));
  }
  return true;
}

}  // namespace

bool ParseProfiles(const uint8_t* data, size_t size, std::vector<Profile>& out, std::string* error,
                   size_t* used) {
  std::string scratch;
  // A null data pointer counts as zero bytes, so the count read fails with an error instead of
  // touching memory.
  Reader r{data, data ? size : 0};
  // scratch takes the message when the caller passed no error pointer, since readValue always
  // writes through it.
  const bool complete = readProfiles(r, out, error ? error : &scratch);
  // Counts consumed bytes even after a failure. For example, size 20 with 4 bytes unread gives 16,
  // which includes any partly read profile.
  if (used) *used = (data ? size : 0) - r.left;
  return complete;
}

// Writes the layout readProfiles expects: the count, then for each profile its index and value
// count, then each value as name, type and a payload chosen by type.
std::vector<uint8_t> SerializeProfiles(const std::vector<Profile>& profiles) {
  std::vector<uint8_t> out;
  putI32(out, static_cast<uint32_t>(profiles.size()));
  for (const Profile& p : profiles) {
    putI32(out, static_cast<uint32_t>(p.index));
    putI32(out, static_cast<uint32_t>(p.values.size()));
    for (const ProfileValue& v : p.values) {
      putUnits(out, v.name);
      putI32(out, static_cast<uint32_t>(v.type));
      switch (v.type) {
        case ProfileValue::Integer: putI32(out, static_cast<uint32_t>(v.integer)); break;
        case ProfileValue::Float: putI32(out, v.floatBits); break;
        case ProfileValue::String: putUnits(out, v.text); break;
        case ProfileValue::Block:
          putI32(out, static_cast<uint32_t>(v.block.size()));
          out.insert(out.end(), v.block.begin(), v.block.end());
          break;
        case ProfileValue::Bool: out.push_back(v.flag); break;
        // Types outside 0 to 4 were read with no payload, so only their name and type are written
        // and they come back unchanged.
        default: break;
      }
    }
  }
  return out;
}

// The store holds its own engine reference, used only for logging and released in the destructor.
ProfileStore::ProfileStore() : hge_(hgeCreate(HGE_VERSION)) {}

ProfileStore::~ProfileStore() {
  if (hge_) hge_->Release();
}

void ProfileStore::log(const std::wstring& line) const {
  // The line goes through "%s" so a percent sign in a path or message is printed rather than taken
  // as a format.
  if (hge_) hge_->System_Log(L"%s", line.c_str());
}

bool ProfileStore::Load(const std::wstring& path) {
  // Clear also drops the selection, so after any load, even a failed one, SelectedIndex is -1
  // until Select is called.
  Clear();
  damaged_ = unreadable_ = refusalLogged_ = false;
  problem_.clear();
  // An empty argument reloads the remembered path.
  if (!path.empty()) path_ = path;
  const std::filesystem::path file(hge::toUtf8(path_));
  const size_t stale = core::removeStaleTempFiles(file).size();
  if (stale > 0)
    log(hge::format(L"Removed %d temporary file(s) left beside '%s' by an interrupted save.",
                    static_cast<int>(stale), path_.c_str()));
  std::vector<uint8_t> bytes;
  std::string why;
  hge::ReadResult read = hge::readWholeFile(file, bytes, &why);
  // A missing file is first written as an empty store (a count of 0) and then read back, so a path
  // that cannot be written makes Load fail here.
  if (read == hge::ReadResult::Missing) {
    if (!Save()) return false;
    read = hge::readWholeFile(file, bytes, &why);
  }
  if (read != hge::ReadResult::Ok) {
    // Whatever it holds stays as it is: nothing is written over it in this run.
    unreadable_ = true;
    problem_ = hge::format(L"Profile file '%s' cannot be read (%S); its pilots are not shown, and "
                           L"nothing is saved over it in this run.", path_.c_str(), why.c_str());
    log(problem_);
    return false;
  }
  std::string error;
  size_t used = 0;
  // profiles_ was emptied by Clear, so after a failure it holds exactly the complete profiles read
  // before the damage.
  if (!ParseProfiles(bytes.data(), bytes.size(), profiles_, &error, &used)) {
    log(hge::format(L"Profile file '%s' is damaged (%S); %d profile(s) kept.", path_.c_str(),
                    error.c_str(), static_cast<int>(profiles_.size())));
    // Set so that the next Save keeps a copy of the file before replacing it; Load still returns
    // false.
    damaged_ = true;
    return false;
  }
  if (used < bytes.size()) {
    // Bytes after the last profile would go with the next save: kept like a damaged file's.
    log(hge::format(L"Profile file '%s' has %d byte(s) after its last profile; they are ignored, "
                    L"and the file is kept as a copy before it is rewritten.", path_.c_str(),
                    static_cast<int>(std::min<size_t>(bytes.size() - used, 0x7FFFFFFF))));
    damaged_ = true;
  }
  return true;
}

bool ProfileStore::Save(const std::wstring& path) {
  // Moving to another path drops the unreadable state, because that refusal concerned the old file
  // only.
  if (!path.empty() && path != path_) {
    path_ = path;
    unreadable_ = false;
  }
  if (path_.empty()) return false;
  if (unreadable_) {
    // Only the first refused save is logged, so a save attempted every frame does not flood the
    // log.
    if (!refusalLogged_)
      log(hge::format(L"Profiles are not saved in this run: '%s' could not be read.", path_.c_str()));
    refusalLogged_ = true;
    return false;
  }
  // The bytes are written whole by writeFileAtomic, so an interrupted save leaves a temporary
  // file, which the next Load removes.
  const std::vector<uint8_t> bytes = SerializeProfiles(profiles_);
  std::string error;
  if (damaged_) {
    // What could not be read would be lost with this rewrite: keep the file as it was first.
    std::filesystem::path kept;
    if (!core::keepDamagedCopy(std::filesystem::path(hge::toUtf8(path_)), &kept, &error)) {
      log(hge::format(L"Could not keep a copy of the damaged profile file '%s' (%S); it is not "
                      L"rewritten.", path_.c_str(), error.c_str()));
      return false;
    }
    // When no kept path comes back, nothing is logged.
    if (!kept.empty())
      log(hge::format(L"The damaged profile file '%s' is kept as '%S'.", path_.c_str(),
                      kept.string().c_str()));
    // Cleared as soon as the copy exists, so later saves rewrite the file without copying it
    // again.
    damaged_ = false;
  }
  if (!core::writeFileAtomic(std::filesystem::path(hge::toUtf8(path_)), bytes.data(), bytes.size(),
                             &error)) {
    log(hge::format(L"Could not save profiles to '%s': %S", path_.c_str(), error.c_str()));
    return false;
  }
  return true;
}

Profile* ProfileStore::find(int index) {
  // A negative index means the selected profile; when none is selected, the result is null.
  if (index < 0) index = selected_;
  if (index < 0) return nullptr;
  // If several profiles share an index, the first one in the vector is returned.
  for (Profile& p : profiles_)
    if (p.index == index) return &p;
  return nullptr;
}

const Profile* ProfileStore::find(int index) const {
  // The non-const find changes nothing, so casting away const only reuses its search.
  return const_cast<ProfileStore*>(this)->find(index);
}

ProfileValue* ProfileStore::value(Profile* p, const std::wstring& name) {
  for (ProfileValue& v : p->values)
    if (v.name == name) return &v;
  // A name not yet present is appended with default type Integer and value 0; the setters then
  // overwrite its type and payload.
  p->values.emplace_back();
  p->values.back().name = name;
  return &p->values.back();
}

int ProfileStore::Select(int index) {
  // -2 only queries. -1 and every other negative clear the selection.
  if (index == -2) return selected_;
  if (index < 0) return selected_ = -1;
  // The new profile's name value is stored as Integer 0, because SetString gets empty text, so
  // GetName returns null for it.
  if (!find(index)) Create(index, std::wstring());
  return selected_ = index;
}

bool ProfileStore::Exists(int index) const { return find(index) != nullptr; }

void ProfileStore::Delete(int index) {
  if (index < 0) index = selected_;
  if (index < 0) return;
  // Only the first profile with that index is erased.
  auto it = std::find_if(profiles_.begin(), profiles_.end(),
                         [index](const Profile& p) { return p.index == index; });
  if (it == profiles_.end()) return;
  profiles_.erase(it);
  // Deleting the selected profile leaves none selected rather than moving to another.
  if (index == selected_) selected_ = -1;
}

void ProfileStore::Create(int index, const std::wstring& name) {
  // Appends without checking for an existing index; Select checks with find first.
  profiles_.push_back(Profile{index, {}});
  SetName(name, index);
}

void ProfileStore::Clear() {
  profiles_.clear();
  selected_ = -1;
}

void ProfileStore::SetInteger(const std::wstring& name, int v, int index) {
  Profile* p = find(index);
  if (name.empty() || !p) return;
  ProfileValue* val = value(p, name);
  // Earlier text and block are cleared, so a value that changes type keeps no old payload.
  val->text.clear();
  val->block.clear();
  val->type = ProfileValue::Integer;
  val->integer = v;
}

void ProfileStore::SetString(const std::wstring& name, const std::wstring& text, int index) {
  Profile* p = find(index);
  if (name.empty() || !p) return;
  ProfileValue* val = value(p, name);
  val->text.clear();
  val->block.clear();
  // Empty text is stored as Integer 0, not as an empty String, so GetString reports it as absent
  // (null) and GetInteger reads 0.
  val->type = ProfileValue::Integer;
  val->integer = 0;
  if (!text.empty()) {
    val->type = ProfileValue::String;
    val->text = text;
  }
}

int ProfileStore::GetInteger(const std::wstring& name, int index) const {
  const Profile* p = find(index);
  if (!p) return 0;
  for (const ProfileValue& v : p->values)
    if (v.name == name) return v.type == ProfileValue::Integer ? v.integer : 0;
  return 0;
}

const wchar_t* ProfileStore::GetString(const std::wstring& name, int index) const {
  const Profile* p = find(index);
  if (!p) return nullptr;
  for (const ProfileValue& v : p->values)
    if (v.name == name) return v.type == ProfileValue::String ? v.text.c_str() : nullptr;
  return nullptr;
}

void ProfileStore::SetName(const std::wstring& text, int index) { SetString(kPlayerName, text, index); }

const wchar_t* ProfileStore::GetName(int index) const { return GetString(kPlayerName, index); }

}  // namespace rozidiz
