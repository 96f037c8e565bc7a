// Tokenizer and grammar of resource scripts (see ResourceScript.h).
#include "ui/ResourceScript.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "hge/wide.h"

namespace rozidiz {

// Indexes a name table by the enum's value; a value outside 0..kResourceKindCount-1 gives "?".
// Example: ResourceKind::Font is 8, giving "Font".
const wchar_t* resourceKindName(ResourceKind kind) {
  static const wchar_t* const kNames[kResourceKindCount] = {
      L"Resource", L"Texture",   L"Sound", L"Music",      L"Stream",     L"Target",
      L"Sprite",   L"Animation", L"Font",  L"Distortion", L"StringTable"};
  const int i = static_cast<int>(kind);
  return i >= 0 && i < kResourceKindCount ? kNames[i] : L"?";
}

// Order matters: the tokenizer takes the first entry whose text the input starts with, with no
// word boundary. ALPHA sits after ALPHABLEND and ALPHAADD, so "ALPHABLEND" is one token; placed
// earlier it would match "ALPHA" and leave "BLEND" as a separate Text token. Matching is
// case-sensitive, so "Sprite" and "sprite" are distinct keywords.
const std::vector<Keyword>& scriptKeywords() {
  static const std::vector<Keyword> kTable = {
      {L"=", Tok::Equals},
      {L":", Tok::Colon},
      {L",", Tok::Comma},
      {L"{", Tok::LBrace},
      {L"}", Tok::RBrace},
      {L"true", Tok::True},
      {L"false", Tok::False},
      {L"Include", Tok::Include},
      {L"Resource", Tok::Resource},
      {L"Texture", Tok::Texture},
      {L"Sound", Tok::Sound},
      {L"Music", Tok::Music},
      {L"Stream", Tok::Stream},
      {L"Target", Tok::Target},
      {L"Sprite", Tok::Sprite},
      {L"Animation", Tok::Animation},
      {L"Font", Tok::Font},
      {L"Distortion", Tok::Distortion},
      {L"StringTable", Tok::StringTable},
      {L"filename", Tok::filename},
      {L"resgroup", Tok::resgroup},
      {L"mipmap", Tok::mipmap},
      {L"amplify", Tok::amplify},
      {L"size", Tok::size},
      {L"zbuffer", Tok::zbuffer},
      {L"texture", Tok::texture},
      {L"rect", Tok::rect},
      {L"hotspot", Tok::hotspot},
      {L"blendmode", Tok::blendmode},
      {L"color", Tok::color},
      {L"zorder", Tok::zorder},
      {L"flip", Tok::flip},
      {L"scale", Tok::scale},
      {L"proportion", Tok::proportion},
      {L"rotation", Tok::rotation},
      {L"frames", Tok::frames},
      {L"fps", Tok::fps},
      {L"mode", Tok::mode},
      {L"tracking", Tok::tracking},
      {L"spacing", Tok::spacing},
      {L"sprite", Tok::sprite},
      {L"mesh", Tok::mesh},
      {L"COLORMUL", Tok::COLORMUL},
      {L"COLORADD", Tok::COLORADD},
      {L"ALPHABLEND", Tok::ALPHABLEND},
      {L"ALPHAADD", Tok::ALPHAADD},
      {L"ZWRITE", Tok::ZWRITE},
      {L"NOZWRITE", Tok::NOZWRITE},
      {L"FORWARD", Tok::FORWARD},
      {L"REVERSE", Tok::REVERSE},
      {L"PINGPONG", Tok::PINGPONG},
      {L"NOPINGPONG", Tok::NOPINGPONG},
      {L"LOOP", Tok::LOOP},
      {L"NOLOOP", Tok::NOLOOP},
      {L"CIRCLE", Tok::CIRCLE},
      {L"RECT", Tok::RECT},
      {L"ALPHA", Tok::ALPHA},
  };
  return kTable;
}

// Relies on Include and the kind tokens being contiguous in Tok.
bool isKindToken(Tok t) {
  return t >= Tok::Include && t <= Tok::StringTable;
}
// Relies on the parameter tokens, filename through mesh, being contiguous in Tok.
bool isParameterToken(Tok t) {
  return t >= Tok::filename && t <= Tok::mesh;
}

// Maps a kind token to its ResourceKind by offset from Tok::Resource, since both enums list the
// kinds in the same order: Tok::Font minus Tok::Resource is 8, which is ResourceKind::Font.
// Callers pass only kind tokens other than Include.
static ResourceKind kindOf(Tok t) {
  return static_cast<ResourceKind>(static_cast<int>(t) - static_cast<int>(Tok::Resource));
}

static bool isDigit(wchar_t c) {
  return c >= L'0' && c <= L'9';
}
static bool isHexLetter(wchar_t c) {
  return (c >= L'A' && c <= L'F') || (c >= L'a' && c <= L'f');
}
static bool isBlank(wchar_t c) {
  return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r';
}

// ---------------------------------------------------------------------------------------------

ScriptTokenizer::ScriptTokenizer(std::wstring text, std::wstring scriptName)
    : src_(std::move(text)), name_(std::move(scriptName)) {
  // Cutting at the first zero unit keeps the text's end consistent with at(), which reads zero
  // past the end.
  const size_t nul = src_.find(L'\0');
  if (nul != std::wstring::npos) src_.resize(nul);
}

// Token texts are cut to the field size; the cursor still passes the whole run.
void ScriptTokenizer::appendText(wchar_t c) {
  if (text_.size() < kMaxNameUnits) text_.push_back(c);
}

Tok ScriptTokenizer::next() {
  // A put-back token is handed out once more with its text unchanged, since text_ is only cleared
  // below.
  if (putBack_) {
    putBack_ = false;
    return tok_;
  }
  // Alternates between skipping blanks and skipping ';' comments until neither applies; a comment
  // stops before its line break so the blank loop counts that line. Only '\n' advances the line
  // count, so "\r\n" counts once.
  for (;;) {
    while (isBlank(at(pos_))) {
      if (at(pos_) == L'\n') ++line_;
      ++pos_;
    }
    if (at(pos_) != L';') break;
    while (pos_ < src_.size() && at(pos_) != L'\n' && at(pos_) != L'\r') ++pos_;
  }
  text_.clear();
  const wchar_t c = at(pos_);
  // text_ was cleared above, so an End token shows as <EOF> in positioned().
  if (pos_ >= src_.size()) return tok_ = Tok::End;

  // A number is any run of digits, '.' and '-', so "1-2.3" is one Number token. If a hex letter
  // follows, the token becomes Text and takes further hex digits and letters, so "80FF" and "1e5"
  // are Text. The value readers work on the text, so both still read as values.
  if (isDigit(c) || c == L'.' || c == L'-') {
    tok_ = Tok::Number;
    while (isDigit(at(pos_)) || at(pos_) == L'.' || at(pos_) == L'-') appendText(src_[pos_++]);
    if (isHexLetter(at(pos_))) {
      tok_ = Tok::Text;
      while (isDigit(at(pos_)) || isHexLetter(at(pos_))) appendText(src_[pos_++]);
    }
    return tok_;
  }
  // Quoted text takes spaces and keyword spellings literally and has no escapes; it ends at the
  // closing quote or a line break. An empty pair of quotes gives Text with empty text.
  if (c == L'"') {
    ++pos_;
    while (pos_ < src_.size() && at(pos_) != L'"' && at(pos_) != L'\n' && at(pos_) != L'\r')
      appendText(src_[pos_++]);
    if (pos_ < src_.size()) ++pos_;  // the closing quote, or a line break left uncounted
    return tok_ = Tok::Text;
  }
  // Keywords in table order; the first that the text at the cursor begins with wins.
  static const std::vector<std::wstring_view> kTexts = [] {
    std::vector<std::wstring_view> v;
    for (const Keyword& k : scriptKeywords()) v.emplace_back(k.text);
    return v;
  }();
  const std::wstring_view rest = std::wstring_view(src_).substr(pos_);
  for (size_t i = 0; i < kTexts.size(); ++i) {
    if (kTexts[i][0] == c && rest.starts_with(kTexts[i])) {
      text_ = kTexts[i];
      pos_ += kTexts[i].size();
      return tok_ = scriptKeywords()[i].tok;
    }
  }
  // Anything else is a bare word up to a blank or one of , : = { }, so ';' and '"' inside it stay
  // part of the word.
  while (pos_ < src_.size()) {
    const wchar_t d = src_[pos_];
    if (isBlank(d) || d == L',' || d == L':' || d == L'=' || d == L'{' || d == L'}') break;
    appendText(d);
    ++pos_;
  }
  return tok_ = Tok::Text;
}

std::wstring ScriptTokenizer::positioned(std::wstring_view prefix, std::wstring_view suffix) const {
  std::wstring s = name_;
  s += L", line ";
  s += std::to_wstring(line_);
  s += L": ";
  s += prefix;
  s += L'\'';
  s += text_.empty() ? std::wstring(L"<EOF>") : text_;
  s += L'\'';
  s += suffix;
  return s;
}

// The first two bytes are dropped unread, and fewer than two give empty text. When no zero unit
// exists, find returns npos and the min keeps the full length.
std::wstring scriptBytesToText(const uint8_t* bytes, size_t size) {
  if (!bytes || size < 2) return {};
  std::wstring text = hge::fromUtf16le(bytes + 2, size - 2);
  text.resize(std::min(text.size(), text.find(L'\0')));  // the buffer ends at a zero unit
  return text;
}

// ---------------------------------------------------------------------------------------------

int32_t scriptInt(std::wstring_view s) {
  // Skips spaces and tabs, reads one optional sign, then digits up to the first other character;
  // "12abc" gives 12 and "" gives 0.
  size_t i = 0;
  while (i < s.size() && (s[i] == L' ' || s[i] == L'\t')) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == L'-' || s[i] == L'+')) neg = s[i++] == L'-';
  int64_t v = 0;
  for (; i < s.size() && isDigit(s[i]); ++i) {
    v = v * 10 + (s[i] - L'0');
    // Capping at 2^32 keeps the 64-bit sum from overflowing on long digit runs, and the clamp
    // below then yields INT32_MIN or INT32_MAX. Example: "-99999999999" caps at 4294967296, is
    // negated, and clamps to -2147483648.
    if (v > int64_t{1} << 32) v = int64_t{1} << 32;  // saturates below
  }
  if (neg) v = -v;
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Copies the recognised prefix into a plain ASCII string, so the conversion sees only a sign,
// digits, one '.' and an optional exponent.
float scriptFloat(std::wstring_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == L' ' || s[i] == L'\t')) ++i;
  std::string a;
  // A '+' is dropped because from_chars accepts no leading plus.
  if (i < s.size() && (s[i] == L'-' || s[i] == L'+')) {
    if (s[i] == L'-') a.push_back('-');
    ++i;
  }
  size_t digits = 0;
  for (; i < s.size() && isDigit(s[i]); ++i, ++digits) a.push_back(static_cast<char>(s[i]));
  if (i < s.size() && s[i] == L'.') {
    a.push_back('.');
    for (++i; i < s.size() && isDigit(s[i]); ++i, ++digits) a.push_back(static_cast<char>(s[i]));
  }
  // Integer and fraction digits count together, so ".5" reads 0.5 while ".", "-" or "e5" give 0.
  if (digits == 0) return 0.0f;
  if (i < s.size() && (s[i] == L'e' || s[i] == L'E')) {
    size_t j = i + 1;
    std::string e = "e";
    if (j < s.size() && (s[j] == L'-' || s[j] == L'+')) e.push_back(static_cast<char>(s[j++]));
    // An exponent is taken only when a digit follows its optional sign, so "2e" and "2e+" read as
    // 2. Its string is capped at 12 characters, marker and sign included.
    if (j < s.size() && isDigit(s[j])) {
      for (; j < s.size() && isDigit(s[j]) && e.size() < 12; ++j)
        e.push_back(static_cast<char>(s[j]));
      a += e;
    }
  }
  double v = 0.0;
