#pragma once
// A pad in the browser: the page learns of it only when one of its buttons is first
// pressed, after the game has started, so the pad is taken up then.

namespace kulibrix::web {

// The pad with the desktop's button table, on by default on the page.
void switchGamepadOn();

// When the page has seen a new pad and none is open, opens it as the game does at
// start-up.
void openArrivedGamepad();

}  // namespace kulibrix::web
