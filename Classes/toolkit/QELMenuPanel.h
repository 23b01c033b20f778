#pragma once

#include "QELButton.h"
#include "QELMenuCreators.h"

// A toolkit menu whose items fire as the finger slides across them: when the finger slides off
// an item, that item fires, and when it slides onto another item, that one fires too. A plain
// tap fires nothing, nor does lifting the finger. It registers as a targeted touch handler at
// priority 0 that does not swallow, so the same touch also reaches the scene's own handlers.
// Its creators are QELMenuCreators': create, createWithItems, createWithArray (of a QELArray)
// and btnAdd(parent, x, y, item, ...).
class QELMenuPanel : public QELMenuCreators<QELMenuPanel, QELButton, QELBtnAddOrder::ParentFirst> {
public:
    const char* typeName() const override { return "QELMenuPanel"; }

protected:
    QELMenuPanel();

private:
    friend QELMenuCreators;
    friend struct QELCreateAccess;
};
