// rozidiz: balloon-and-cart physics lander. Runs the application and always ends with 0.
#include "app/GameApp.h"

int main() {
  auto* app = new rozidiz::GameApp();
  app->Run(L"tarvost/Rozidiz", L"Rozidiz");
  delete app;
  return 0;
}
