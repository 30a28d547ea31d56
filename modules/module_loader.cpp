#include "modules/module_loader.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <utility>

namespace {

// From CMake: ../DEMO_MODULE_DIR and ../DEMO_DATA_DIR, the same from bin/ and from the build
// tree's program folders.
constexpr const char* kModuleFolder = DEMO_MODULE_FOLDER;
constexpr const char* kDataFolder = DEMO_DATA_FOLDER;

// The folder of the running program, from the kernel's own link (never from argv or PATH).
std::string ProgramFolder() {
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  std::string path(buf, static_cast<size_t>(n));
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

std::string ProgramDataFolder() {
  const std::string folder = ProgramFolder();
  return folder.empty() ? folder : folder + "/" + kDataFolder;
}

void* LoadModuleEntry(const std::string& fileName, const char* symbol, std::string& error) {
  static std::map<std::string, void*> opened;
  void* handle = nullptr;
  if (auto it = opened.find(fileName); it != opened.end()) {
    handle = it->second;
  } else {
    const std::string folder = ProgramFolder();
    if (folder.empty()) {
      error = "cannot find the module " + fileName + ": the program's own path is unknown";
      return nullptr;
    }
    std::string tried, why;
    for (const std::string& dir : {folder, folder + "/" + kModuleFolder}) {
      const std::string path = dir + "/" + fileName;
      if (access(path.c_str(), F_OK) != 0) {
        tried += (tried.empty() ? "" : ", ") + path;
        continue;
      }
      handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (handle) break;
      const char* what = dlerror();
      why = what ? what : "cannot be loaded";
      break;
    }
    if (!handle) {
      error = why.empty() ? "cannot find the module " + fileName + " (looked for " + tried + ")"
                          : "cannot load the module " + fileName + ": " + why;
      return nullptr;
    }
    opened[fileName] = handle;
  }
  dlerror();
  void* entry = dlsym(handle, symbol);
  if (!entry) {
    error = "the module " + fileName + " lacks " + symbol;
    return nullptr;
  }
  return entry;
}

const void* OpenModule(const ModuleName& module, const void* (*call)(void* entry), std::string& why) {
  // What the entry gave, or the line of the failure, for each module file and entry point.
  struct Opened {
    const void* table = nullptr;
    std::string failure;
  };
  static std::mutex lock;
  static std::map<std::pair<std::string, std::string>, Opened> opened;
  const std::lock_guard<std::mutex> hold(lock);
  auto [it, first] = opened.try_emplace({module.file, module.entry});
  Opened& o = it->second;
  if (first) {
    if (void* entry = LoadModuleEntry(module.file, module.entry, o.failure)) {
      o.table = call(entry);
      if (!o.table) o.failure = std::string("the module ") + module.file + " gave no table";
    }
  }
  if (!o.table) {
    why = o.failure;
    return nullptr;
  }
  // The version is read from the module's own table every time: the table is the module's, and
  // two callers may expect different versions only when one of them is stale.
  if (*static_cast<const int*>(o.table) != module.abi) {
    why = std::string("the module ") + module.file + " belongs to another build";
    return nullptr;
  }
  return o.table;
}
