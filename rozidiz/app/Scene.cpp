// Scene base: takes an engine reference and the application pointer at construction.
#include "app/Scene.h"

namespace rozidiz {

Scene::Scene() : hge_(hgeCreate(HGE_VERSION)) {
  app_ = hge_ ? static_cast<GameApp*>(hge_->System_GetState(HGE_APPPOINTER)) : nullptr;
}

Scene::~Scene() {
  if (hge_) hge_->Release();
}

}  // namespace rozidiz
