// How a program on the host ends when it is told to from outside. Once exit() has begun (Xlib
// calls it when the X display is lost; a library or the game may call it too) nothing may wait
// on the window system any more: the host's teardown then leaves SDL alone, and the process
// ends. Relies on the C library's atexit.
#pragma once

namespace core {

// Called by every host as it opens: from then on, processEnding() tells when exit() has begun.
void watchProcessEnd();
// True once the process is in exit(): its exit handlers and static destructors are running.
bool processEnding();

}  // namespace core
