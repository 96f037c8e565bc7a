// ProfileScene: naming, selecting and deleting profiles in five rows.
#include "ui/ProfileScene.h"

#include "app/GameApp.h"
#include "app/InputState.h"
#include "app/ScreenTransition.h"
#include "ui/BitmapFont.h"
#include "ui/GuiControls.h"
#include "ui/GuiLoader.h"
#include "ui/ProfileStore.h"
#include "ui/ResourceManager.h"
#include "ui/StringTable.h"

namespace rozidiz {
namespace {

constexpr float kRowTop = 120, kRowHeight = 64, kNameX = 390;
constexpr float kEntryX = 300, kParkY = -200, kButtonX = 500, kButtonTop = 110;
constexpr float kNoticeY = 436;  // between the last row and the line above Back

}  // namespace

ProfileScene::ProfileScene() = default;
ProfileScene::~ProfileScene() = default;

void ProfileScene::Enter() {
  if (!font_ && app_ && app_->Resources()) font_ = app_->Resources()->GetFont(L"default_fnt");
  if (!gui_ && app_) {
    gui_ = std::make_unique<hgeGUI>();
    StringTable* strings = app_->Strings();
    ProfileStore* profiles = app_->Profiles();
    GuiLoader loader(L"data/gui.res", gui_.get(), app_->Resources(), strings);
    loader.LoadControl(kWindow, kGuiWindow, L"profile.window");
    loader.LoadControl(kLabel, kGuiLabel, L"profile.label");
    loader.LoadControl(kBack, kGuiButton, L"profile.back");
    for (int s = 0; s < kSlots; ++s) {
      auto* b = static_cast<GuiButton*>(loader.LoadControl(kSlot0 + s, kGuiButton, L"profile.btn"));
      gui_->MoveCtrl(kSlot0 + s, kButtonX, kButtonTop + kRowHeight * static_cast<float>(s));
      bool used = profiles && profiles->Exists(s);
      b->SetText(strings ? strings->GetString(used ? L"Delete" : L"New") : nullptr);
    }
    loader.LoadControl(kInput, kGuiEdit, L"profile.input");
  }
  editing_ = -1;
  // The Delete buttons showing now have only just appeared.
  for (double& t : deleteSince_) t = clock_;
}

void ProfileScene::storeSelection() {
  ProfileStore* profiles = app_ ? app_->Profiles() : nullptr;
  hge_->Ini_SetInt(L"profile", L"select", profiles ? profiles->SelectedIndex() : -1);
}

void ProfileScene::Leave() {
  storeSelection();
  runOver_ = false;
}

void ProfileScene::openEntry(int slot) {
  gui_->MoveCtrl(kInput, kEntryX, kRowTop + kRowHeight * static_cast<float>(slot));
  gui_->SetFocus(kInput);
  if (auto* edit = static_cast<GuiEdit*>(gui_->GetCtrl(kInput))) edit->SetText(L"");
  editing_ = slot;
}

int ProfileScene::Frame(float delta) {
  if (!app_ || !gui_) return 0;
  ProfileStore* profiles = app_->Profiles();
  StringTable* strings = app_->Strings();
  if (delta > 0) clock_ += delta;
  // The press of the click the container may report this frame (a release goes only to the
  // control that saw its press, so the latest press is that click's).
  if (hge_->Input_KeyDown(HGEK_LBUTTON)) pressAt_ = clock_;
  int id = gui_->Update(delta);

  if (id == kBack) {
    app_->Transition()->Start(3, 1.0f, 1.0f);
    hge_->Scene_Close(this);
    return 1;
  }
  if (id == kInput) {
    if (editing_ < 0) {
      id = 0;
    } else {
      gui_->SetFocus(-1);
      id = editing_ + kSlot0;
    }
  }
  if (id >= kSlot0 && id < kSlot0 + kSlots && profiles) {
    int s = id - kSlot0;
    auto* button = static_cast<GuiButton*>(gui_->GetCtrl(id));
    if (s == editing_) {
      auto* edit = static_cast<GuiEdit*>(gui_->GetCtrl(kInput));
      std::wstring name = edit ? edit->GetText() : L"";
      if (!name.empty()) {
        profiles->Select(s);
        profiles->SetName(name, s);
        profiles->SetInteger(L"SCORE", 0, s);
        profiles->SetInteger(L"TIME", 0, s);
        gui_->MoveCtrl(kInput, kEntryX, kParkY);
        if (button) button->SetText(strings ? strings->GetString(L"Delete") : nullptr);
        deleteSince_[s] = clock_;
        editing_ = -1;
      } else {
        openEntry(s);
      }
    } else if (profiles->Exists(s) && pressAt_ < deleteSince_[s] + kDeleteArmDelay) {
      // A Delete that has only just replaced New under the pointer (the second click of a
      // double click that named the pilot) does not take that click: nothing happens.
      id = 0;
    } else if (profiles->Exists(s)) {
      profiles->Delete(s);
      if (button) button->SetText(strings ? strings->GetString(L"New") : nullptr);
    } else {
      openEntry(s);
    }
    if (id != 0) {
      profiles->Save();
      storeSelection();
    }
  }

  InputState* in = app_->Input();
  if (in->Pressed(1) && in->InRect(300, 120, 180, 320)) {
    int r = static_cast<int>((in->Y() - kRowTop) / kRowHeight);
    if (profiles && profiles->Exists(r)) {
      editing_ = -1;
      profiles->Select(r);
    } else {
      openEntry(r);
    }
  }
  return 0;
}

void ProfileScene::Render() {
  if (gui_) gui_->Render();
  if (!font_ || !app_) return;
  ProfileStore* profiles = app_->Profiles();
  if (!profiles) return;
  font_->SetScale(1.0f);
  int selected = profiles->SelectedIndex();
  for (int s = 0; s < kSlots; ++s) {
    if (!profiles->Exists(s) || s == editing_) continue;
    const wchar_t* name = profiles->GetName(s);
    font_->SetColor(s == selected ? 0xFFFF0000 : 0xFF000000);
    font_->Render(kNameX, kRowTop + kRowHeight * static_cast<float>(s), 2, name ? name : L"");
  }
  if (selected >= 0 && profiles->Exists(selected)) {
    font_->SetScale(1.0f);
    font_->SetColor(0xFF000000);
    font_->Print(150, 230, 2, L"Score\n%d", profiles->GetInteger(L"SCORE", selected));
    int time = profiles->GetInteger(L"TIME", selected);
    font_->Print(150, 330, 2, L"Time\n%d:%0.2d", time / 60, time % 60);
    // Why Play came here: this pilot's run is over, and a new pilot is needed to fly again.
    StringTable* strings = app_->Strings();
    const wchar_t* notice = strings ? strings->GetString(L"PilotHasFlown") : nullptr;
    if (runOver_ && time != 0 && notice) {
      font_->SetScale(0.8f);
      font_->SetColor(0xFFB0281E);
      font_->Render(400, kNoticeY, 2, notice);
    }
  }
}

}  // namespace rozidiz
