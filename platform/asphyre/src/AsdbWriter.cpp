// Stored (method 0) zip writer for ASDb archives.
#include "asphyre/AsdbWriter.h"

#include <array>
#include <cstring>
#include <stdexcept>

namespace asphyre {
namespace {

// Builds the reflected CRC-32 table with polynomial 0xEDB88320 once, on first use. The
// function-local static initialisation is thread-safe.
const std::array<uint32_t, 256>& crcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  return table;
}

// Writes the low 16 bits little-endian, low byte first, as zip requires; higher bits are dropped.
void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// A fixed timestamp means the archive bytes depend only on the records. The date packs the year as
// years since 1980 in bits 9 and up, the month in bits 5 to 8 and the day in bits 0 to 4, so here
// it is year 0, month 1, day 1.
constexpr uint32_t kDosTime = 0;                       // 00:00:00
constexpr uint32_t kDosDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01

}  // namespace

// Table-driven, one byte per step, starting from all ones and inverting at the end.
uint32_t crc32(const void* data, size_t size) {
  const auto& t = crcTable();
  const auto* p = static_cast<const uint8_t*>(data);
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) c = t[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Copies the bytes, so the caller's buffer may go away afterwards. Names are not validated, and
// duplicate names are accepted.
void AsdbWriter::add(std::string_view name, const void* data, size_t size) {
  if (name.empty() || name.size() > 0xFFFF || size > 0x7FFFFFFFu)
    throw std::length_error("AsdbWriter: record name or size out of range");
  Record r;
  r.name = name;
  r.data.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
  records_.push_back(std::move(r));
}

std::vector<uint8_t> AsdbWriter::finish() const {
  // Plain zip: 16-bit record counts and 32-bit offsets.
  uint64_t total = 0;
  // Each record costs a 30-byte local header plus a 46-byte central header (76 bytes), its name
  // twice, and its data. For example, a 10-byte name with 100 bytes of data gives 196 bytes. The
  // 22-byte end record is not counted.
  for (const Record& r : records_) total += r.data.size() + 2 * r.name.size() + 76;
  if (records_.size() > 0xFFFF || total > 0xFFFFFFFFull)
    throw std::length_error("AsdbWriter: too many or too large records for a zip");
  std::vector<uint8_t> out;
  std::vector<uint8_t> central;
  for (const Record& r : records_) {
    uint32_t crc = crc32(r.data.data(), r.data.size());
    auto size = static_cast<uint32_t>(r.data.size());
    // The record's offset is taken before its local header is written; the central entry stores
    // it.
    auto offset = static_cast<uint32_t>(out.size());
    put32(out, 0x04034b50);  // local file header
    put16(out, 10);          // version needed
    put16(out, 0);           // flags
    put16(out, 0);           // stored
    put16(out, kDosTime);
    put16(out, kDosDate);
    put32(out, crc);
    put32(out, size);
    // Stored data, so the compressed and uncompressed sizes are equal.
    put32(out, size);
    put16(out, static_cast<uint32_t>(r.name.size()));
    put16(out, 0);
    out.insert(out.end(), r.name.begin(), r.name.end());
    out.insert(out.end(), r.data.begin(), r.data.end());

    put32(central, 0x02014b50);  // central directory header
    put16(central, 20);          // made by
    put16(central, 10);
    put16(central, 0);
    put16(central, 0);
    put16(central, kDosTime);
    put16(central, kDosDate);
    put32(central, crc);
    put32(central, size);
    put32(central, size);
    put16(central, static_cast<uint32_t>(r.name.size()));
    put16(central, 0);  // extra
    put16(central, 0);  // comment
    put16(central, 0);  // disk
    put16(central, 0);  // internal attributes
    put32(central, 0);  // external attributes
    put32(central, offset);
    central.insert(central.end(), r.name.begin(), r.name.end());
  }
  auto centralOffset = static_cast<uint32_t>(out.size());
  out.insert(out.end(), central.begin(), central.end());
  put32(out, 0x06054b50);  // end of central directory
  put16(out, 0);
  put16(out, 0);
  // Entries on this disk and in total are the same, since the archive is a single disk.
  put16(out, static_cast<uint32_t>(records_.size()));
  put16(out, static_cast<uint32_t>(records_.size()));
  put32(out, static_cast<uint32_t>(central.size()));
  put32(out, centralOffset);
  put16(out, 0);
  return out;
}

}  // namespace asphyre
