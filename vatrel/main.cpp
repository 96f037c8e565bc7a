// Vatrel, the one-screen UFO lander: the program entry.
#include "Vatrel.h"

int main(int argc, char** argv) { return RunVatrel(argc, argv); }
