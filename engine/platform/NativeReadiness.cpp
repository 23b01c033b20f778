/*
 * Gates the natives on the director's GL view and remembers, by entry name, which early calls were
 * already logged.
 */
#include "platform/NativeReadiness.h"

#include <mutex>
#include <set>
#include <string>

#include "base/Log.h"
#include "director/Director.h"

namespace kiln {

bool isNativeReady(const char* entry) {
    if (Director::hasInstance() && Director::getInstance()->getOpenGLView())
        return true;
    static std::mutex mutex;
    static std::set<std::string> warned;
    const std::string name = entry ? entry : "native";
    bool first = false;
    {
        std::lock_guard lock(mutex);
        // insert().second is true just for a name not yet in the set.
        first = warned.insert(name).second;
    }
    if (first)
        logWarn("%s called before nativeInit; ignored", name.c_str());
    return false;
}

}  // namespace kiln
