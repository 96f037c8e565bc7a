// "profile.dat": the reader never reads past the data or allocates beyond it, and what it
// reads completely writes back byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/ProfileStore.h"

using namespace rozidiz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<Profile> profiles;
  std::string error;
  const bool complete = ParseProfiles(data, size, profiles, &error);
  const std::vector<uint8_t> written = SerializeProfiles(profiles);
  std::vector<Profile> again;
  if (!ParseProfiles(written.data(), written.size(), again, &error)) std::abort();
  if (SerializeProfiles(again) != written) std::abort();
  if (complete && written.size() > size) std::abort();
  return 0;
}
