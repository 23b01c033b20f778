#pragma once

#include "QELMenuCreators.h"
#include "scene/Menu.h"

// A menu whose item fires the moment a finger comes down on it. It registers as a targeted
// touch handler at priority 0 that does not swallow, so the same touch also reaches the
// scene's own handlers (a tool can be picked and dragged with one touch). Sliding moves the
// highlight; lifting the finger fires nothing. Its creators (create, createWithItems,
// createWithArray) are QELMenuCreators'.
class MenuTouchDown : public QELMenuCreators<MenuTouchDown, kiln::Menu> {
public:
    const char* typeName() const override { return "MenuTouchDown"; }

protected:
    MenuTouchDown();

private:
    friend QELMenuCreators;
    friend struct QELCreateAccess;
};
