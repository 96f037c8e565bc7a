// Builds an ASDb archive in memory: a plain zip whose records are stored uncompressed (the
// pictures inside are PNG already). Used by the data generator and by tests that need damaged
// or partial archives. Output is byte-for-byte deterministic (fixed timestamps, given order).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace asphyre {

class AsdbWriter {
 public:
  void add(std::string_view name, const void* data, size_t size);
  void add(std::string_view name, std::string_view text) { add(name, text.data(), text.size()); }
  void add(std::string_view name, const std::vector<uint8_t>& bytes) {
    add(name, bytes.data(), bytes.size());
  }
  std::vector<uint8_t> finish() const;  // the whole zip file

 private:
  struct Record {
    std::string name;
    std::vector<uint8_t> data;
  };
  std::vector<Record> records_;
};

uint32_t crc32(const void* data, size_t size);

}  // namespace asphyre
