// rozidiz: balloon-and-cart physics lander. Runs the application; ends with 1 when it could not
// start (the player has been told why), else 0.
#include "app/GameApp.h"
#include "core/files.h"

int main(int argc, char** argv) {
  if (!core::startProgram(argc, argv, "rozidiz")) return 0;
  auto* app = new rozidiz::GameApp();
  const bool ran = app->Run(L"tarvost/Rozidiz", L"Rozidiz");
  delete app;
  return ran ? 0 : 1;
}