#ifdef __EMSCRIPTEN__
  // The browser build's C++ library has no floating-point from_chars; its strtod reads the same
  // plain form here (the C locale is the only one), and reports range errors alike.
  struct {
    std::errc ec = std::errc();
  } r;
  // errno is reset so that an earlier ERANGE is not taken for this call's.
  errno = 0;
  char* end = nullptr;
  v = std::strtod(a.c_str(), &end);
  if (end == a.c_str()) r.ec = std::errc::invalid_argument;
  else if (errno == ERANGE) r.ec = std::errc::result_out_of_range;
#else
  const auto r = std::from_chars(a.data(), a.data() + a.size(), v);
#endif
  // Out of range: a negative exponent means underflow and gives 0; otherwise the sign picks the
  // infinity. Example: "-1e999" gives -HUGE_VAL and "1e-999" gives 0.
  if (r.ec == std::errc::result_out_of_range) {
    const bool neg = !a.empty() && a[0] == '-';
    const bool tiny = a.find("e-") != std::string::npos;
    v = tiny ? 0.0 : (neg ? -HUGE_VAL : HUGE_VAL);
  } else if (r.ec != std::errc()) {
    v = 0.0;
  }
  return static_cast<float>(v);
}

bool scriptBool(std::wstring_view s) {
  // "True" and "tx" read true; "yes", "1" and "" read false.
  return !s.empty() && (s[0] == L't' || s[0] == L'T');
}

