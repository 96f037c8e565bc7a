// GUI container: routes this frame's keys and mouse to its controls (see hgegui.h).
#include "hge/hgegui.h"

#include <algorithm>

// Each object takes its own engine reference from hgeCreate and gives it back in its destructor.
hgeGUIObject::hgeGUIObject() : hge(hgeCreate(HGE_VERSION)) {}

hgeGUIObject::~hgeGUIObject() {
  if (hge) hge->Release();
}

hgeGUI::hgeGUI() : hge(hgeCreate(HGE_VERSION)) {}

hgeGUI::~hgeGUI() {
  // The container owns its controls: every control added is deleted here.
  for (hgeGUIObject* c : ctrls) delete c;
  ctrls.clear();
  if (hge) hge->Release();
}

// A null control is ignored. Controls are kept in the order they were added, and that order later
// decides which one wins under the cursor.
void hgeGUI::AddCtrl(hgeGUIObject* ctrl) {
  if (!ctrl) return;
  ctrl->gui = this;
  ctrls.push_back(ctrl);
}

void hgeGUI::DelCtrl(int id) {
  auto it = std::find_if(ctrls.begin(), ctrls.end(), [id](hgeGUIObject* c) { return c->id == id; });
  if (it == ctrls.end()) return;
  hgeGUIObject* c = *it;
  // The focus, hover and lock pointers are cleared before the delete, so Update never calls into
  // the freed control.
  if (ctrlFocus == c) ctrlFocus = nullptr;
  if (ctrlOver == c) ctrlOver = nullptr;
  if (ctrlLock == c) ctrlLock = nullptr;
  ctrls.erase(it);
  delete c;
}

// If several controls share an id, the first one added is returned.
hgeGUIObject* hgeGUI::GetCtrl(int id) const {
  for (hgeGUIObject* c : ctrls)
    if (c->id == id) return c;
  return nullptr;
}

void hgeGUI::MoveCtrl(int id, float x, float y) {
  hgeGUIObject* c = GetCtrl(id);
  if (!c) return;
  float w = c->rect.x2 - c->rect.x1, h = c->rect.y2 - c->rect.y1;
  c->rect.x1 = x;
  c->rect.y1 = y;
  c->rect.x2 = x + w;
  c->rect.y2 = y + h;
  // Update(0) lets the control react to its new rect without advancing time.
  c->Update(0.0f);
}

void hgeGUI::ShowCtrl(int id, bool bVisible) {
  if (hgeGUIObject* c = GetCtrl(id)) c->bVisible = bVisible;
}

void hgeGUI::EnableCtrl(int id, bool bEnabled) {
  if (hgeGUIObject* c = GetCtrl(id)) c->bEnabled = bEnabled;
}

void hgeGUI::SetFocus(int id) {
  // An id of -1 clears the focus. An unknown id, or a static, hidden or disabled control, also
  // leaves no control focused.
  hgeGUIObject* next = id == -1 ? nullptr : GetCtrl(id);
  if (next && (next->bStatic || !next->bVisible || !next->bEnabled)) next = nullptr;
  // Focus(false) reaches the old control before Focus(true) reaches the new one. Neither is called
  // when the focus stays the same.
  if (next == ctrlFocus) return;
  hgeGUIObject* old = ctrlFocus;
  ctrlFocus = next;
  if (old) old->Focus(false);
  if (next) next->Focus(true);
}

// 0 means that no control has the focus.
int hgeGUI::GetFocus() const { return ctrlFocus ? ctrlFocus->id : 0; }

void hgeGUI::Enter() {
  for (hgeGUIObject* c : ctrls) c->Enter();
}

void hgeGUI::Leave() {
  for (hgeGUIObject* c : ctrls) c->Leave();
}

void hgeGUI::Reset() {
  for (hgeGUIObject* c : ctrls) c->Reset();
}

void hgeGUI::Render() {
  for (hgeGUIObject* c : ctrls)
    if (c->bVisible) c->Render();
}

// Returns the id of the last control this frame whose handler reported activation, or 0 when none
// did.
int hgeGUI::Update(float dt) {
  int result = 0;
  auto report = [&result](hgeGUIObject* c, bool activated) {
    if (activated && c) result = c->id;
  };

  hge->Input_GetMousePos(&mx, &my);
  bool lDown = hge->Input_KeyDown(HGEK_LBUTTON), lUp = hge->Input_KeyUp(HGEK_LBUTTON);
  bool rDown = hge->Input_KeyDown(HGEK_RBUTTON), rUp = hge->Input_KeyUp(HGEK_RBUTTON);
  int wheel = hge->Input_GetMouseWheel();

  // Every control updates, hidden ones included, before any input is routed.
  for (hgeGUIObject* c : ctrls) c->Update(dt);

  // Keys: each key press of the frame goes to whichever control has the focus at that moment.
  const std::vector<hgeInputEvent> keys = hge->Input_GetFrameKeys();
  for (const hgeInputEvent& k : keys) {
    hgeGUIObject* focused = ctrlFocus;  // KeyClick may move the focus (Tab)
    if (focused) report(focused, focused->KeyClick(k.key, k.chr));
  }

  // The control under the cursor: the last added one wins.
  hgeGUIObject* under = nullptr;
  for (auto it = ctrls.rbegin(); it != ctrls.rend(); ++it) {
    hgeGUIObject* c = *it;
    if (c->bEnabled && c->bVisible && c->rect.TestPoint(mx, my)) {
      under = c;
      break;
    }
  }
  // While a button is held, the control that took the press keeps receiving all mouse events, even
  // after the cursor leaves it.
  hgeGUIObject* target = ctrlLock ? ctrlLock : under;
  if (target != ctrlOver) {
    if (ctrlOver) ctrlOver->MouseOver(false);
    if (target) target->MouseOver(true);
    ctrlOver = target;
  }

  if (target) {
    if (lDown) {
      ctrlLock = target;
      SetFocus(target->id);
      report(target, target->MouseLButton(true));
    }
    if (rDown) {
      ctrlLock = target;
      SetFocus(target->id);
      report(target, target->MouseRButton(true));
    }
    // A release belongs to the control that saw the press: dragging onto a button and letting
    // go there does not click it.
    if (lUp && target == ctrlLock) report(target, target->MouseLButton(false));
    if (rUp && target == ctrlLock) report(target, target->MouseRButton(false));
    if (wheel) report(target, target->MouseWheel(wheel));
    // Move coordinates are given relative to the target's top-left corner.
    report(target, target->MouseMove(mx - target->rect.x1, my - target->rect.y1));
  }
  lButton = hge->Input_GetKeyState(HGEK_LBUTTON);
  rButton = hge->Input_GetKeyState(HGEK_RBUTTON);
  // The lock lasts until both buttons are up at the end of a frame.
  if (!lButton && !rButton) ctrlLock = nullptr;
  return result;
}
