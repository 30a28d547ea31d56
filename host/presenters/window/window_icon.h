// The window's icon: the program's own, the very picture its desktop entry shows, made at build
// time from the title screen (packaging/make_icons.py) and kept as a BMP beside the programs'
// other data, in ../share/tessolaverdine/icons/ from the program in the build tree and in an
// installation alike (DEMO_DATA_FOLDER).
//
// Usage:
//   SDL_Window* window = SDL_CreateWindow(...);
//   SetProgramIcon(window, "lintarshow");   // no icon file: the window keeps the default one
#pragma once

#include <SDL.h>

void SetProgramIcon(SDL_Window* window, const char* program);
