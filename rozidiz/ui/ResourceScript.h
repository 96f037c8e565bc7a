// Resource scripts: the records they declare, the tokenizer and the reader of the grammar
// (Include, kinds, names, ":" bases, parameter and flag lists). The reader knows nothing of the
// engine: it gets script bytes and writes log lines through ScriptHost, and keeps records in a
// RecordStore, so the ResourceManager, tests, the fuzzer and the benchmark share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rozidiz {

// Kinds in keyword order; purge walks them in this order.
enum class ResourceKind : int {
  Resource,
  Texture,
  Sound,
  Music,
  Stream,
  Target,
  Sprite,
  Animation,
  Font,
  Distortion,
  StringTable,
};
constexpr int kResourceKindCount = 11;
const wchar_t* resourceKindName(ResourceKind kind);

// Names, sources and token texts hold at most this many UTF-16 units; longer ones are cut.
constexpr size_t kMaxNameUnits = 127;

// One declared resource. The common part comes first; the rest is used by the kinds that name
// it in their parameter lists (defaults are those of a record without a base).
struct ResourceRecord {
  ResourceKind kind = ResourceKind::Resource;
  std::wstring name;    // unique within its kind
  int32_t group = 0;    // "resgroup"; kept, never acted on
  std::wstring source;  // "filename", or "texture" (a texture resource's name)

  bool mipmap = false;   // Texture, Font
  int32_t amplify = 50;  // Music
  int32_t width = 256;   // Target
  int32_t height = 256;  // Target
  bool zbuffer = false;  // Target

  float rectX = 0, rectY = 0, rectW = 0, rectH = 0;  // Sprite, Animation, Distortion; pixels
  float hotX = 0, hotY = 0;                          // Sprite, Animation; pixels
  int32_t blend = 2;            // bit 0 colour add, bit 1 alpha blend, bit 2 z writes
  uint32_t color = 0xFFFFFFFF;  // 0xAARRGGBB
  float z = 0.5f;
  bool flipX = false, flipY = false;

  int32_t frames = 1;  // Animation
  float fps = 12.0f;   // Animation
  int32_t mode = 4;    // Animation: bit 0 reverse, bit 1 ping-pong, bit 2 loop

  float scale = 1.0f, proportion = 1.0f, tracking = 0.0f, spacing = 1.0f;  // Font
  float rotation = 0.0f;                                                   // Font, radians

  int32_t meshCols = 2, meshRows = 2;  // Distortion
};

// Where the reader gets script bytes and sends its messages.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  // The whole file (byte-order mark included), or nothing when it cannot be loaded.
  virtual std::optional<std::vector<uint8_t>> loadScript(const std::wstring& name) = 0;
  virtual void log(const std::wstring& line) = 0;
};

// The records read so far, by kind.
class RecordStore {
 public:
  virtual ~RecordStore() = default;
  virtual const ResourceRecord* find(ResourceKind kind, std::wstring_view name) const = 0;
  virtual void add(ResourceRecord record) = 0;
};

// Token kinds: End, Number, Text, then one per keyword in matching order.
enum class Tok : int {
  End,
  Number,
  Text,
  // punctuation
  Equals,
  Colon,
  Comma,
  LBrace,
  RBrace,
  // booleans
  True,
  False,
  // kinds
  Include,
  Resource,
  Texture,
  Sound,
  Music,
  Stream,
  Target,
  Sprite,
  Animation,
  Font,
  Distortion,
  StringTable,
  // parameters
  filename,
  resgroup,
  mipmap,
  amplify,
  size,
  zbuffer,
  texture,
  rect,
  hotspot,
  blendmode,
  color,
  zorder,
  flip,
  scale,
  proportion,
  rotation,
  frames,
  fps,
  mode,
  tracking,
  spacing,
  sprite,
  mesh,
  // values
  COLORMUL,
  COLORADD,
  ALPHABLEND,
  ALPHAADD,
  ZWRITE,
  NOZWRITE,
  FORWARD,
  REVERSE,
  PINGPONG,
  NOPINGPONG,
  LOOP,
  NOLOOP,
  CIRCLE,
  RECT,
  ALPHA,
};

bool isKindToken(Tok t);       // Include and the eleven kinds
bool isParameterToken(Tok t);  // "filename" ... "mesh"

// The keywords in matching order (also the fuzzer's dictionary source).
struct Keyword {
  const wchar_t* text;
  Tok tok;
};
const std::vector<Keyword>& scriptKeywords();

// Reads tokens from one script text. The text ends at its first zero unit or its end.
class ScriptTokenizer {
 public:
  ScriptTokenizer(std::wstring text, std::wstring scriptName);

  Tok next();
  void putBack() { putBack_ = true; }

  Tok tok() const { return tok_; }
  const std::wstring& text() const { return text_; }  // at most kMaxNameUnits units
  int line() const { return line_; }
  const std::wstring& scriptName() const { return name_; }

  // "%s, line %d: %s'%s'%s" with the current token ("<EOF>" when its text is empty).
  std::wstring positioned(std::wstring_view prefix, std::wstring_view suffix) const;

 private:
  wchar_t at(size_t i) const { return i < src_.size() ? src_[i] : L'\0'; }
  void appendText(wchar_t c);

  std::wstring src_;
  std::wstring name_;
  size_t pos_ = 0;
  int line_ = 1;
  Tok tok_ = Tok::End;
  std::wstring text_;
  bool putBack_ = false;
};

// Script bytes (byte-order mark first, skipped whatever it holds) to text, as the engine's
// resource loader hands them over.
std::wstring scriptBytesToText(const uint8_t* bytes, size_t size);

// Reads one top-level script and everything it includes into the store, logging every problem
// with its script name and line; never stops on an error.
class ScriptReader {
 public:
  ScriptReader(ScriptHost& host, RecordStore& store) : host_(host), store_(store) {}
  void load(const std::wstring& scriptName);

 private:
  void loadScript(const std::wstring& name, ScriptTokenizer* includer);
  void skipToKind(ScriptTokenizer& t);
  void parseParameters(ScriptTokenizer& t, ResourceRecord& r);
  bool applyParameter(ScriptTokenizer& t, ResourceRecord& r);
  void reject(ScriptTokenizer& t);
  void flagList(ScriptTokenizer& t, int32_t& flags, bool blend);

  const std::wstring& value(ScriptTokenizer& t);
  int32_t intValue(ScriptTokenizer& t);
  float floatValue(ScriptTokenizer& t);
  bool boolValue(ScriptTokenizer& t);

  ScriptHost& host_;
  RecordStore& store_;
  std::vector<std::wstring> read_;  // scripts read during the current top-level load
};

// Value readings shared with tests.
int32_t scriptInt(std::wstring_view s);     // decimal, leading sign, stops at other characters
float scriptFloat(std::wstring_view s);     // decimal floating point; 0 when none
bool scriptBool(std::wstring_view s);       // true when the first character is t or T
uint32_t scriptColor(std::wstring_view s);  // hex digits left to right; others count as F

}  // namespace rozidiz
