# Sourced by ./run-tests and .ci/run before they configure a native build tree: when ccache is
# installed, CMake compiles through it (a tree rebuilt from unchanged sources then costs little).
# A launcher already chosen in the environment is kept.
if command -v ccache >/dev/null 2>&1; then
  export CMAKE_C_COMPILER_LAUNCHER="${CMAKE_C_COMPILER_LAUNCHER:-ccache}"
  export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}"
fi
