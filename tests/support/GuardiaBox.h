#pragma once
// No test waits for ever on a modal box. A box that stays on top, unanswered,
// longer than the bound fails the running test with its title and text, and
// is closed (a message box of the program answers 99), so that the failure
// shows within seconds instead of as a test that never ends.
//
// Armed once a GUI application exists, for the whole test program: at its
// start whenever the fixtures are linked in, and again by every answerer.

constexpr int LimiteBoxMs = 15000;

void ArmoGuardiaBox();
