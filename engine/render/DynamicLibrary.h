#pragma once

#include <string>

namespace kiln {

// A shared library opened at run time. The handle stays open for the life of the process:
// GL drivers do not survive being unloaded and reloaded, and leak checkers cannot name the
// frames of an unloaded driver.
class DynamicLibrary {
public:
    // Opens `soname` once per process (later calls return the same library). Null when the
    // library cannot be loaded; `error` then holds the loader's message.
    static DynamicLibrary* open(const std::string& soname, std::string* error = nullptr);

    // The address of `name`, or null when the library has no such symbol.
    void* symbol(const char* name) const;
    const std::string& name() const { return m_name; }

private:
    DynamicLibrary(std::string name, void* handle) : m_name(std::move(name)), m_handle(handle) {}

    std::string m_name;
    void* m_handle = nullptr;
};

}  // namespace kiln
