#include "host/picture/codecs/codecs_loader.h"

#include "modules/module_loader.h"

// Opened once: a missing module is not looked for again with every picture.
const PictureCodecs* OpenPictureCodecs(std::string& why) {
  static bool tried = false;
  static const PictureCodecs* opened = nullptr;
  static std::string failure;
  if (!tried) {
    tried = true;
    opened = OpenModuleTable<PictureCodecs>(kCodecsModuleFile, kCodecsModuleEntry, kCodecsModuleAbi, failure);
  }
  if (!opened) why = failure;
  return opened;
}