// Each character shifts in four bits, so only the last eight characters survive in 32 bits.
// Example: "80FF0000" gives 0x80FF0000, "FFG0" gives 0xFFF0 because G counts as F, and an empty
// string gives 0.
uint32_t scriptColor(std::wstring_view s) {
  uint32_t v = 0;
  for (wchar_t c : s) {
    uint32_t d = 0xF;
    if (isDigit(c)) {
      d = static_cast<uint32_t>(c - L'0');
    } else if (c >= L'A' && c <= L'F') {
      d = static_cast<uint32_t>(c - L'A' + 10);
    } else if (c >= L'a' && c <= L'f') {
      d = static_cast<uint32_t>(c - L'a' + 10);
    }
    v = (v << 4) | d;
  }
  return v;
}

// ---------------------------------------------------------------------------------------------

void ScriptReader::load(const std::wstring& scriptName) {
  // read_ is cleared before and after, so the already-parsed check covers one top-level load and a
  // later load can read the same scripts again.
  read_.clear();
  loadScript(scriptName, nullptr);
  read_.clear();
}

void ScriptReader::loadScript(const std::wstring& name, ScriptTokenizer* includer) {
  // A script already read in this load is skipped, which also ends include cycles; the message is
  // logged only for an include.
  if (std::find(read_.begin(), read_.end(), name) != read_.end()) {
    if (includer) host_.log(includer->positioned(L"Script ", L" already has been parsed."));
    return;
  }
  std::optional<std::vector<uint8_t>> bytes = host_.loadScript(name);
  if (!bytes) {
    if (includer) {
      host_.log(includer->positioned(L"Script ", L" not found."));
    } else {
      host_.log(L"Script '" + name + L"' not found.");
    }
    return;
  }
  // The name is recorded before parsing, so a script that includes itself, directly or through
  // others, stops at the check above.
  read_.push_back(name);
  ScriptTokenizer t(scriptBytesToText(bytes->data(), bytes->size()), name);
  // The tokenizer holds its own text, so the raw bytes are freed before nested includes load
  // theirs.
  bytes.reset();

  for (;;) {
    const Tok k = t.next();
    if (k == Tok::End) break;
    if (k == Tok::Include) {
      // The included name is the next token's text, whatever its kind. The included records enter
      // the store before this script goes on, so later declarations can use them as bases.
      t.next();
      const std::wstring included = t.text();
      loadScript(included, &t);
      continue;
    }
    // Any other top-level token, such as a stray '=' or value, is logged, and everything up to the
    // next kind keyword or End is skipped.
    if (!isKindToken(k)) {
      host_.log(t.positioned(L"Unrecognized resource specificator ", L"."));
      skipToKind(t);
      continue;
    }
    const ResourceKind kind = kindOf(k);
    // The name is the next token's text, whatever its kind: a keyword's spelling serves too, and
    // End gives an empty name.
    t.next();
    const std::wstring name = t.text();
    // The first definition of a name within a kind wins; the same name may exist in another kind.
    if (store_.find(kind, name)) {
      host_.log(t.positioned(L"Resource ", L" of the same type already has been defined."));
      skipToKind(t);
      continue;
    }
    ResourceRecord record;
    Tok n = t.next();
    // A ':' base copies the whole record of the same kind, and this record's parameters then
    // override its fields. An unknown base is logged, and the resource is still defined from the
    // defaults.
    if (n == Tok::Colon) {
      t.next();
      if (const ResourceRecord* base = store_.find(kind, t.text())) {
        record = *base;
      } else {
        host_.log(t.positioned(L"Base resource ", L" is not defined."));
      }
      n = t.next();
    }
    // Without '{' the declaration is dropped, even one whose base was found.
    if (n != Tok::LBrace) {
      host_.log(t.positioned(L"Illegal resource syntax, ", L" found; '{' expected."));
      skipToKind(t);
      continue;
    }
    // Kind and name are set after the base copy, which carries the base's name.
    record.kind = kind;
    record.name = name;
    parseParameters(t, record);
    // Stored even when parameters were rejected or '}' was missing.
    store_.add(std::move(record));
  }
}

