/*
 * Builds a one-line driver summary from the GL renderer and version strings, with placeholder
 * words for whatever the loader or driver does not supply.
 */
#include "render/GLContext.h"

namespace kiln {

std::string GLContext::describe() const {
    if (!m_gl.GetString)
        return "no GL";
    const auto* renderer = reinterpret_cast<const char*>(m_gl.GetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(m_gl.GetString(GL_VERSION));
    std::string text = renderer ? renderer : "unknown renderer";
    text += ", ";
    text += version ? version : "unknown version";
    return text;
}

}  // namespace kiln
