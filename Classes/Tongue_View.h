#pragma once

#include "scene/Layer.h"

namespace kiln {
class Scene;
}

// Placeholder for the tongue injury scene, the one after the teeth: an empty layer that shows
// the background and leaves by the Back key to the character selection. The tongue injury
// scene replaces this class.
class Tongue_View : public kiln::Layer {
public:
    // A new scene holding one Tongue_View layer.
    static kiln::Scene* scene();
    // Autoreleased; null when init fails.
    static Tongue_View* create();

    // To the character selection at once.
    void keyBackClicked() override;

    const char* typeName() const override { return "Tongue_View"; }

protected:
    Tongue_View() = default;
    bool init() override;
};
