// Wide text conversion and Windows-rule wide formatting (see WideText.h).
#include "ui/WideText.h"

#include <cstdio>
#include <cstring>

namespace rozidiz {

// Each pair of bytes forms one unit, low byte first, so bytes 0x41 0x00 give U+0041. The unit
// count is size / 2, so with size 5 only four bytes are read. A null bytes pointer gives an empty
// string whatever size is.
std::wstring utf16leToWide(const uint8_t* bytes, size_t size, bool stopAtNul) {
  std::wstring out;
  if (!bytes) return out;
  const size_t units = size / 2;
  out.reserve(units);
  for (size_t i = 0; i < units; ++i) {
    const wchar_t u = static_cast<wchar_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    // Without stopAtNul, zero units stay inside the result, so its length is then always size / 2.
    if (u == 0 && stopAtNul) break;
    out.push_back(u);
  }
  return out;
}

// Writes two bytes per element, low byte first, so the result is exactly twice as long as the
// input.
std::string wideToUtf16le(std::wstring_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (wchar_t c : text) {
    // Only the low 16 bits of each element are written, which matters where wchar_t is wider than
    // 16 bits.
    const auto u = static_cast<uint32_t>(c) & 0xFFFF;
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  }
  return out;
}

// Encodes one code point in 1 to 4 bytes, by range. Callers here pass at most 0x10FFFF and no
// surrogates. Example: U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
static void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string wideToUtf8(std::wstring_view text) {
  std::string out;
  // The reserve is only the minimum of one byte per unit; longer encodings grow the string.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t u = static_cast<uint32_t>(text[i]);
    if (u > 0xFFFF) {  // a full code point slipped in; keep it
      appendUtf8(out, u <= 0x10FFFF ? u : 0xFFFD);
      continue;
    }
    // A high surrogate joins only with a low one right after it. Example: 0xD83D 0xDE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = U+1F600, and the extra ++i skips the low unit.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size()) {
      const auto lo = static_cast<uint32_t>(text[i + 1]);
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        ++i;
        continue;
      }
    }
    // Reached by a lone low surrogate, or by a high one at the end or not followed by a low one.
    // Each such unit becomes one U+FFFD.
    if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD;
    appendUtf8(out, u);
  }
  return out;
}

std::wstring utf8ToWide(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  size_t i = 0;
  // Each pass consumes len bytes and emits one or two units. cp starts as U+FFFD, so a stray
  // continuation byte or a lead byte of 0xF8 or more becomes one replacement, because these leave
  // len at 1.
  while (i < text.size()) {
    const auto b = static_cast<uint8_t>(text[i]);
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      len = 2;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4;
    }
    if (len > 1) {
      // A sequence that runs past the end fails here, and the loop below does not run.
      bool ok = i + len <= text.size();
      // Keeps the payload bits of the lead byte: 0x7F >> 2 = 0x1F for two bytes, 0x0F for three,
      // 0x07 for four.
      uint32_t v = b & (0x7F >> len);
      for (size_t k = 1; ok && k < len; ++k) {
        const auto c = static_cast<uint8_t>(text[i + k]);
        if ((c & 0xC0) != 0x80) ok = false;
        v = (v << 6) | (c & 0x3F);
      }
      // Rejects overlong forms by the smallest value each length may carry. For example, C0 80
      // decodes to 0, which is below 0x80, so it becomes U+FFFD.
      static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
      if (ok && v >= kMin[len] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
        cp = v;
      } else {
        // On any failure only the lead byte is consumed, so the next bytes are examined again as
        // new starts: E2 41 gives U+FFFD, then 'A'.
        len = 1;
      }
    }
    // Code points above U+FFFF are split into a pair. U+1F600 minus 0x10000 is 0xF600, which gives
    // 0xD800 + 0x3D and 0xDC00 + 0x200.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<wchar_t>(cp));
    }
    i += len;
  }
  return out;
}

namespace {

// Pads a converted field to its width (left- or right-justified).
void appendField(std::wstring& out, std::wstring_view field, int width, bool left) {
  // No padding when width is -1 (not given), zero, or no larger than the field. Width 5 with a
  // two-unit field adds three spaces.
  const size_t pad = width > 0 && static_cast<size_t>(width) > field.size()
                         ? static_cast<size_t>(width) - field.size()
                         : 0;
  if (!left) out.append(pad, L' ');
  out.append(field);
  if (left) out.append(pad, L' ');
}

// Length modifier of one conversion, used to choose the type read from the argument list and the
// modifier passed on to snprintf.
enum class Len { None, hh, h, l, ll, j, z, t, L };

}  // namespace

