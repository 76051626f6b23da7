#pragma once
// The state of the program's connection to its display.

// True when the program runs on an X display whose connection is broken (the
// X server went away); false on any other window system, or while the
// connection works.
bool DisplayPerso();
