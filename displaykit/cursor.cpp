#include "displaykit/cursor.h"

bool crosshairMode = false;

void ResetCursor() { crosshairMode = false; }