// Reads up to the next kind keyword or End and puts it back, so the caller's next() returns it; a
// put-back End is returned again.
void ScriptReader::skipToKind(ScriptTokenizer& t) {
  Tok k;
  do {
    k = t.next();
  } while (k != Tok::End && !isKindToken(k));
  t.putBack();
}

void ScriptReader::parseParameters(ScriptTokenizer& t, ResourceRecord& r) {
  for (;;) {
    const Tok k = t.next();
    if (k == Tok::RBrace) return;
    // A kind keyword or End here means the closing brace is missing. The token is put back so the
    // outer loop starts the next declaration with it.
    if (k == Tok::End || isKindToken(k)) {
      t.putBack();
      host_.log(t.positioned(L"'}' missed, ", L" encountered."));
      return;
    }
    if (!applyParameter(t, r)) reject(t);
  }
}

// Works on the token that applyParameter refused. A '}', End or kind keyword is put back without a
// log line, so parseParameters closes or reports the block. Anything else is logged once, then
// tokens are skipped up to the next parameter keyword, '}', kind or End, which is put back.
// Example: "hotspot = 3, 4" in a Font logs once and skips its values.
void ScriptReader::reject(ScriptTokenizer& t) {
  Tok k = t.tok();
  if (k == Tok::RBrace || k == Tok::End || isKindToken(k)) {
    t.putBack();
    return;
  }
  host_.log(t.positioned(L"Unsupported resource parameter ", L"."));
  do {
    k = t.next();
  } while (!isParameterToken(k) && !isKindToken(k) && k != Tok::RBrace && k != Tok::End);
  t.putBack();
}

