// BitmapFont: file loading through the engine, glyph sprites, drawing (see BitmapFont.h).
#include "ui/BitmapFont.h"

#include <algorithm>
#include <cstdarg>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "hge/wide.h"

namespace rozidiz {

namespace {

// Copies the whole file into memory. It gives nullopt only when the file cannot be opened or a
// read error sets badbit, so an empty file gives an empty vector. The wide path goes through
// hge::toUtf8 to build the filesystem path.
std::optional<std::vector<uint8_t>> readDiskFile(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(hge::toUtf8(path)), std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  // The copy normally stops at end of file, which is not a failure, so only badbit is checked
  // here.
  if (in.bad()) return std::nullopt;
  return bytes;
}

// The folder of a path: up to and including its last backslash, else its last slash.
std::wstring folderOf(const std::wstring& path) {
  // For example, L"fonts\\a.fnt" gives L"fonts\\" and L"x/a.fnt" gives L"x/". A bare name gives an
  // empty folder, so page names are then used on their own.
  size_t cut = path.rfind(L'\\');
  if (cut == std::wstring::npos) cut = path.rfind(L'/');
  return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
}

}  // namespace

// With no engine passed, hgeCreate supplies one and owned_ stays true, so the destructor releases
// it. A passed engine is only borrowed.
BitmapFont::BitmapFont(const wchar_t* fileName, bool mipmap, HGE* engine)
    : hge_(engine ? engine : hgeCreate(HGE_VERSION)) {
  if (engine) owned_ = false;
  const std::wstring name = fileName ? fileName : L"";
  // Without an engine nothing is loaded and the font keeps no glyphs, so it draws nothing.
  if (!hge_) return;
  // The resolved path is read when the engine gives one, otherwise the raw name. Its folder is
  // also where the page pictures are looked up.
  const wchar_t* made = hge_->Resource_MakePath(name.c_str());
  const std::wstring path = made ? made : name;
  std::optional<std::vector<uint8_t>> bytes;
  // An empty name skips the read and ends in the not-found message.
  if (!name.empty()) bytes = readDiskFile(path);
  if (!bytes) {
    problem_ = hge::format(L"Font '%s' not found.", name.c_str());
    hge_->System_Log(L"%s", problem_.c_str());
    return;
  }
  // readFontFile does not fail outright; it reports damage as flags, which build turns into
  // problem_.
  const FontFileData data = readFontFile(bytes->data(), bytes->size());
  build(data, folderOf(path), mipmap, name.c_str());
}

void BitmapFont::build(const FontFileData& data, const std::wstring& folder, bool mipmap,
                       const wchar_t* fileName) {
  // Pages are loaded in file order and each keeps its slot even if it loads as 0. This keeps a
  // glyph's page number a valid index into pages_.
  lineHeight = static_cast<float>(data.lineHeight);
  for (const std::string& page : data.pages) {
    const std::wstring pagePath = folder + fontPageNameToWide(page);
    pages_.push_back(hge_->Texture_Load(pagePath.c_str(), 0, mipmap));
  }
  // glyphs and sprites_ have one entry per record, so a glyph number from glyphFor indexes both.
  glyphs.resize(data.glyphs.size());
  sprites_.resize(data.glyphs.size());
  for (size_t i = 0; i < data.glyphs.size(); ++i) {
    const FontGlyphRecord& g = data.glyphs[i];
    mapCode(g.code, static_cast<uint32_t>(i));
    // A glyph whose page is outside the list still gets a sprite, on texture 0, and is still
    // marked drawable.
    const bool pageOk = g.page >= 0 && static_cast<size_t>(g.page) < pages_.size();
    sprites_[i] = std::make_unique<hgeSprite>(
        pageOk ? pages_[static_cast<size_t>(g.page)] : 0, static_cast<float>(g.x),
        static_cast<float>(g.y), static_cast<float>(g.width), static_cast<float>(g.height));
    glyphs[i] = GlyphMetrics{true, static_cast<float>(g.xOffset), static_cast<float>(g.yOffset),
                             static_cast<float>(g.advance)};
  }
  // A damaged file is said in one line: how much was read and how much names a missing page;
  // a file that reads as complete but can draw nothing is damaged too.
  if (data.truncated || data.badPageGlyphs) {
    // Only the first matching check below sets problem_. The announced count is raised to at least
    // the number read and capped at INT_MAX before the cast. For example, 50 announced, 30 read
    // and 2 with a bad page give "30 of 50 glyphs read, 2 on a missing page."
    problem_ = hge::format(L"Font '%s' is damaged: %d of %d glyphs read, %d on a missing page.", fileName,
                           static_cast<int>(data.glyphs.size()),
                           static_cast<int>(std::min<size_t>(
                               std::max(data.glyphsAnnounced, data.glyphs.size()), 0x7FFFFFFF)),
                           static_cast<int>(data.badPageGlyphs));
  } else if (data.glyphs.empty()) {
    problem_ = hge::format(L"Font '%s' is damaged: it has no glyphs.", fileName);
  } else if (data.lineHeight <= 0) {
    problem_ = hge::format(L"Font '%s' is damaged: its line height is %d.", fileName, data.lineHeight);
  } else if (std::none_of(pages_.begin(), pages_.end(), [](HTEXTURE t) { return t != 0; })) {
    problem_ = hge::format(L"Font '%s': none of its %d page picture(s) could be loaded.", fileName,
                           static_cast<int>(pages_.size()));
  }
  if (!problem_.empty()) hge_->System_Log(L"%s", problem_.c_str());
}

// The sprites go first because they refer to the page textures freed after them. The engine is
// released only if the constructor created it.
BitmapFont::~BitmapFont() {
  sprites_.clear();
  if (!hge_) return;
  for (HTEXTURE t : pages_)
    if (t) hge_->Texture_Free(t);
  if (owned_) hge_->Release();
}

hgeSprite* BitmapFont::GetSprite(wchar_t c) const {
  // glyphFor gives -1 only for a font without glyphs; an unmapped character gives glyph 0's
  // sprite.
  const int g = glyphFor(c);
  return g < 0 ? nullptr : sprites_[static_cast<size_t>(g)].get();
}

void BitmapFont::Render(float x, float y, int align, const wchar_t* text) {
  if (!text) return;
  // Only the horizontal scale includes proportion; the vertical scale is scale alone.
  const float hs = proportion * scale;
  layout(x, y, align, text, [&](int g, float px, float py) {
    sprites_[static_cast<size_t>(g)]->RenderEx(px, py, rotation, hs, scale);
  });
}

void BitmapFont::Print(float x, float y, int align, const wchar_t* format, ...) {
  va_list ap;
  va_start(ap, format);
  // buffer_ is a member, so the formatted text outlives this call and boxed can rewrite it in
  // place.
  buffer_ = hge::formatV(format, ap);
  va_end(ap);
  if (buffer_.size() > kFormatUnits) buffer_.resize(kFormatUnits);
  Render(x, y, align, buffer_.c_str());
}

void BitmapFont::PrintInBox(float x, float y, float w, float h, int align, const wchar_t* format,
                            ...) {
  va_list ap;
  va_start(ap, format);
  buffer_ = hge::formatV(format, ap);
  va_end(ap);
  if (buffer_.size() > kFormatUnits) buffer_.resize(kFormatUnits);
  boxed(x, y, w, h, align);
}

void BitmapFont::RenderInBox(float x, float y, float w, float h, int align, const wchar_t* text) {
  // A null text gives an empty buffer, so nothing is drawn.
  buffer_ = text ? std::wstring(text).substr(0, kFormatUnits) : std::wstring();
  boxed(x, y, w, h, align);
}

void BitmapFont::boxed(float x, float y, float w, float h, int align) {
  // wrapInBox has already placed the block vertically in p.y, so only the horizontal bits are
  // passed on to align each line.
  const Point p = wrapInBox(buffer_, x, y, w, h, align);
  Render(p.x, p.y, align & TEXT_HORZMASK, buffer_.c_str());
}

void BitmapFont::SetColor(uint32_t color) {
  color_ = color;
  // The value is also stored for GetColor and applied to every glyph's sprite right away.
  for (auto& s : sprites_) s->SetColor(color);
}

void BitmapFont::SetZ(float z) {
  z_ = z;
  for (auto& s : sprites_) s->SetZ(z);
}

void BitmapFont::SetBlendMode(int blend) {
  blend_ = blend;
  for (auto& s : sprites_) s->SetBlendMode(blend);
}

}  // namespace rozidiz
