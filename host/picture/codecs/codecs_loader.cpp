#include "host/picture/codecs/codecs_loader.h"

#include "modules/module_loader.h"

// Opened once for the process by the shared routine: a missing module is not looked for again
// with every picture.
const PictureCodecs* OpenPictureCodecs(std::string& why) { return OpenModuleTable<PictureCodecs>(kCodecsModule, why); }
