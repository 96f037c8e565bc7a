// The state digest both OMEGA games pin their replays with: FNV-1a over the rule fields in a
// fixed order, floats by their bits, so a digest is the same wherever the run is replayed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>

struct StateHash {
  uint64_t h = 14695981039346656037ull;
  void bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  void u32(uint32_t v) { bytes(&v, sizeof v); }
  void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
  void f32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    u32(bits);
  }
  void floats(std::initializer_list<float> vs) {
    for (float v : vs) f32(v);
  }
  void flag(bool v) { u32(v ? 1 : 0); }
  void count(size_t n) { u32(static_cast<uint32_t>(n)); }
  void text(std::string_view s) {
    count(s.size());
    bytes(s.data(), s.size());
  }
};
