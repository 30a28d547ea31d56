#include "host/run/record_format.h"

#include <sys/stat.h>

const ChoiceTable<RecordFormat>& RecordEndings() {
  static const ChoiceTable<RecordFormat> table{
      {".gif", RecordFormat::Gif}, {".mp4", RecordFormat::Mp4}, {".webm", RecordFormat::Webm}};
  return table;
}

bool RecordFormatOf(const std::string& path, RecordFormat& format, std::string& error) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  const std::string ext = (dot == std::string::npos || (slash != std::string::npos && dot < slash))
                              ? std::string()
                              : path.substr(dot);
  if (const RecordFormat* named = ext.empty() ? nullptr : ChoiceNamed(RecordEndings(), ext)) {
    format = *named;
  } else if (struct stat st{};
             ext.empty() && stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    // A device or a pipe (/dev/stdout into a pipe) has no extension to go by: the GIF, as
    // always before there was a choice.
    format = RecordFormat::Gif;
  } else {
    error = "cannot record " + path + ": the file name must end in " + Listed(NamesOf(RecordEndings()));
    return false;
  }
  return true;
}
