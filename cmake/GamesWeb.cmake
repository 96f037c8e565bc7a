# The browser build (emcmake, from scripts/build-web): the four SDL games as WebAssembly programs
# on the wasm libraries in CMAKE_FIND_ROOT_PATH. Tests, benchmarks, fuzz targets, Pellix and the
# data generators are native only: the pages take the games' data from the native build.
set(GAMES_BENCH OFF)
# Test folders need GoogleTest and the data targets: they are not read here at all.
function(add_subdirectory dir)
  get_filename_component(leaf "${dir}" NAME)
  if(leaf STREQUAL "tests")
    return()
  endif()
  _add_subdirectory(${ARGV})
endfunction()

# The games' own code is built for WebAssembly's SIMD (128-bit lanes, as SSE natively; the page
# tells a browser without it that it is too old): the compiler vectorises the pixel loops, and
# the blends written with SSE2's intrinsics (core::blit, omega's CPU shapes) take it through
# emscripten's SSE2 header. The libraries are as built. Every program's 1:1 blits, SDL's
# software renderer's among them, go through core::blit first (core::web wraps SDL_UpperBlit).
string(APPEND CMAKE_C_FLAGS " -msimd128 -msse2")
string(APPEND CMAKE_CXX_FLAGS " -msimd128 -msse2")
string(APPEND CMAKE_EXE_LINKER_FLAGS " -Wl,--wrap=SDL_UpperBlit")

# Every program: the blocking frame loops yield to the browser through ASYNCIFY; files the
# games write persist in IndexedDB (the page keeps what platform/core copies under /persist after
# each save); exit codes reach the page (EXIT_RUNTIME), which also reads the shots a script takes
# from the file system. The program is a factory (MODULARIZE, startGame(Module)): each call is a
# new run with its own memory and runtime, so the page can start the game again once it ended.
#
# ASYNCIFY instruments a function only where a sleep can be below it on the stack: the calls of
# every instrumented function pay checks in the page's every frame, and SDL's renderer, the
# omega games' engine table and the games' callbacks are all called through pointers, which
# would take nearly the whole program in. So indirect calls are taken as never sleeping, and each
# program names its real paths from main to a sleep that pass through a pointer or a virtual
# call (below); direct callers of a sleep are found by the analysis. The sleeps are the frame's
# end (core::web::frameDone), hge's SDL_Delay while suspended, and the picture's SDL calls, which
# do not sleep (the host turns SDL_HINT_EMSCRIPTEN_ASYNCIFY off around them). Left out as never
# sleeping: SDL_AtomicLock (one thread: never contended), which would bring in every SDL call that
# allocates a pixel format, the software renderer's among them. Also never sleeping although the
# analysis says they may: SDL_mixer's waits for a fade-out (the games never fade music) and
# fsync (it waits only for a file on IndexedDB, which is written by copying, never synced).
# A path missing here breaks sleeping at run time: the browser test plays every game.
string(APPEND CMAKE_EXE_LINKER_FLAGS
  " -sASYNCIFY -sASYNCIFY_IGNORE_INDIRECT -sASYNCIFY_REMOVE=SDL_AtomicLock -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864"
  " -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=1"
  " -sEXPORTED_RUNTIME_METHODS=FS,ENV,callMain -sMODULARIZE=1 -sEXPORT_NAME=startGame -sINVOKE_RUN=1"
  # SDL 2.26's audio calls two runtime helpers that this emscripten leaves out unless asked.
  " '-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall'")

# The functions of each program that reach a sleep through an indirect call (ASYNCIFY_ADD; a
# trailing * is a wildcard). rozidiz: main starts hge's loop (System_Start) and the application
# through virtual calls, and the loading screen shows its frames through Gfx_EndScene before the
# loop runs. vatrel, kimbrel: the engine's loop (OE_Init) is called through the binding's table.
# orvane: main calls the device's frame directly.
set(GAMES_WEB_SLEEP_PATHS_rozidiz
  "main" "rozidiz::EngineApp::*" "rozidiz::GameApp::Init()" "rozidiz::LoadingScreen::*")
set(GAMES_WEB_SLEEP_PATHS_vatrel "main")
set(GAMES_WEB_SLEEP_PATHS_kimbrel "main" "RunKimbrel*")
set(GAMES_WEB_SLEEP_PATHS_kimbrel-nomusic ${GAMES_WEB_SLEEP_PATHS_kimbrel})
set(GAMES_WEB_SLEEP_PATHS_orvane "main")
function(games_web_sleep_paths)
  foreach(prog rozidiz vatrel kimbrel kimbrel-nomusic orvane)
    if(NOT TARGET ${prog})
      continue()
    endif()
    # One name a line (emcc's list file); rewritten only when it changes, so nothing relinks.
    set(file "${CMAKE_BINARY_DIR}/web-sleep-paths-${prog}.txt")
    list(JOIN GAMES_WEB_SLEEP_PATHS_${prog} "\n" lines)
    file(CONFIGURE OUTPUT "${file}" CONTENT "${lines}\n" @ONLY)
    set_property(TARGET ${prog} APPEND PROPERTY LINK_OPTIONS "-sASYNCIFY_ADD=@${file}")
    set_property(TARGET ${prog} APPEND PROPERTY LINK_DEPENDS "${file}")
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL games_web_sleep_paths)