// Every value is preceded by one token that is read and ignored ("=" or "," by convention).
const std::wstring& ScriptReader::value(ScriptTokenizer& t) {
  // The returned reference is the tokenizer's text, which the next call to next() replaces, so
  // callers convert or copy it before reading more. Example: "rect = 0,0,32,32" makes four
  // floatValue calls, each consuming a separator and a number.
  t.next();
  t.next();
  return t.text();
}
int32_t ScriptReader::intValue(ScriptTokenizer& t) {
  return scriptInt(value(t));
}
float ScriptReader::floatValue(ScriptTokenizer& t) {
  return scriptFloat(value(t));
}
bool ScriptReader::boolValue(ScriptTokenizer& t) {
  return scriptBool(value(t));
}

// Reads separator-value pairs while the separator is '=' or ','; the first other token is put back
// for parseParameters. Bits are changed one by one, not replaced, so they build on the default or
// the base's value. Example: blend starts at 2, "blendmode = COLORADD,NOZWRITE" sets bit 0 for 3,
// then clears bit 2, leaving 3.
void ScriptReader::flagList(ScriptTokenizer& t, int32_t& flags, bool blend) {
  for (;;) {
    const Tok sep = t.next();
    if (sep != Tok::Equals && sep != Tok::Comma) {
      t.putBack();
      return;
    }
    const Tok v = t.next();
    if (blend) {
      switch (v) {
        case Tok::COLORMUL:
          flags &= ~1;
          continue;
        case Tok::COLORADD:
          flags |= 1;
          continue;
        case Tok::ALPHABLEND:
          flags |= 2;
          continue;
        case Tok::ALPHAADD:
          flags &= ~2;
          continue;
        case Tok::ZWRITE:
          flags |= 4;
          continue;
        case Tok::NOZWRITE:
          flags &= ~4;
          continue;
        default:
          break;
      }
    } else {
      switch (v) {
        case Tok::FORWARD:
          flags &= ~1;
          continue;
        case Tok::REVERSE:
          flags |= 1;
          continue;
        case Tok::PINGPONG:
          flags |= 2;
          continue;
        case Tok::NOPINGPONG:
          flags &= ~2;
          continue;
        case Tok::LOOP:
          flags |= 4;
          continue;
        case Tok::NOLOOP:
          flags &= ~4;
          continue;
        default:
          break;
      }
    }
    // An unknown value is logged and the list goes on with the next separator.
    host_.log(t.positioned(L"Unsupported value ", L"."));
  }
}

