// Opens the programs' own shared modules (parts that pull in large libraries, such as the video
// encoders) only when a run needs them, so a run that does not pays nothing for them.
//
// Usage:
//   std::string error;
//   void* entry = LoadModuleEntry("video_stream.so", "tessolaverdine_open_video_stream", error);
//   if (!entry) fail(error);          // one line: where it looked and what the loader said
//   auto open = reinterpret_cast<OpenVideoStreamFn>(entry);
//
// Where. A module is looked for beside the running program (/proc/self/exe), then in
// ../lib/tessolaverdine/ from there: the build tree keeps each program in a folder of its own and
// every module in build/<preset>/lib/tessolaverdine/, which an installation can copy as it is.
// Only these two places are tried: nothing in the environment or the working directory chooses
// the code that is loaded.
//
// A module stays loaded for the rest of the process (its libraries may keep state that must not
// be unmapped), and each is opened at most once.
#pragma once

#include <string>

inline constexpr const char* kModuleFolder = DEMO_MODULE_FOLDER;  // from CMake: ../DEMO_MODULE_DIR

// The programs' data (the window's icon), found the same way: ../DEMO_DATA_DIR from the program.
inline constexpr const char* kDataFolder = DEMO_DATA_FOLDER;

// The folder of the running program, from the kernel's own link (never from argv or PATH);
// empty when it cannot be read.
std::string ProgramFolder();

// The entry point `symbol` of module `fileName`; null with one line in error.
void* LoadModuleEntry(const std::string& fileName, const char* symbol, std::string& error);

// A module whose entry point returns a table of functions with an `abi` field: the table, opened
// once per call site's static cache by the caller, or null with one line in `why` (the module
// missing, or one left over from another build).
//
//   static const Codecs* codecs = OpenModuleTable<Codecs>("codecs.so", "entry", kCodecsAbi, why);
template <typename Table>
const Table* OpenModuleTable(const char* fileName, const char* entrySymbol, int abi, std::string& why) {
  void* entry = LoadModuleEntry(fileName, entrySymbol, why);
  if (!entry) return nullptr;
  const Table* table = reinterpret_cast<const Table* (*)()>(entry)();
  if (!table || table->abi != abi) {
    why = std::string("the module ") + fileName + " belongs to another build";
    return nullptr;
  }
  return table;
}
