// Orvane: a free-flight sandbox among five planets.
#include "Unit1.h"

int main() { return orvane::RunApplication(); }