// Returns false when the current token is not a parameter this record's kind takes, and reject
// then handles it. sprite covers Sprite and Animation, textured adds Distortion, drawn adds Font.
bool ScriptReader::applyParameter(ScriptTokenizer& t, ResourceRecord& r) {
  using K = ResourceKind;
  const K kind = r.kind;
  const bool sprite = kind == K::Sprite || kind == K::Animation;
  const bool textured = sprite || kind == K::Distortion;
  const bool drawn = textured || kind == K::Font;
  switch (t.tok()) {
    case Tok::filename:
      // filename and texture write the same source field: textured kinds take only texture, which
      // names a Texture resource, and a Target takes neither.
      if (kind == K::Target || textured) return false;
      r.source = value(t);
      return true;
    case Tok::resgroup:
      // resgroup is accepted for every kind.
      r.group = intValue(t);
      return true;
    case Tok::mipmap:
      if (kind != K::Texture && kind != K::Font) return false;
      r.mipmap = boolValue(t);
      return true;
    case Tok::amplify:
      if (kind != K::Music) return false;
      r.amplify = intValue(t);
      return true;
    case Tok::size:
      if (kind != K::Target) return false;
      // Two values in a row, as in "size = 512, 256"; hotspot, flip and mesh read pairs the same
      // way.
      r.width = intValue(t);
      r.height = intValue(t);
      return true;
    case Tok::zbuffer:
      if (kind != K::Target) return false;
      r.zbuffer = boolValue(t);
      return true;
    case Tok::texture:
      if (!textured) return false;
      r.source = value(t);
      return true;
    case Tok::rect:
      if (!textured) return false;
      r.rectX = floatValue(t);
      r.rectY = floatValue(t);
      r.rectW = floatValue(t);
      r.rectH = floatValue(t);
      return true;
    case Tok::hotspot:
      if (!sprite) return false;
      r.hotX = floatValue(t);
      r.hotY = floatValue(t);
      return true;
    case Tok::blendmode:
      if (!drawn) return false;
      flagList(t, r.blend, true);
      return true;
    case Tok::color:
      if (!drawn) return false;
      r.color = scriptColor(value(t));
      return true;
    case Tok::zorder:
      if (!drawn) return false;
      r.z = floatValue(t);
      return true;
    case Tok::flip:
      if (!sprite) return false;
      r.flipX = boolValue(t);
      r.flipY = boolValue(t);
      return true;
    case Tok::frames:
      if (kind != K::Animation) return false;
      r.frames = intValue(t);
      return true;
    case Tok::fps:
      if (kind != K::Animation) return false;
      r.fps = floatValue(t);
      return true;
    case Tok::mode:
      if (kind != K::Animation) return false;
      flagList(t, r.mode, false);
      return true;
    case Tok::scale:
    case Tok::proportion:
    case Tok::rotation:
    case Tok::tracking:
    case Tok::spacing: {
      if (kind != K::Font) return false;
      // The token is saved before floatValue advances the tokenizer, since t.tok() then names the
      // value.
      const Tok which = t.tok();
      const float v = floatValue(t);
      if (which == Tok::scale) r.scale = v;
      if (which == Tok::proportion) r.proportion = v;
      if (which == Tok::rotation) r.rotation = v;
      if (which == Tok::tracking) r.tracking = v;
      if (which == Tok::spacing) r.spacing = v;
      return true;
    }
    case Tok::mesh:
      if (kind != K::Distortion) return false;
      r.meshCols = intValue(t);
      r.meshRows = intValue(t);
      return true;
    default:
      // Numbers, text and any token without a case above are refused.
      return false;
  }
}

}  // namespace rozidiz
