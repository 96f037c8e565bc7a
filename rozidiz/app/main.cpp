// rozidiz: balloon-and-cart physics lander. Runs the application and always ends with 0.
#include "app/GameApp.h"
#include "core/files.h"

int main(int argc, char** argv) {
  if (!core::startProgram(argc, argv, "rozidiz")) return 0;
  auto* app = new rozidiz::GameApp();
  app->Run(L"tarvost/Rozidiz", L"Rozidiz");
  delete app;
  return 0;
}
