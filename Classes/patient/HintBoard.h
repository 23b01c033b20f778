#pragma once

#include <string>

#include "DesignSpace.h"

namespace kiln {
class Node;
}
class QELImage;

// The hint board at (679, 293), hanging from its top edge: folded up (scale y 0) until a tool
// is picked, when it drops in with the tool's hint; it folds up again when the tool is let go.
class HintBoard {
public:
    // The board with its first image, folded up, on `scene`.
    void build(kiln::Node* scene, const DesignSpace& space, const std::string& image);
    // In: back-out scale to s in 2.0 s, showing `image`. Out: back-in scale to (s, 0) in 2.0 s.
    void show(const std::string& image);
    void hide();

    // Null until built (the scene then has no board and show and hide do nothing).
    QELImage* banner = nullptr;

private:
    DesignSpace m_space;
};
