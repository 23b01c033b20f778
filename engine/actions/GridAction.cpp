#include "actions/GridAction.h"

#include "scene/Node.h"

namespace kiln {

void GridAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_grid = nullptr;
    if (!target)
        return;
    GridBase* current = target->getGrid();
    if (current && current->reuseGrid() > 0 && current->matches(m_kind, m_gridSize)) {
        // Continue from the shape the previous effect left.
        current->setReuseGrid(current->reuseGrid() - 1);
        current->keepCurrentAsOriginal();
        current->setActive(true);
        m_grid = current;
        return;
    }
    m_grid = GridBase::create(m_kind, m_gridSize, target->getContentSize());
    if (!m_grid)
        return;
    target->setGrid(m_grid.get());
    m_grid->setActive(true);
}

void GridAction::stop() {
    // The grid stays on the target (inactive), where a ReuseGrid can still mark it for the
    // next effect; one already marked stays active for it.
    if (m_grid && m_grid->reuseGrid() == 0)
        m_grid->setActive(false);
    m_grid = nullptr;
    ActionInterval::stop();
}

ReuseGrid* ReuseGrid::create(int times) {
    return detail::autoreleased(new ReuseGrid(times));
}

void ReuseGrid::update(float /*t*/) {
    if (m_target && m_target->getGrid())
        m_target->getGrid()->setReuseGrid(m_target->getGrid()->reuseGrid() + m_times);
}

StopGrid* StopGrid::create() {
    return detail::autoreleased(new StopGrid());
}

void StopGrid::update(float /*t*/) {
    if (!m_target)
        return;
    if (GridBase* grid = m_target->getGrid()) {
        grid->setActive(false);
        m_target->setGrid(nullptr);
    }
}

void ShakyGridAction::startWithTarget(Node* target) {
    GridAction::startWithTarget(target);
    m_random.reseed(m_seed);
}

}  // namespace kiln
