// Resource scripts come with the game's data and may be edited by players: the reader must
// take any bytes. The input is the top-level script; every included name gets the same bytes,
// so Include chains, self-includes and bases are all reachable.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ui/ResourceScript.h"

namespace {

struct Host : rozidiz::ScriptHost {
  const uint8_t* data;
  size_t size;
  std::optional<std::vector<uint8_t>> loadScript(const std::wstring& name) override {
    if (name.size() == 1) return std::nullopt;  // some names are missing files
    return std::vector<uint8_t>(data, data + size);
  }
  void log(const std::wstring&) override {}
};

struct Store : rozidiz::RecordStore {
  std::map<std::pair<int, std::wstring>, rozidiz::ResourceRecord> records;
  const rozidiz::ResourceRecord* find(rozidiz::ResourceKind kind,
                                      std::wstring_view name) const override {
    const auto it = records.find({static_cast<int>(kind), std::wstring(name)});
    return it == records.end() ? nullptr : &it->second;
  }
  void add(rozidiz::ResourceRecord r) override {
    records.emplace(std::make_pair(static_cast<int>(r.kind), r.name), std::move(r));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Host host;
  host.data = data;
  host.size = size;
  Store store;
  rozidiz::ScriptReader reader(host, store);
  reader.load(L"data/resource.res");
  return 0;
}
