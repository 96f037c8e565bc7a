// ResourceManager: every texture, sprite, font (and sound, target, ...) by name, as resource
// scripts declare them. Objects are created on first request, shared by every caller, and
// freed only by Purge (or destruction); callers never delete what they get. Problems are one
// engine log line each and never stop loading. Relies on the engine, its kit classes,
// BitmapFont and StringTable; the script grammar is ResourceScript's.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "hge/hge.h"
#include "hge/hgeanim.h"
#include "hge/hgedistort.h"
#include "hge/hgesprite.h"
#include "ui/BitmapFont.h"
#include "ui/ResourceScript.h"
#include "ui/StringTable.h"

namespace rozidiz {

class ResourceManager : private RecordStore, private ScriptHost {
 public:
  // With a script name, loads it as ChangeScript(name, false). With engine null the manager
  // takes its own engine reference (and releases it when destroyed); a given one is borrowed.
  explicit ResourceManager(const wchar_t* scriptName = nullptr, HGE* engine = nullptr);
  ~ResourceManager() override;
  ResourceManager(const ResourceManager&) = delete;
  ResourceManager& operator=(const ResourceManager&) = delete;

  void ChangeScript(const wchar_t* scriptName, bool purge = true);
  // Frees every object and forgets every record: kinds in keyword order, newest record first.
  void Purge();

  // A declared texture, else the file of that name loaded and registered as a Texture record;
  // 0 with "Can't find resource: %s" when neither works.
  HTEXTURE GetTexture(const wchar_t* name, int group = 0);
  hgeSprite* GetSprite(const wchar_t* name);
  BitmapFont* GetFont(const wchar_t* name);
  hgeAnimation* GetAnimation(const wchar_t* name);
  hgeDistortionMesh* GetDistortionMesh(const wchar_t* name);
  StringTable* GetStringTable(const wchar_t* name);
  HEFFECT GetEffect(const wchar_t* name);
  HMUSIC GetMusic(const wchar_t* name);
  HSTREAM GetStream(const wchar_t* name);
  HTARGET GetTarget(const wchar_t* name);
  void* GetResource(const wchar_t* name, uint32_t* size = nullptr);

  // The record of a name (tests and tools), or nullptr.
  const ResourceRecord* FindRecord(ResourceKind kind, std::wstring_view name) const {
    return find(kind, name);
  }
  size_t RecordCount(ResourceKind kind) const {
    return lists_[static_cast<size_t>(kind)].order.size();
  }

 private:
  struct Entry {
    ResourceRecord rec;
    uintptr_t handle = 0;   // engine handle (or resource bytes) of the loading kinds
    uint32_t size = 0;      // Resource: byte count
    bool reported = false;  // its file was found missing and logged once
    std::unique_ptr<hgeSprite> sprite;
    std::unique_ptr<hgeAnimation> animation;
    std::unique_ptr<hgeDistortionMesh> mesh;
    std::unique_ptr<BitmapFont> font;
    std::unique_ptr<StringTable> strings;
  };
  struct KindList {
    std::vector<std::unique_ptr<Entry>> order;  // oldest first; look-up and purge go newest first
    std::unordered_map<std::wstring, Entry*> byName;
  };

  // RecordStore
  const ResourceRecord* find(ResourceKind kind, std::wstring_view name) const override;
  void add(ResourceRecord record) override;
  // ScriptHost
  std::optional<std::vector<uint8_t>> loadScript(const std::wstring& name) override;
  void log(const std::wstring& line) override;

  Entry* entry(ResourceKind kind, const wchar_t* name);
  Entry* entryOrLog(ResourceKind kind, const wchar_t* name);
  void release(ResourceKind kind, Entry& e);
  void reportMissing(Entry& e);

  HGE* hge_;
  bool owned_;
  std::array<KindList, kResourceKindCount> lists_;
};

}  // namespace rozidiz
