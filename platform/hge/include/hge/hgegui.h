// GUI container and control base. The container owns its controls (in the order added), routes
// input to them once per Update and reports which control was activated:
//  - every key-down of the frame goes to the focused control's KeyClick;
//  - mouse events go to the last-added visible, enabled control under the cursor; a control that
//    received a button press keeps receiving mouse events until both buttons are up;
//  - a button press gives that control the focus; MouseOver is called when the control under
//    the cursor changes; MouseMove gets the cursor relative to the control's top-left;
//  - Update returns the id of a control whose handler returned true this frame, else 0.
#pragma once

#include "hge/hge.h"
#include "hge/hgesprite.h"

#include <vector>

class hgeGUI;

// Control base: every event handler answers false.
class hgeGUIObject {
 public:
  hgeGUIObject();
  virtual ~hgeGUIObject();

  virtual void Render() = 0;
  virtual void Update(float dt) { (void)dt; }
  virtual void Enter() {}
  virtual void Leave() {}
  virtual void Reset() {}
  virtual bool IsDone() { return true; }
  virtual void Focus(bool bFocused) { (void)bFocused; }
  virtual void MouseOver(bool bOver) { (void)bOver; }
  virtual bool MouseMove(float x, float y) { (void)x; (void)y; return false; }
  virtual bool MouseLButton(bool bDown) { (void)bDown; return false; }
  virtual bool MouseRButton(bool bDown) { (void)bDown; return false; }
  virtual bool MouseWheel(int nNotches) { (void)nNotches; return false; }
  virtual bool KeyClick(int key, int chr) { (void)key; (void)chr; return false; }
  virtual void SetColor(uint32_t _color) { color = _color; }

  int id = 0;
  bool bStatic = false;
  bool bVisible = true;
  bool bEnabled = true;
  hgeRect rect;  // mouse hit box
  uint32_t color = 0xFFFFFFFF;
  hgeGUI* gui = nullptr;  // set by AddCtrl

 protected:
  HGE* hge;
};

class hgeGUI {
 public:
  hgeGUI();
  ~hgeGUI();  // deletes the controls
  hgeGUI(const hgeGUI&) = delete;
  hgeGUI& operator=(const hgeGUI&) = delete;

  void AddCtrl(hgeGUIObject* ctrl);  // takes ownership
  void DelCtrl(int id);
  hgeGUIObject* GetCtrl(int id) const;
  // Moves the control's rectangle's top-left to (x, y), keeping its size, then Update(0).
  void MoveCtrl(int id, float x, float y);
  void ShowCtrl(int id, bool bVisible);
  void EnableCtrl(int id, bool bEnabled);

  // -1 (or an id that cannot take focus: static, hidden, disabled) removes the focus.
  void SetFocus(int id);
  int GetFocus() const;

  void Enter();  // calls every control's Enter
  void Leave();
  void Reset();
  int Update(float dt);
  void Render();

 private:
  HGE* hge;
  std::vector<hgeGUIObject*> ctrls;  // order added
  hgeGUIObject* ctrlFocus = nullptr;
  hgeGUIObject* ctrlOver = nullptr;
  hgeGUIObject* ctrlLock = nullptr;  // received a press; keeps the mouse until buttons are up
  bool lButton = false, rButton = false;
  float mx = 0, my = 0;
};
