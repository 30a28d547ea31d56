// The picture codecs in the page: linked into the module (the native programs open them as a
// shared module, host/codecs_loader.cpp), the same libpng and zlib code either way.
#include "host/picture/codecs/codecs_loader.h"

extern "C" const PictureCodecs* tessolaverdine_picture_codecs();

const PictureCodecs* OpenPictureCodecs(std::string&) { return tessolaverdine_picture_codecs(); }
