// Wide text conversions and the Windows-rule wide formatter.
#include "hge/wide.h"

#include "core/utf8.h"

#include <cwchar>
#include <vector>

namespace hge {
namespace {

using core::appendUtf8;

// Code points above 0xFFFF become a pair. Example: 0x1F600 minus 0x10000 is 0xF600, giving
// 0xD800+0x3D = 0xD83D and 0xDC00+0x200 = 0xDE00. Values beyond 0x10FFFF become 0xFFFD, and
// everything else, lone surrogate values included, stays one unit.
void appendUnits(std::wstring& out, uint32_t cp) {
  if (cp >= 0x10000 && cp <= 0x10FFFF) {
    cp -= 0x10000;
    out += static_cast<wchar_t>(0xD800 + (cp >> 10));
    out += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
  } else if (cp > 0x10FFFF) {
    out += static_cast<wchar_t>(0xFFFD);
  } else {
    out += static_cast<wchar_t>(cp);
  }
}

}  // namespace

std::string toUtf8(std::wstring_view w) {
  std::string out;
  out.reserve(w.size());
  for (size_t i = 0; i < w.size(); ++i) {
    uint32_t c = static_cast<uint32_t>(w[i]);
    // A high surrogate followed by a low one is combined into one code point; the reverse order is
    // not. Where wchar_t holds whole code points, those pass straight through.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < w.size()) {
      uint32_t d = static_cast<uint32_t>(w[i + 1]);
      if (d >= 0xDC00 && d <= 0xDFFF) {
        appendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00));
        ++i;
        continue;
      }
    }
    // Lone surrogates and values above 0x10FFFF are written as 0xFFFD.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
    appendUtf8(out, c);
  }
  return out;
}

std::wstring fromUtf8(std::string_view s) {
  std::wstring out;
  out.reserve(s.size());
  // The loop depends on nextCodePoint advancing i past what it read.
  for (size_t i = 0; i < s.size();) appendUnits(out, core::nextCodePoint(s, i));
  return out;
}

std::wstring fromUtf16le(const void* data, size_t size) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  std::wstring out;
  out.reserve(size / 2);
  // Each pair of bytes is read low byte first. An odd trailing byte is dropped, and surrogate
  // pairs stay as two units.
  for (size_t i = 0; i + 1 < size; i += 2) out += static_cast<wchar_t>(p[i] | (p[i + 1] << 8));
  return out;
}

std::string toUtf16le(std::wstring_view w) {
  std::string out;
  out.reserve(w.size() * 2);
  for (wchar_t c : w) {
    uint32_t u = static_cast<uint32_t>(c);
    // U can exceed 0xFFFF only where wchar_t is wider than 16 bits. Values above 0x10FFFF come out
    // as 0xFFFD.
    if (u > 0xFFFF) {  // a code point stored whole: write it as a pair
      std::wstring pair;
      appendUnits(pair, u);
      for (wchar_t p : pair) {
        out += static_cast<char>(p & 0xFF);
        out += static_cast<char>((p >> 8) & 0xFF);
      }
      continue;
    }
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>((u >> 8) & 0xFF);
  }
  return out;
}

namespace {

// Pads s to width (left-justified with '-').
void pad(std::wstring& out, const std::wstring& s, int width, bool left) {
  // Width is counted in wchar_t units. A width smaller than the text adds no padding.
  int n = static_cast<int>(s.size());
  if (!left) for (int i = n; i < width; ++i) out += L' ';
  out += s;
  if (left) for (int i = n; i < width; ++i) out += L' ';
}

}  // namespace

