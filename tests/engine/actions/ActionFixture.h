#pragma once

// A node and an action manager of the test's own (no director), stepped at a fixed dt. The
// fixture checks that every engine object created during the test is freed at the end.

#include <gtest/gtest.h>

#include <memory>

#include "actions/ActionManager.h"
#include "actions/Actions.h"
#include "base/AutoreleasePool.h"
#include "base/Ref.h"
#include "base/RefPtr.h"
#include "scene/Node.h"

namespace kiln::test {

constexpr float kFrame = 1.0f / 60.0f;

class ActionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        AutoreleasePool::instance().drain();
        m_baseline = Ref::liveCount();
        node = Node::create();
    }

    void TearDown() override {
        manager.reset();
        node = nullptr;
        AutoreleasePool::instance().drain();
        EXPECT_EQ(Ref::liveCount(), m_baseline) << "engine objects leaked";
    }

    template <class A>
    A* run(A* action, Node* target = nullptr) {
        manager->addAction(action, target ? target : node.get(), false);
        return action;
    }

    void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i)
            manager->update(dt);
    }

    std::size_t running(Node* target = nullptr) const {
        return manager->numberOfRunningActionsInTarget(target ? target : node.get());
    }

    std::unique_ptr<ActionManager> manager = std::make_unique<ActionManager>();
    RefPtr<Node> node;

private:
    std::size_t m_baseline = 0;
};

}  // namespace kiln::test
