// How a program on the host ends when it is told to from outside.
//  - Once exit() has begun (Xlib calls it when the X display is lost; a library or the game may
//    call it too) nothing may wait on the window system any more: the host's teardown then
//    leaves SDL alone, and the process ends.
//  - SIGTERM and SIGINT ask the frame loop to quit as the window's close button does, so the
//    game ends the normal way and saves what a quit saves. A program still running 1.5 s later
//    (loading, a message box: outside its frames) is ended all the same; a second signal ends
//    it at once.
// Relies on the C library's atexit and POSIX signals.
#pragma once

namespace core {

// Called by every host as it opens: from then on, processEnding() tells when exit() has begun.
void watchProcessEnd();
// True once the process is in exit(): its exit handlers and static destructors are running.
bool processEnding();
// Called by every host once SDL's events are up: SIGTERM and SIGINT are the host's from then on
// (in place of SDL's, which only post a quit event).
void endOnSignals();
// True once SIGTERM or SIGINT has come: the host's next frame quits.
bool quitSignalled();

}  // namespace core
