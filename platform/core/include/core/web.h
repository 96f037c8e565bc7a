// The browser's part of the host (the WebAssembly build; every call is a no-op on the desktop):
// letting the page run between frames, the frame cost the page's benchmark reads, and keeping
// saved files in the browser's storage. Relies on emscripten (ASYNCIFY, IDBFS) there.
#pragma once

#include <filesystem>

struct SDL_Surface;

namespace core::web {

// Called once a frame, when the frame's work is done and before the next frame's: the page
// draws the canvas and delivers input only while the program waits, so this yields to it for
// waitMs (0: just long enough for the browser to run). Records the frame's work time.
void frameDone(int waitMs);

// After a file was saved (core::writeFileAtomic's rename): copies it into the persisted folder
// (/persist + its absolute path, an IndexedDB file system the page mounts and restores over the
// game's folders before the program starts) and has the browser write that folder out.
void persistSaved(const std::filesystem::path& path);

// Shows a 32-bit picture in the page's canvas, which has its size: SDL's window surface
// (XBGR8888, the HTML canvas's byte order; the fourth byte of every pixel is set to 255 in
// place) or the host's canvas (XRGB8888 or ARGB8888, converted into a buffer of its own, red and
// blue swapped). The canvas is opaque. False when the surface is not such a picture.
bool showPicture(SDL_Surface* surface);

// True when the browser's WebGL rasterises on the CPU (SwiftShader, llvmpipe and the like; asked
// of a canvas of its own, which is let go again).
bool webGlOnCpu();

}  // namespace core::web
