#include "modules/module_loader.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <map>

std::string ProgramFolder() {
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  std::string path(buf, static_cast<size_t>(n));
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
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
