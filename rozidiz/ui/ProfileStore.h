// Player profiles and their records, kept in "profile.dat" in the per-user folder: each profile
// has a slot index and named values (the name "_PLAYERNAME_", the records "SCORE" and "TIME").
// The file is little-endian; texts are UTF-16 units (one per wchar_t, see hge/wide.h). Saving is
// crash-safe (core::writeFileAtomic); a damaged file keeps the profiles read completely and
// logs one line through the engine, and is copied beside itself before it is first rewritten;
// one that cannot be read is left alone. Wherever an index is taken, a negative one means the
// selected profile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class HGE;

namespace rozidiz {

struct ProfileValue {
  enum Type : int32_t { Integer = 0, Float = 1, String = 2, Block = 3, Bool = 4 };
  std::wstring name;
  int32_t type = Integer;     // 0 to 4; a value of any other type has no payload
  int32_t integer = 0;
  uint32_t floatBits = 0;     // the float's bytes, kept exactly
  std::wstring text;          // type 2
  std::vector<uint8_t> block; // type 3
  uint8_t flag = 0;           // type 4
};

struct Profile {
  int32_t index = 0;
  std::vector<ProfileValue> values;  // in creation order
};

// Reads a whole profile file. Returns true when it was complete; otherwise *error says what was
// wrong and out holds every profile that was read completely. *used (when given) is the number
// of bytes read, which is short of size when something follows the last profile. Never
// allocates more than the data could hold.
bool ParseProfiles(const uint8_t* data, size_t size, std::vector<Profile>& out, std::string* error,
                   size_t* used = nullptr);
std::vector<uint8_t> SerializeProfiles(const std::vector<Profile>& profiles);

class ProfileStore {
 public:
  ProfileStore();
  ~ProfileStore();
  ProfileStore(const ProfileStore&) = delete;
  ProfileStore& operator=(const ProfileStore&) = delete;

  // Empties the store and reads the file (path remembered when not empty), after removing what
  // interrupted saves left beside it. A missing file is created empty first. False when nothing
  // could be read or the file was damaged. A file that is there but cannot be read is never
  // written over while this path is the store's (Problem() says so).
  bool Load(const std::wstring& path);
  // Writes the whole store to the given (then remembered) or remembered path.
  bool Save(const std::wstring& path = std::wstring());
  // The line logged when the file could not be read at the last load; empty otherwise.
  const std::wstring& Problem() const { return problem_; }

  // -2: the selected index, unchanged; other negatives: select none, -1; otherwise select the
  // profile with that index, creating an unnamed one when there is none. Returns the index.
  int Select(int index);
  bool Exists(int index) const;
  void Delete(int index);
  void Create(int index, const std::wstring& name);
  void Clear();

  void SetInteger(const std::wstring& name, int value, int index = -1);
  void SetString(const std::wstring& name, const std::wstring& text, int index = -1);
  int GetInteger(const std::wstring& name, int index = -1) const;     // 0 when absent
  const wchar_t* GetString(const std::wstring& name, int index = -1) const;  // null when absent
  void SetName(const std::wstring& text, int index = -1);
  const wchar_t* GetName(int index = -1) const;

  int SelectedIndex() const { return selected_; }
  const std::vector<Profile>& profiles() const { return profiles_; }
  const std::wstring& path() const { return path_; }

 private:
  Profile* find(int index);
  const Profile* find(int index) const;
  ProfileValue* value(Profile* p, const std::wstring& name);
  void log(const std::wstring& line) const;

  HGE* hge_;
  std::vector<Profile> profiles_;
  int selected_ = -1;  // index of the selected profile, -1 none
  std::wstring path_;
  bool damaged_ = false;  // the file was read as damaged and has not been rewritten since
  bool unreadable_ = false;     // the file is there but could not be read: it is never written
  bool refusalLogged_ = false;  // a save refused for that reason has been logged
  std::wstring problem_;
};

}  // namespace rozidiz
