// Feeds bytes to the map decoder the editor's Open uses; a map that decodes must encode and
// decode again to the same document (bit for bit, NaNs included).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "AsdFile.h"

// An empty mesh's points have no storage (null data); memcmp must not see those pointers.
static bool SameBits(const void* a, const void* b, size_t n) {
  return n == 0 || std::memcmp(a, b, n) == 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const AsdDocument doc = DecodeAsd({data, size});
  if (!doc.HeaderRead) return 0;
  const auto bytes = EncodeAsd(doc.Header, doc.Meshes);
  const AsdDocument again = DecodeAsd(bytes);
  const AsdHeader &a = doc.Header, &b = again.Header;
  bool same = again.Status == AsdStatus::Ok && again.Meshes.size() == doc.Meshes.size() &&
              a.Name == b.Name && a.Version == b.Version && SameBits(&a.Scale, &b.Scale, 8) &&
              SameBits(&a.Date, &b.Date, 8) && SameBits(&a.Time, &b.Time, 8) &&
              SameBits(&a.StartPoint, &b.StartPoint, 16) &&
              SameBits(&a.FinishPoint, &b.FinishPoint, 16);
  for (size_t i = 0; same && i < doc.Meshes.size(); ++i) {
    const TMesh &m = *doc.Meshes[i], &n = *again.Meshes[i];
    same = m.Color == n.Color && m.Texture == n.Texture && m.Points.size() == n.Points.size() &&
           SameBits(m.Points.data(), n.Points.data(), m.Points.size() * sizeof(TVec));
  }
  if (!same) std::abort();
  return 0;
}
