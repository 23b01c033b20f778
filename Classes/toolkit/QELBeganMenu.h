#pragma once

#include "QELButton.h"
#include "QELMenuCreators.h"

// A toolkit menu whose item fires the moment a finger comes down on it. It registers as a
// targeted touch handler at priority 0 that does not swallow, so the same touch also reaches the
// scene's own handlers. Sliding moves the highlight; lifting the finger fires nothing. Its
// creators are QELMenuCreators': create, createWithItems, createWithArray (of a QELArray) and
// btnAdd(parent, x, y, item, ...).
class QELBeganMenu : public QELMenuCreators<QELBeganMenu, QELButton, QELBtnAddOrder::ParentFirst> {
public:
    const char* typeName() const override { return "QELBeganMenu"; }

protected:
    QELBeganMenu();

private:
    friend QELMenuCreators;
    friend struct QELCreateAccess;
};
