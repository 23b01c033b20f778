#pragma once

#include "scene/Layer.h"

namespace kiln {
class Scene;
}

// The first scene until the splash scene exists: a plain white layer. The launch runs it.
class PlaceholderScene : public kiln::Layer {
public:
    static kiln::Scene* scene();
    static PlaceholderScene* create();

    const char* typeName() const override { return "PlaceholderScene"; }

protected:
    PlaceholderScene() = default;
    bool init() override;
};
