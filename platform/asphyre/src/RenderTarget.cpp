// Renderer generations: which renderers are alive, so textures are never freed twice.
#include <set>

#include "asphyre/AsphyreTypes.h"

namespace asphyre {
namespace {
uint64_t g_lastGeneration = 0;
std::set<uint64_t>& alive() {
  static std::set<uint64_t> s;
  return s;
}
}  // namespace

uint64_t registerRenderer() {
  alive().insert(++g_lastGeneration);
  return g_lastGeneration;
}
void retireRenderer(uint64_t generation) { alive().erase(generation); }
bool rendererAlive(uint64_t generation) { return alive().count(generation) != 0; }

}  // namespace asphyre
