/*
 * Passes the image to the encoder in the codecs module; if that cannot be opened, the reason goes
 * into the error.
 */
#include "host/picture/png_writer.h"

#include "host/picture/codecs/codecs_loader.h"

bool WriteIndexedPng(ByteSink& sink, const IndexedImage& image, std::string& error) {
  std::string why;
  const PictureCodecs* codecs = OpenPictureCodecs(why);
  if (!codecs) {
    error = "cannot encode PNG: " + why;
    return false;
  }
  return codecs->writeIndexedPng(&sink, &image, &error);
}
