// libFuzzer target: gui.res text -> GuiLoader -> controls, then input and drawing (headless).
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/IniReader.h"
#include "hge/hgegui.h"
#include "hge/testing.h"
#include "ui/GuiControls.h"
#include "ui/GuiLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Created once per process and never released, so every input reuses the same engine and its
  // event queue.
  static HGE* hge = hgeCreate(HGE_VERSION);  // kept for the whole run
  static const wchar_t* sections[] = {L"mainmenu.btn_play", L"profile.window", L"profile.label", L"profile.back",
                                      L"profile.btn", L"profile.input", L"x"};
  auto* gui = new hgeGUI();
  {
    rozidiz::GuiLoader loader(rozidiz::IniReader::FromText(std::string(reinterpret_cast<const char*>(data), size)),
                              gui, nullptr, nullptr);
    int id = 1;
    // Each section is loaded with kinds 0 to 7, so section n with kind k gets id n*8+k+1, giving
    // ids 1 to 56.
    for (const wchar_t* s : sections)
      for (int kind = 0; kind <= 7; ++kind) loader.LoadControl(id++, kind, s);
  }
  // Id 52 is 6*8+3+1: the last section, "x", loaded with kind 3.
  gui->SetFocus(6 * 8 + 4);
  hgeInputEvent press, release, key, back, tab;
  press.type = INPUT_MBUTTONDOWN;
  press.key = HGEK_LBUTTON;
  release.type = INPUT_MBUTTONUP;
  release.key = HGEK_LBUTTON;
  key.type = back.type = tab.type = INPUT_KEYDOWN;
  // The text key takes the input's first byte, or 'a' when the input is empty.
  key.chr = size ? data[0] : 'a';
  back.key = 8;
  tab.key = 9;
  // Each spot gets three frames: press with the button down, a held frame and a release. The last
  // two use the coordinates swapped, so the mouse moves between press and release.
  const float spots[][2] = {{400, 316}, {320, 130}, {-5, 700}, {600, 140}};
  for (const auto& p : spots) {
    hge::testing::beginFrame({press, key, key}, {HGEK_LBUTTON}, p[0], p[1]);
    gui->Update(1.0f / 60);
    hge::testing::beginFrame({}, {HGEK_LBUTTON}, p[1], p[0]);
    gui->Update(1.0f / 60);
    hge::testing::beginFrame({release, back, tab}, {}, p[1], p[0]);
    gui->Update(1.0f / 60);
    // Id 5 is the first section loaded with kind 4.
    gui->MoveCtrl(5, p[0], p[1]);
    gui->Render();
  }
  // Drains any events left queued, so the next input starts with an empty queue.
  while (hge->Input_GetEvent(nullptr)) {
  }
  delete gui;
  return 0;
}
