// The program: start-up, the 25 ms update tick, the frame drawn back to front, shutdown, and
// the keyboard commands. Every module's state starts known after ResetGame().
#pragma once

// Windows virtual-key codes the game reads.
enum : int {
  VK_RETURN = 13, VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34,
  VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39,
  VK_A = 65, VK_D = 68, VK_E = 69, VK_F = 70, VK_Q = 81, VK_R = 82, VK_S = 83, VK_W = 87,
};

struct VatrelState {
  bool Running = true;      // false while paused
  bool StartFailed = false; // the first land could not be loaded: end with a non-zero code
};
extern VatrelState game;

void ResetGame();  // every module to its start state
void StartUp();
void UpdateTick();
void DrawFrame();
void ShutDown();
// Toggles pause and plays the pause sound (Space and the pause button).
void TogglePause();
// Restart, previous and next land (keys and buttons); each plays the click sound when it acts.
void RestartLand();
bool PreviousLand();
bool NextLand();
// Creates the tick timer, registers the procedures, sets the screen mode ("windowed", exactly,
// as the first argument gives a window; anything else full screen), the caption and options.
void SetUpEngine(int argc, char** argv);
// The program body: binds the engine, sets the screen and runs it. Returns the exit code.
int RunVatrel(int argc, char** argv);
