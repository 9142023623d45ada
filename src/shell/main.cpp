// Kulibrix: push the coloured balls together until the board is clear.
#include "shell/app.h"

int main(int /*argc*/, char** /*argv*/) { return kulibrix::runGame(); }
