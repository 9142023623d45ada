// Prints the version of the SDL 1.2 library that the dynamic loader gives a program:
// the classic library reports 1.2.15 or lower, sdl12-compat 1.2.50 and up.
#include <SDL/SDL.h>

#include <cstdio>

int main() {
    const SDL_version* linked = SDL_Linked_Version();
    std::printf("%d.%d.%d\n", linked->major, linked->minor, linked->patch);
    return 0;
}
