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

# Every program: the blocking frame loops yield to the browser through ASYNCIFY; files the
# games write persist in IndexedDB (IDBFS, synced by platform/core after each save); exit codes
# reach the page (EXIT_RUNTIME), which also reads the shots a script takes from the file system.
string(APPEND CMAKE_EXE_LINKER_FLAGS
  " -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864"
  " -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=1 -lidbfs.js"
  " -sEXPORTED_RUNTIME_METHODS=FS,ENV,callMain -sMODULARIZE=0 -sINVOKE_RUN=1"
  # SDL 2.26's audio calls two runtime helpers that this emscripten leaves out unless asked.
  " '-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall'")
