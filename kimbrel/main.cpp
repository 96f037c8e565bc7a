// Kimbrel, the platform shooter: the program entry.
#include "Kimbrel.h"

int main() { return RunKimbrel(); }