// Walks fmt copying plain text. Each conversion is rebuilt as a standard swprintf spec, with
// Windows length forms and the Windows meanings of %s, %S, %c and %C translated, and the arguments
// are taken from ap in order.
std::wstring formatV(const wchar_t* fmt, va_list ap) {
  std::wstring out;
  if (!fmt) return out;
  const wchar_t* p = fmt;
  while (*p) {
    if (*p != L'%') { out += *p++; continue; }
    const wchar_t* start = p++;
    if (*p == L'%') { out += L'%'; ++p; continue; }
    // flags
    std::wstring flags;
    while (*p && std::wcschr(L"-+ #0", *p)) flags += *p++;
    bool left = flags.find(L'-') != std::wstring::npos;
    int width = -1, prec = -1;
    if (*p == L'*') {
      width = va_arg(ap, int);
      // A negative * width means left-justified at its magnitude, as printf does.
      if (width < 0) { left = true; flags += L'-'; width = -width; }
      ++p;
    } else {
      // Digit widths and precisions are capped at 4096, which bounds the buffer emit allocates.
      while (*p >= L'0' && *p <= L'9') { width = (width < 0 ? 0 : width) * 10 + (*p - L'0'); if (width > 4096) width = 4096; ++p; }
    }
    if (*p == L'.') {
      ++p;
      prec = 0;
      // A negative * precision is kept as it is, and every later check treats it as no precision.
      if (*p == L'*') { prec = va_arg(ap, int); ++p; }
      else while (*p >= L'0' && *p <= L'9') { prec = prec * 10 + (*p - L'0'); if (prec > 4096) prec = 4096; ++p; }
    }
    // length
    std::wstring len;
    while (*p && std::wcschr(L"hlLqjztIw", *p)) {
      if (*p == L'I') {  // Windows I64 / I32
        if (p[1] == L'6' && p[2] == L'4') { len += L"ll"; p += 3; continue; }
        if (p[1] == L'3' && p[2] == L'2') { p += 3; continue; }
        len += L"z"; ++p; continue;
      }
      len += *p++;
    }
    wchar_t conv = *p;
    // A format that ends in the middle of a spec is copied out as written.
    if (!conv) { out.append(start, p); break; }
    ++p;
    auto spec = [&](const wchar_t* convs) {
      std::wstring s = L"%" + flags;
      if (width >= 0) s += std::to_wstring(width);
      if (prec >= 0) s += L"." + std::to_wstring(prec);
      s += convs;
      return s;
    };
    auto emit = [&](const std::wstring& f, auto value) {
      // The buffer allows 64 units plus width, precision and 400 more. When swprintf fails (n
      // negative), the conversion adds nothing.
      std::vector<wchar_t> buf(64 + (width > 0 ? width : 0) + (prec > 0 ? prec : 0) + 400);
      int n = std::swprintf(buf.data(), buf.size(), f.c_str(), value);
      if (n > 0) out.append(buf.data(), static_cast<size_t>(n));
    };
    switch (conv) {
      case L'd': case L'i': case L'u': case L'x': case L'X': case L'o': {
        wchar_t c[2] = {conv, 0};
        bool sgn = conv == L'd' || conv == L'i';
        // Q and j read a long long, the same as ll; z and t read a long.
        if (len == L"ll" || len == L"q" || len == L"j") {
          if (sgn) emit(spec((std::wstring(L"ll") + c).c_str()), va_arg(ap, long long));
          else emit(spec((std::wstring(L"ll") + c).c_str()), va_arg(ap, unsigned long long));
        } else if (len == L"l" || len == L"z" || len == L"t") {
          if (sgn) emit(spec((std::wstring(L"l") + c).c_str()), va_arg(ap, long));
          else emit(spec((std::wstring(L"l") + c).c_str()), va_arg(ap, unsigned long));
        } else {
          int v = va_arg(ap, int);
          // H and hh narrow the promoted int. For example, %hhd of 300 prints 44.
          if (len == L"h") v = sgn ? static_cast<short>(v) : static_cast<unsigned short>(v);
          if (len == L"hh") v = sgn ? static_cast<signed char>(v) : static_cast<unsigned char>(v);
          if (sgn) emit(spec(c), v);
          else emit(spec(c), static_cast<unsigned>(v));
        }
        break;
      }
      case L'f': case L'F': case L'e': case L'E': case L'g': case L'G': case L'a': case L'A': {
        wchar_t c[2] = {conv, 0};
        if (len == L"L") emit(spec((std::wstring(L"L") + c).c_str()), va_arg(ap, long double));
        else emit(spec(c), va_arg(ap, double));
        break;
      }
      case L'p':
        emit(std::wstring(L"%p"), va_arg(ap, void*));
        break;
      case L'c': case L'C': {
        int v = va_arg(ap, int);
        // %C takes a narrow char and %c a wide one, and h flips that. L or w forces wide. A narrow
        // char is taken as its byte value.
        bool narrow = (conv == L'C') != (len == L"h");
        if (len == L"l" || len == L"w") narrow = false;
        wchar_t ch = narrow ? static_cast<wchar_t>(static_cast<unsigned char>(v)) : static_cast<wchar_t>(v);
        pad(out, std::wstring(1, ch), width, left);
        break;
      }
      case L's': case L'S': {
        // %S is narrow and %s wide; h forces narrow, and l or w forces wide. Narrow strings are
        // read as UTF-8, and a null pointer prints "(null)".
        bool narrow = (conv == L'S');
        if (len == L"h") narrow = true;
        if (len == L"l" || len == L"w") narrow = false;
        std::wstring s;
        if (narrow) {
          const char* a = va_arg(ap, const char*);
          s = a ? fromUtf8(a) : L"(null)";
        } else {
          const wchar_t* a = va_arg(ap, const wchar_t*);
          s = a ? std::wstring(a) : L"(null)";
        }
        // Precision cuts the text in wchar_t units before padding.
        if (prec >= 0 && s.size() > static_cast<size_t>(prec)) s.resize(prec);
        pad(out, s, width, left);
        break;
      }
      case L'n':
        (void)va_arg(ap, void*);  // never written through
        break;
      default:
        // An unknown conversion is copied literally from its '%', and no argument is consumed.
        out.append(start, p);
        break;
    }
  }
  return out;
}

std::wstring format(const wchar_t* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  // Ap is started and ended here around one formatV call.
  std::wstring s = formatV(fmt, ap);
  va_end(ap);
  return s;
}

}  // namespace hge
