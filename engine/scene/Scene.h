#pragma once

#include "scene/Node.h"

namespace kiln {

// The root of what the director shows: a node as large as the window, its origin at the
// window's bottom-left corner.
class Scene : public Node {
public:
    static Scene* create();

    const char* typeName() const override { return "Scene"; }

protected:
    Scene() = default;
    bool init() override;
};

}  // namespace kiln
