#include "host/codecs_loader.h"

#include "host/module_loader.h"

const PictureCodecs* OpenPictureCodecs(std::string& why) {
  static const PictureCodecs* opened = nullptr;
  if (opened) return opened;
  void* entry = LoadModuleEntry(kCodecsModuleFile, kCodecsModuleEntry, why);
  if (!entry) return nullptr;
  const PictureCodecs* codecs = reinterpret_cast<GetPictureCodecsFn>(entry)();
  if (!codecs || codecs->abi != kCodecsModuleAbi) {
    why = std::string("the module ") + kCodecsModuleFile + " belongs to another build";
    return nullptr;
  }
  opened = codecs;
  return opened;
}
