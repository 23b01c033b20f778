#pragma once

// Small recording objects shared by the director tests.

#include <string>
#include <vector>

#include "actions/Action.h"
#include "render/Renderer.h"
#include "scene/Scene.h"
#include "scheduler/Scheduler.h"

namespace kiln::test {

// Ordered record of lifecycle and frame events, as "name:event".
using Journal = std::vector<std::string>;

inline int countOf(const Journal& journal, const std::string& entry) {
    int n = 0;
    for (const std::string& e : journal)
        n += e == entry ? 1 : 0;
    return n;
}

// Index of the first occurrence, or -1.
inline int indexOf(const Journal& journal, const std::string& entry) {
    for (std::size_t i = 0; i < journal.size(); ++i) {
        if (journal[i] == entry)
            return static_cast<int>(i);
    }
    return -1;
}

// A scene that writes its lifecycle calls, its death and its drawing into a journal.
class ProbeScene : public Scene {
public:
    static ProbeScene* create(Journal* journal, std::string name) {
        auto* scene = new ProbeScene(journal, std::move(name));
        scene->init();
        scene->autorelease();
        return scene;
    }

    void onEnter() override {
        Scene::onEnter();
        note("onEnter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        note("onEnterTransitionDidFinish");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        note("onExitTransitionDidStart");
    }
    void onExit() override {
        Scene::onExit();
        note("onExit");
    }
    void cleanup() override {
        Scene::cleanup();
        note("cleanup");
    }
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override {
        Scene::draw(renderer, nodeToWorld);
        note("draw");
    }

    // A timer firing every frame, counting into `counter` and noting "tick".
    void startTicking(int* counter) {
        scheduleCallback(
            ScheduleKey::named("probe-tick"),
            [this, counter](float) {
                ++*counter;
                note("tick");
            },
            0.0f, kRepeatForever, 0.0f);
    }

    const std::string& name() const { return m_name; }

private:
    ProbeScene(Journal* journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    ~ProbeScene() override { note("dtor"); }

    void note(const char* event) {
        if (m_journal)
            m_journal->push_back(m_name + ":" + event);
    }

    Journal* m_journal;
    std::string m_name;
};

// An endless action that counts its steps and notes "step" in a journal.
class CountingAction : public Action {
public:
    static CountingAction* create(int* steps, Journal* journal = nullptr) {
        auto* action = new CountingAction(steps, journal);
        action->autorelease();
        return action;
    }
    Action* clone() const override { return create(m_steps, m_journal); }
    bool isDone() const override { return false; }
    void step(float) override {
        ++*m_steps;
        if (m_journal)
            m_journal->push_back("action:step");
    }
    void update(float) override {}

private:
    CountingAction(int* steps, Journal* journal) : m_steps(steps), m_journal(journal) {}
    int* m_steps;
    Journal* m_journal;
};

// A renderer that only counts what reaches it.
class CountingRenderer : public Renderer {
public:
    void drawQuads(Texture2D*, const BlendFunc&, const Quad*, std::size_t count) override {
        quads += count;
    }
    void setColorMask(bool, bool, bool, bool) override {}
    void flush() override { ++flushes; }

    std::size_t quads = 0;
    int flushes = 0;
};

}  // namespace kiln::test
