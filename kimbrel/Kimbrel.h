// The program: binds the engine, creates the four timers and the camera, registers the load,
// draw and end procedures, and dispatches drawing and the 10 ms tick by the current state.
#pragma once

#include <string>

#include "OMEGA.h"

// Engine records the game writes in place (run flag and interval; camera position and on byte).
extern OE_Timer* MainTimer;             // 10 ms, the state update dispatch
extern OE_Timer* LogoTimer;             // 10 ms, the logo fade
extern OE_Timer* SpikeTimer;            // 10 ms, spike animation; started by a game start
extern OE_Timer* InvulnerabilityTimer;  // 15000 ms, ends invulnerability and stops itself
extern OE_Camera2D* Camera;



// Every shell module back to its state at program start: the state string, the asset handles,
// the logo, the champions table and the trace (tests).
void ShellReset();

// The procedures the engine calls (exposed for tests).
void LoadProcedure();
void DrawDispatch();
void MainTick();

// The whole program; returns the exit code. `draw` is the per-frame procedure (the draw
// dispatch; a benchmark passes one that times it).
int RunKimbrel(OE_Procedure draw = DrawDispatch);

// A file the game needs cannot be opened, read or written: the run-time I/O error report (a
// message box "Error", "Runtime error <code> at <address>", the file named on standard error),
// then the program ends with a non-zero exit code. Never returns.
[[noreturn]] void RunError(int code, const std::string& file);
