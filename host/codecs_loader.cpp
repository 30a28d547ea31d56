/*
 * Opens the picture codecs' module table on demand and keeps it.
 */
#include "host/codecs_loader.h"

#include "host/module_loader.h"

const PictureCodecs* OpenPictureCodecs(std::string& why) {
  static const PictureCodecs* opened = nullptr;
  // A null result is retried on the next call.
  if (!opened) opened = OpenModuleTable<PictureCodecs>(kCodecsModuleFile, kCodecsModuleEntry, kCodecsModuleAbi, why);
  return opened;
}
