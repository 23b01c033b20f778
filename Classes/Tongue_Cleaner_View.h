#pragma once

#include "scene/Layer.h"

namespace kiln {
class Scene;
}

// Placeholder for the tongue cleaning scene, the one after the tongue injuries: an empty layer
// that shows the background, says in the log what it is, and leaves by the Back key to the
// character selection. The tongue cleaning scene replaces this class.
class Tongue_Cleaner_View : public kiln::Layer {
public:
    // A new scene holding one Tongue_Cleaner_View layer.
    static kiln::Scene* scene();
    // Autoreleased; null when init fails.
    static Tongue_Cleaner_View* create();

    // To the character selection at once.
    void keyBackClicked() override;

    const char* typeName() const override { return "Tongue_Cleaner_View"; }

    static constexpr const char* kPlaceholderLine =
        "Tongue_Cleaner_View: placeholder of the tongue cleaning scene";

protected:
    Tongue_Cleaner_View() = default;
    bool init() override;
};
