#include "host/presenters/window/window_icon.h"

#include <string>

#include "modules/module_loader.h"

void SetProgramIcon(SDL_Window* window, const char* program) {
  // The names are gone before the window is given the icon: no string may live across a call
  // that reaches the display (display_loss.h).
  SDL_Surface* icon = nullptr;
  {
    const std::string folder = ProgramDataFolder();
    if (folder.empty()) return;
    const std::string path = folder + "/icons/" + program + ".bmp";
    // Only a name of the program's own is looked for, in the one folder beside it: nothing in the
    // environment or the working directory chooses the file.
    icon = SDL_LoadBMP(path.c_str());
  }
  if (!icon) return;  // an icon is a nicety: a window without one plays the same
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}