std::wstring formatWideV(const wchar_t* format, va_list args, size_t maxUnits) {
  std::wstring out;
  if (!format) return out;
  va_list ap;
  va_copy(ap, args);
  const wchar_t* p = format;
  // Stops reading the format once maxUnits units exist. One conversion can overshoot the limit, so
  // the result is cut again at the end.
  while (*p && (maxUnits == 0 || out.size() < maxUnits)) {
    if (*p != L'%') {
      out.push_back(*p++);
      continue;
    }
    // The start of the specification is kept so that an incomplete or unknown one can be copied
    // out as written.
    const wchar_t* specStart = p++;
    if (*p == L'%') {
      out.push_back(L'%');
      ++p;
      continue;
    }
    std::string flags;
    while (*p && std::wcschr(L"-+ #0", *p)) flags.push_back(static_cast<char>(*p++));
    int width = -1;
    bool left = flags.find('-') != std::string::npos;
    // A negative width taken from the arguments means left-justify, as in C, so '-' is also added
    // to the rebuilt flags.
    if (*p == L'*') {
      width = va_arg(ap, int);
      if (width < 0) {
        left = true;
        width = -width;
        flags.push_back('-');
      }
      ++p;
    } else if (*p >= L'0' && *p <= L'9') {
      width = 0;
      while (*p >= L'0' && *p <= L'9') width = width * 10 + (*p++ - L'0');
      // Widths and precisions written as digits are capped at 4096.
      if (width > 4096) width = 4096;
    }
    int precision = -1;
    if (*p == L'.') {
      ++p;
      precision = 0;
      if (*p == L'*') {
        // A negative precision from the arguments leaves precision below zero, which the code
        // below treats as no precision.
        precision = va_arg(ap, int);
        ++p;
      } else {
        while (*p >= L'0' && *p <= L'9') precision = precision * 10 + (*p++ - L'0');
      }
      if (precision > 4096) precision = 4096;
    }
    Len len = Len::None;
    bool wideForced = false, narrowForced = false;
    // 'h' marks a narrow string or character, and 'l' or 'w' marks a wide one. For numbers, 'h',
    // 'hh', 'l', 'll' and "I64" also set the argument size.
    if (*p == L'h') {
      ++p;
      len = Len::h;
      narrowForced = true;
      if (*p == L'h') {
        ++p;
        len = Len::hh;
      }
    } else if (*p == L'l') {
      ++p;
      len = Len::l;
      wideForced = true;
      if (*p == L'l') {
        ++p;
        len = Len::ll;
      }
    } else if (*p == L'w') {
      ++p;
      wideForced = true;
    } else if (*p == L'I' && p[1] == L'6' && p[2] == L'4') {
      p += 3;
      len = Len::ll;
    } else if (*p == L'j') {
      ++p;
      len = Len::j;
    } else if (*p == L'z') {
      ++p;
      len = Len::z;
    } else if (*p == L't') {
      ++p;
      len = Len::t;
    } else if (*p == L'L') {
      ++p;
      len = Len::L;
    }
    const wchar_t conv = *p;
    // When the format ends inside a specification, that text is appended as written and formatting
    // stops.
    if (!conv) {
      out.append(specStart, p);
      break;
    }
    ++p;
    // The rebuilt C specification, without the conversion letter. Flags "-0", width 5 and
    // precision 2 give "%-05.2".
    std::string spec = "%" + flags;
    if (width >= 0) spec += std::to_string(width);
    if (precision >= 0) spec += "." + std::to_string(precision);
    char buf[512];
    switch (conv) {
      case L's':
      case L'S': {
        // The Windows rule: %s is wide unless 'h' is given, and %S is narrow unless 'l' or 'w' is
        // given.
        const bool wide = wideForced || (conv == L's' && !narrowForced);
        std::wstring field;
        if (wide) {
          const wchar_t* s = va_arg(ap, const wchar_t*);
          if (!s) s = L"(null)";
          size_t n = std::wcslen(s);
          // Precision counts units for wide strings but bytes for narrow ones. Narrow bytes are
          // then read as UTF-8, so a cut inside a sequence yields U+FFFD.
          if (precision >= 0 && static_cast<size_t>(precision) < n) n = precision;
          field.assign(s, n);
        } else {
          const char* s = va_arg(ap, const char*);
          if (!s) s = "(null)";
          size_t n = std::strlen(s);
          if (precision >= 0 && static_cast<size_t>(precision) < n) n = precision;
          field = utf8ToWide(std::string_view(s, n));
        }
        appendField(out, field, width, left);
        break;
      }
      case L'c':
      case L'C': {
        // Character arguments arrive promoted to int. A wide one keeps its low 16 bits; a narrow
        // one keeps its low 8 bits as a code unit, with no UTF-8 decoding, so 0xE9 becomes U+00E9.
        const int v = va_arg(ap, int);
        const bool wide = wideForced || (conv == L'c' && !narrowForced);
        wchar_t c = wide ? static_cast<wchar_t>(v & 0xFFFF)
                         : static_cast<wchar_t>(static_cast<unsigned char>(v));
        appendField(out, std::wstring_view(&c, 1), width, left);
        break;
      }
      case L'd':
      case L'i':
      case L'u':
      case L'x':
      case L'X':
      case L'o': {
        const char c = static_cast<char>(conv);
        const bool isSigned = conv == L'd' || conv == L'i';
        int n = 0;
        // The argument read must match the modifier: 'j' reads long long, 'z' and 't' read long,
        // and no modifier, 'h' or 'hh' read int or unsigned.
        switch (len) {
          case Len::ll:
          case Len::j:
            n = isSigned ? std::snprintf(buf, sizeof buf, (spec + "ll" + c).c_str(),
                                         va_arg(ap, long long))
                         : std::snprintf(buf, sizeof buf, (spec + "ll" + c).c_str(),
                                         va_arg(ap, unsigned long long));
            break;
          case Len::l:
          case Len::z:
          case Len::t:
            n = isSigned
                    ? std::snprintf(buf, sizeof buf, (spec + "l" + c).c_str(), va_arg(ap, long))
                    : std::snprintf(buf, sizeof buf, (spec + "l" + c).c_str(),
                                    va_arg(ap, unsigned long));
            break;
          default: {
            const std::string s = spec + (len == Len::h ? "h" : len == Len::hh ? "hh" : "") + c;
            n = isSigned ? std::snprintf(buf, sizeof buf, s.c_str(), va_arg(ap, int))
                         : std::snprintf(buf, sizeof buf, s.c_str(), va_arg(ap, unsigned));
          }
        }
        // snprintf stores at most 511 characters in buf, and strlen takes what was stored. A
        // failed snprintf (n negative) appends nothing.
        if (n > 0) out.append(utf8ToWide(std::string_view(buf, std::strlen(buf))));
        break;
      }
      case L'f':
      case L'F':
      case L'e':
      case L'E':
      case L'g':
      case L'G':
      case L'a':
      case L'A': {
        const std::string s = spec + static_cast<char>(conv);
        int n = len == Len::L
                    ? std::snprintf(buf, sizeof buf, (spec + "L" + static_cast<char>(conv)).c_str(),
                                    va_arg(ap, long double))
                    : std::snprintf(buf, sizeof buf, s.c_str(), va_arg(ap, double));
        if (n > 0) out.append(utf8ToWide(std::string_view(buf, std::strlen(buf))));
        break;
      }
      case L'p': {
        // Flags, width and precision are not applied to %p.
        std::snprintf(buf, sizeof buf, "%p", va_arg(ap, void*));
        out.append(utf8ToWide(buf));
        break;
      }
      case L'n':
        (void)va_arg(ap, void*);
        break;
      default:
        out.append(specStart, p);  // unknown conversion: shown as written
        break;
    }
  }
  va_end(ap);
  if (maxUnits && out.size() > maxUnits) out.resize(maxUnits);
  return out;
}

// Same formatting with no length limit.
std::wstring formatWide(const wchar_t* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::wstring s = formatWideV(format, ap);
  va_end(ap);
  return s;
}

}  // namespace rozidiz
