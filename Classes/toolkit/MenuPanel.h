#pragma once

#include "QELMenuCreators.h"
#include "scene/Menu.h"

// A menu that keeps the engine's firing rule (an item fires when the finger is lifted on it)
// but registers as a targeted touch handler at priority 0 that does not swallow, so the same
// touch also reaches the scene's own handlers. Its creators (create, createWithItems,
// createWithArray) are QELMenuCreators'.
class MenuPanel : public QELMenuCreators<MenuPanel, kiln::Menu> {
public:
    const char* typeName() const override { return "MenuPanel"; }

protected:
    MenuPanel();

private:
    friend QELMenuCreators;
    friend struct QELCreateAccess;
};
