// Opens the programs' own shared modules (parts that pull in large libraries, such as the video
// encoders) only when a run needs them, so a run that does not pays nothing for them. Every module
// is opened the same way: it exports one entry point, a function without arguments that returns
// the module's table of functions, whose first field is the version of that table; OpenModule
// loads the module, calls the entry once, checks the version and keeps the answer for the rest of
// the process. Each module's contract header names the module (a ModuleName) and documents every
// entry of its table: when it is called and what it may not do.
//
// Usage (a module's contract header, then its user):
//   inline constexpr int kCodecsModuleAbi = 1;
//   inline constexpr ModuleName kCodecsModule{"picture_codecs.so", "tessolaverdine_picture_codecs",
//                                             kCodecsModuleAbi};
//   struct PictureCodecs { int abi = kCodecsModuleAbi; ... };    // the table: version first
//
//   std::string why;
//   const PictureCodecs* codecs = OpenModuleTable<PictureCodecs>(kCodecsModule, why);
//   if (!codecs) fail(why);           // one line: where it looked and what the loader said
//
// On the module's side:
//   extern "C" __attribute__((visibility("default"))) const PictureCodecs* tessolaverdine_picture_codecs() {
//     return &kTable;                 // a table that lives as long as the module
//   }
//
// Where. A module is looked for beside the running program (/proc/self/exe), then in
// ../lib/tessolaverdine/ from there: the build tree keeps each program in a folder of its own and
// every module in build/<preset>/lib/tessolaverdine/, which an installation can copy as it is.
// Only these two places are tried: nothing in the environment or the working directory chooses
// the code that is loaded.
//
// A module stays loaded for the rest of the process (its libraries may keep state that must not
// be unmapped), and each is opened at most once: a module that could not be had is not looked for
// again, and every later call gets the same line.
#pragma once

#include <cstddef>
#include <string>
#include <type_traits>

// The folder of the programs' data (the window's icon), found as the modules are: ../DEMO_DATA_DIR
// from the running program (/proc/self/exe), in the build tree and an installation alike; empty
// when the program's own path cannot be read.
std::string ProgramDataFolder();

// The entry point `symbol` of module `fileName`, the module loaded once; null with one line in
// error. OpenModule is the way to open a module; this is the step below it.
void* LoadModuleEntry(const std::string& fileName, const char* symbol, std::string& error);

// What names a module: its file, its one entry point, and the version its table must carry.
struct ModuleName {
  const char* file;
  const char* entry;
  int abi;
};

// The table of `module`, opened once for the process; null with one line in `why` (the module
// missing, without its entry, or one left over from another build, whose table has another
// version). `call` calls the entry point as what it is (a function returning the table's own
// type), which OpenModuleTable supplies.
const void* OpenModule(const ModuleName& module, const void* (*call)(void* entry), std::string& why);

// OpenModule for a table whose first field is `int abi`.
template <typename Table>
const Table* OpenModuleTable(const ModuleName& module, std::string& why) {
  static_assert(std::is_standard_layout_v<Table> && offsetof(Table, abi) == 0, "a table begins with its version");
  const void* (*call)(void*) = [](void* entry) -> const void* {
    return reinterpret_cast<const Table* (*)()>(entry)();
  };
  return static_cast<const Table*>(OpenModule(module, call, why));
}
