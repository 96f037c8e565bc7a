// Unit1: the form TForm1 with its components (device, timer, canvas, keyboard, archive, image
// and font lists) and handlers. Each timer tick draws the frame, runs the simulation, then the
// keyboard step, then shows the frame. Relies on platform/asphyre and on mozg for the rules.
#pragma once

#include <string>
#include <vector>

#include "asphyre/ASDb.h"
#include "asphyre/AsphyreCanvas.h"
#include "asphyre/AsphyreDevice.h"
#include "asphyre/AsphyreFonts.h"
#include "asphyre/AsphyreImages.h"
#include "asphyre/AsphyreKeyboard.h"
#include "asphyre/AsphyreTimer.h"
#include "mozg.h"

namespace orvane {

class TForm1 {
 public:
  TForm1();  // places the components with their settings and events
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  std::string Caption = "Form1";

  asphyre::TAsphyreDevice ADevice1;
  asphyre::TAsphyreTimer AsphyreTimer;
  asphyre::TAsphyreCanvas ACanvas1;
  asphyre::TAsphyreKeyboard AsphyreKeyboard1;
  asphyre::TASDb ASDb1;
  asphyre::TAsphyreImages AImages1;
  asphyre::TAsphyreFonts AsphyreFonts1;

  TGame game;

  void FormCreate();
  void FormDestroy();
  void AsphyreTimerTimer();
  void AsphyreTimerProcess();
  void ADevice1Render();

  void Close() { closed_ = true; }
  bool Closed() const { return closed_; }
  bool DeviceFailed() const { return deviceFailed_; }
  // Problems met while loading the archive (also reported to the user once); with any of them
  // the game cannot be played, and the form closes after the message.
  const std::vector<std::string>& LoadErrors() const { return loadErrors_; }

 private:
  bool closed_ = false;
  bool deviceFailed_ = false;
  std::vector<std::string> loadErrors_;
};

// What ADevice1Render draws, given the state, the lists and the measured frame rate.
void DrawGame(const TGame& g, asphyre::TAsphyreCanvas& canvas, asphyre::TAsphyreImages& images,
              asphyre::TAsphyreFonts& fonts, int frameRate);

// Doubles as the readouts write them: shortest general form, up to 15 significant digits.
std::string FloatToStr(double v);

// The whole program: creates the form, runs it until it closes. Returns the exit code.
int RunApplication();

}  // namespace orvane
