// The picture codecs (host/picture/codecs/codecs_module.h), opened once for the process on first use.
//
// Usage:
//   std::string why;
//   const PictureCodecs* codecs = OpenPictureCodecs(why);   // null with one line in `why`
#pragma once

#include <string>

#include "host/picture/codecs/codecs_module.h"

const PictureCodecs* OpenPictureCodecs(std::string& why);
