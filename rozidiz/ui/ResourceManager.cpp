// ResourceManager: records from scripts, lazy shared objects, purge (see ResourceManager.h).
#include "ui/ResourceManager.h"

#include <algorithm>

namespace rozidiz {

namespace {

// Allowed node counts per side for GetDistortionMesh; a script value outside them is clamped and
// logged.
constexpr int kMinMeshNodes = 2;
constexpr int kMaxMeshNodes = 256;  // per side; a bigger grid is a damaged script, not a design

}  // namespace

// When no engine is given, the manager takes its own reference, and owned_ makes sure only that
// one is released in the destructor.
ResourceManager::ResourceManager(const wchar_t* scriptName, HGE* engine)
    : hge_(engine ? engine : hgeCreate(HGE_VERSION)), owned_(engine == nullptr) {
  // false: nothing is loaded yet, so there is nothing to purge.
  if (scriptName) ChangeScript(scriptName, false);
}

ResourceManager::~ResourceManager() {
  // Purge must run first because freeing handles goes through hge_, which the next line may
  // release.
  Purge();
  if (owned_ && hge_) hge_->Release();
}

void ResourceManager::ChangeScript(const wchar_t* scriptName, bool purge) {
  // With purge true, every record and loaded object of the old script is dropped before the new
  // script is read; with false, the new records are added to the ones already held.
  if (purge) Purge();
  if (!scriptName || !hge_) return;
  ScriptReader reader(*this, *this);
  reader.load(scriptName);
}

std::optional<std::vector<uint8_t>> ResourceManager::loadScript(const std::wstring& name) {
  uint32_t size = 0;
  void* data = hge_->Resource_Load(name.c_str(), &size);
  if (!data) return std::nullopt;
  // The engine's buffer is copied and freed at once, so the returned bytes belong to the caller.
  std::vector<uint8_t> bytes(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  hge_->Resource_Free(data);
  return bytes;
}

void ResourceManager::log(const std::wstring& line) {
  hge_->System_Log(L"%s", line.c_str());
}

const ResourceRecord* ResourceManager::find(ResourceKind kind, std::wstring_view name) const {
  // lists_ holds one KindList per kind, indexed by the enum's value.
  const KindList& l = lists_[static_cast<size_t>(kind)];
  const auto it = l.byName.find(std::wstring(name));
  // byName holds raw pointers to entries owned by order; each Entry lives on the heap, so its
  // address survives order growing.
  return it == l.byName.end() ? nullptr : &it->second->rec;
}

void ResourceManager::add(ResourceRecord record) {
  KindList& l = lists_[static_cast<size_t>(record.kind)];
  auto e = std::make_unique<Entry>();
  e->rec = std::move(record);
  // Names are unique within a kind (the reader refuses duplicates), so a map finds exactly the
  // record a newest-first walk would.
  l.byName[e->rec.name] = e.get();
  // order keeps the entries in the order they were added, which Purge walks backwards.
  l.order.push_back(std::move(e));
}

ResourceManager::Entry* ResourceManager::entry(ResourceKind kind, const wchar_t* name) {
  if (!name) return nullptr;
  KindList& l = lists_[static_cast<size_t>(kind)];
  // Records hold names cut to kMaxNameUnits; a longer request means the same cut name.
  const auto it = l.byName.find(std::wstring(name).substr(0, kMaxNameUnits));
  return it == l.byName.end() ? nullptr : it->second;
}

ResourceManager::Entry* ResourceManager::entryOrLog(ResourceKind kind, const wchar_t* name) {
  Entry* e = entry(kind, name);
  // A null name is logged as empty text.
  if (!e && hge_) hge_->System_Log(L"Can't find resource: %s", name ? name : L"");
  return e;
}

HTEXTURE ResourceManager::GetTexture(const wchar_t* name, int group) {
  if (!hge_) return 0;
  if (Entry* e = entry(ResourceKind::Texture, name)) {
    if (!e->handle) {
      // Loaded on first request and then kept; a failed load leaves handle 0, so the next request
      // tries again.
      e->handle = hge_->Texture_Load(e->rec.source.c_str(), 0, e->rec.mipmap);
      if (!e->handle) reportMissing(*e);
    }
    return e->handle;
  }
  // A name with no declared texture is taken as a file name and loaded directly, without mipmaps.
  const wchar_t* file = name ? name : L"";
  const HTEXTURE t = *file ? hge_->Texture_Load(file, 0, false) : 0;
  if (!t) {
    hge_->System_Log(L"Can't find resource: %s", file);
    return 0;
  }
  ResourceRecord r;
  r.kind = ResourceKind::Texture;
  // Registered under the same cut name that entry() looks up, so the next request for this file
  // finds the record and Purge frees the texture.
  r.name = std::wstring(file).substr(0, kMaxNameUnits);
  r.source = file;
  r.group = group;
  r.mipmap = false;
  add(std::move(r));
  // add has just pushed this record, so order.back() is its entry.
  lists_[static_cast<size_t>(ResourceKind::Texture)].order.back()->handle = t;
  return t;
}

hgeSprite* ResourceManager::GetSprite(const wchar_t* name) {
  Entry* e = entryOrLog(ResourceKind::Sprite, name);
  if (!e) return nullptr;
  if (!e->sprite) {
    const ResourceRecord& r = e->rec;
    // The source is resolved through GetTexture, either as a declared texture or as a file; if the
    // load fails, the sprite is still built, on handle 0.
    auto s = std::make_unique<hgeSprite>(GetTexture(r.source.c_str(), 0), r.rectX, r.rectY, r.rectW,
                                         r.rectH);
    s->SetColor(r.color);
    s->SetZ(r.z);
    s->SetBlendMode(r.blend);
    s->SetHotSpot(r.hotX, r.hotY);
    s->SetFlip(r.flipX, r.flipY, false);
    e->sprite = std::move(s);
  }
  // Built once per entry and owned by it; the pointer stays valid until Purge releases the entry.
  return e->sprite.get();
}

hgeAnimation* ResourceManager::GetAnimation(const wchar_t* name) {
  Entry* e = entryOrLog(ResourceKind::Animation, name);
  if (!e) return nullptr;
  if (!e->animation) {
    const ResourceRecord& r = e->rec;
    auto a = std::make_unique<hgeAnimation>(GetTexture(r.source.c_str(), 0), r.frames, r.fps,
                                            r.rectX, r.rectY, r.rectW, r.rectH);
    a->SetColor(r.color);
    a->SetZ(r.z);
    a->SetBlendMode(r.blend);
    a->SetHotSpot(r.hotX, r.hotY);
    a->SetFlip(r.flipX, r.flipY, false);
    a->SetMode(r.mode);
    e->animation = std::move(a);
  }
  return e->animation.get();
}

BitmapFont* ResourceManager::GetFont(const wchar_t* name) {
  Entry* e = entryOrLog(ResourceKind::Font, name);
  if (!e) return nullptr;
  if (!e->font) {
    const ResourceRecord& r = e->rec;
    auto f = std::make_unique<BitmapFont>(r.source.c_str(), r.mipmap, hge_);
    f->SetColor(r.color);
    f->SetZ(r.z);
    f->SetBlendMode(r.blend);
    f->scale = r.scale;
    f->proportion = r.proportion;
    f->tracking = r.tracking;
    f->spacing = r.spacing;
    f->rotation = r.rotation;
    e->font = std::move(f);
  }
  return e->font.get();
}

hgeDistortionMesh* ResourceManager::GetDistortionMesh(const wchar_t* name) {
  Entry* e = entryOrLog(ResourceKind::Distortion, name);
  if (!e) return nullptr;
  if (!e->mesh) {
    const ResourceRecord& r = e->rec;
    // For example, a script asking for 1 x 300 gets a 2 x 256 mesh and one log line.
    const int cols = std::clamp(r.meshCols, kMinMeshNodes, kMaxMeshNodes);
    const int rows = std::clamp(r.meshRows, kMinMeshNodes, kMaxMeshNodes);
    if (cols != r.meshCols || rows != r.meshRows) {
      hge_->System_Log(L"Distortion '%s': mesh %d x %d is out of range; %d x %d used.",
                       r.name.c_str(), r.meshCols, r.meshRows, cols, rows);
    }
    auto m = std::make_unique<hgeDistortionMesh>(cols, rows);
    m->SetTexture(GetTexture(r.source.c_str(), 0));
    m->SetTextureRect(r.rectX, r.rectY, r.rectW, r.rectH);
    m->SetBlendMode(r.blend);
    // Sets every node to the record's colour and depth.
    m->Clear(r.color, r.z);
    e->mesh = std::move(m);
  }
  return e->mesh.get();
}

StringTable* ResourceManager::GetStringTable(const wchar_t* name) {
  Entry* e = entryOrLog(ResourceKind::StringTable, name);
  if (!e) return nullptr;
  // The table reads its file on first request and then stays loaded.
  if (!e->strings) e->strings = std::make_unique<StringTable>(e->rec.source.c_str(), hge_);
  return e->strings.get();
}

HEFFECT ResourceManager::GetEffect(const wchar_t* name) {
  Entry* e = entryOrLog(ResourceKind::Sound, name);
  if (!e) return 0;
  // A failed load is not reported (see reportMissing) and is tried again at the next request.
  if (!e->handle) e->handle = hge_->Effect_Load(e->rec.source.c_str(), 0);
  return e->handle;
}

HMUSIC ResourceManager::GetMusic(const wchar_t* name) {
  Entry* e = entryOrLog(ResourceKind::Music, name);
  if (!e) return 0;
  if (!e->handle) {
    e->handle = hge_->Music_Load(e->rec.source.c_str(), 0);
    // Amplification is set only on a successful load, once, since later requests return the kept
    // handle.
    if (e->handle) hge_->Music_SetAmplification(e->handle, e->rec.amplify);
  }
  return e->handle;
}

HSTREAM ResourceManager::GetStream(const wchar_t* name) {
  Entry* e = entryOrLog(ResourceKind::Stream, name);
  if (!e) return 0;
  if (!e->handle) e->handle = hge_->Stream_Load(e->rec.source.c_str(), 0);
  return e->handle;
}

HTARGET ResourceManager::GetTarget(const wchar_t* name) {
  Entry* e = entryOrLog(ResourceKind::Target, name);
  if (!e) return 0;
  // The target is created from the record's width, height and depth-buffer flag, not loaded from a
  // file.
  if (!e->handle) e->handle = hge_->Target_Create(e->rec.width, e->rec.height, e->rec.zbuffer);
  return e->handle;
}

void* ResourceManager::GetResource(const wchar_t* name, uint32_t* size) {
  Entry* e = entryOrLog(ResourceKind::Resource, name);
  if (!e) return nullptr;
  if (!e->handle) {
    e->size = 0;
    // The engine's buffer pointer is kept in the integer handle field, and its size in e->size,
    // until release frees it.
    e->handle = reinterpret_cast<uintptr_t>(hge_->Resource_Load(e->rec.source.c_str(), &e->size));
    if (!e->handle) reportMissing(*e);
  }
  // A failed load reports size 0 alongside the null pointer.
  if (size) *size = e->handle ? e->size : 0;
  return reinterpret_cast<void*>(e->handle);
}

// A declared file that does not load is said once (the next request tries again quietly), so
// a missing picture shows in the log without a line every frame. Sounds are not reported:
// without an audio device the engine gives no handle for any of them.
void ResourceManager::reportMissing(Entry& e) {
  // reported is never cleared while the entry lives, so a file is logged at most once per entry
  // until Purge.
  if (e.reported) return;
  e.reported = true;
  hge_->System_Log(L"Can't find resource: %s", e.rec.source.c_str());
}

void ResourceManager::release(ResourceKind kind, Entry& e) {
  // Kinds that hold a handle go to the matching engine free; the other kinds only own objects,
  // which are reset below.
  if (e.handle && hge_) {
    switch (kind) {
      case ResourceKind::Resource:
        hge_->Resource_Free(reinterpret_cast<void*>(e.handle));
        break;
      case ResourceKind::Texture:
        hge_->Texture_Free(e.handle);
        break;
      case ResourceKind::Sound:
        hge_->Effect_Free(e.handle);
        break;
      case ResourceKind::Music:
        hge_->Music_Free(e.handle);
        break;
      case ResourceKind::Stream:
        hge_->Stream_Free(e.handle);
        break;
      case ResourceKind::Target:
        hge_->Target_Free(e.handle);
        break;
      default:
        break;
    }
  }
  // The handle is zeroed and the objects dropped even without an engine, so the entry holds
  // nothing afterwards.
  e.handle = 0;
  e.sprite.reset();
  e.animation.reset();
  e.mesh.reset();
  e.font.reset();
  e.strings.reset();
}

void ResourceManager::Purge() {
  for (int k = 0; k < kResourceKindCount; ++k) {
    KindList& l = lists_[static_cast<size_t>(k)];
    // Each kind is released newest record first, then its list and name map are emptied, so no
    // declared name is known until a script is read again.
    for (auto it = l.order.rbegin(); it != l.order.rend(); ++it)
      release(static_cast<ResourceKind>(k), **it);
    l.order.clear();
    l.byName.clear();
  }
}

}  // namespace rozidiz
