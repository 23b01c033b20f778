#include "render/GLApi.h"

#include <cstring>

namespace kiln {

namespace {
// dlsym and the GL loaders hand out object pointers; the conversion to a function pointer
// type is done by copying the bits, which is what POSIX guarantees to work.
template <class F>
F toFunction(void* symbol) {
    static_assert(sizeof(F) == sizeof(void*));
    F function = nullptr;
    std::memcpy(&function, &symbol, sizeof function);
    return function;
}
}  // namespace

bool GLApi::load(const std::function<void*(const char* name)>& resolve, std::string* missing) {
    // `name` is the member itself, not an expression to put in parentheses.
    // NOLINTBEGIN(bugprone-macro-parentheses)
#define KILN_GL_RESOLVE(type, name)               \
    name = toFunction<type>(resolve("gl" #name)); \
    if (!name) {                                  \
        if (missing)                              \
            *missing = "gl" #name;                \
        return false;                             \
    }
    // NOLINTEND(bugprone-macro-parentheses)
    KILN_GLES2_FUNCTIONS(KILN_GL_RESOLVE)
#undef KILN_GL_RESOLVE
    return true;
}

}  // namespace kiln
