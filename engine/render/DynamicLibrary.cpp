#include "render/DynamicLibrary.h"

#include <dlfcn.h>

#include <map>
#include <memory>

namespace kiln {

DynamicLibrary* DynamicLibrary::open(const std::string& soname, std::string* error) {
    // Never freed: see the class comment.
    static std::map<std::string, std::unique_ptr<DynamicLibrary>> libraries;
    const auto found = libraries.find(soname);
    if (found != libraries.end())
        return found->second.get();

#ifdef __EMSCRIPTEN__
    // The browser has no shared libraries, and its dlopen aborts the program instead of
    // failing: report the absence as a failure to open.
    if (error)
        *error = "no shared libraries in the browser";
    return nullptr;
#endif
    void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (error) {
            const char* message = dlerror();
            *error = message ? message : "unknown error";
        }
        return nullptr;
    }
    auto library = std::unique_ptr<DynamicLibrary>(new DynamicLibrary(soname, handle));
    DynamicLibrary* result = library.get();
    libraries.emplace(soname, std::move(library));
    return result;
}

void* DynamicLibrary::symbol(const char* name) const {
    return dlsym(m_handle, name);
}

}  // namespace kiln
