// Frame cost of the headless core: 2,000 nodes each running a repeat-forever sequence of an
// eased move, a scale and a call-function, and the scheduler with 2,000 timers. Besides the
// time, each benchmark counts heap allocations made during the measured frames: in the steady
// state a frame must allocate nothing.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "actions/Actions.h"
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "director/Director.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace {

std::atomic<long long> g_allocations{0};

}  // namespace

// Every allocation of the process goes through here, so the count includes the engine's.
// The replacement pair is malloc/free underneath; GCC cannot see that the two match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace kiln;

constexpr int kNodes = 2000;
constexpr float kFrame = 1.0f / 60.0f;

// A counter the call-function steps bump, so the calls cannot be optimised away.
long long g_calls = 0;

class TimerNode : public Node {
public:
    static TimerNode* create() { return makeAutoreleased<TimerNode>(); }
    void tick(float) { ++g_calls; }
};

Scene* startScene() {
    setLogEcho(false);
    Director::destroyInstance();
    AutoreleasePool::instance().drain();
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    return scene;
}

void stopScene() {
    Director::destroyInstance();
    AutoreleasePool::instance().drain();
}

// Steps frames until the allocations of start-up (first-frame bookkeeping, the first cycle
// of every sequence) are behind us.
void warmUp(Director* director) {
    for (int i = 0; i < 120; ++i)
        director->stepFrame(kFrame);
}

void reportAllocations(benchmark::State& state, long long allocations, double perFrameUnits) {
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    // Seconds of frame time per running action (or timer) per frame.
    state.counters["time_per_unit"] = benchmark::Counter(
        perFrameUnits, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Steps director frames as the benchmark's iterations, after a warm-up, and reports the
// allocations made and the time per node's action or timer; then tears the scene down.
void measureFrames(benchmark::State& state) {
    Director* director = Director::getInstance();
    warmUp(director);
    const long long before = g_allocations.load();
    for (auto _ : state) {
        director->stepFrame(kFrame);
    }
    reportAllocations(state, g_allocations.load() - before, kNodes);
    benchmark::DoNotOptimize(g_calls);
    stopScene();
}

void BM_ActionsFrame(benchmark::State& state) {
    Scene* scene = startScene();
    for (int i = 0; i < kNodes; ++i) {
        Node* node = Node::create();
        node->setPosition(Vec2(static_cast<float>(i % 64), static_cast<float>(i / 64)));
        scene->addChild(node);
        node->runAction(repeatForever(sequence(
            EaseInOut::create(moveBy(0.4f, Vec2(30.0f, 10.0f)), 2.0f), scaleTo(0.3f, 1.5f),
            callFunc([] { ++g_calls; }), moveBy(0.2f, Vec2(-30.0f, -10.0f)), scaleTo(0.1f, 1.0f))));
    }
    measureFrames(state);
}
BENCHMARK(BM_ActionsFrame)->Unit(benchmark::kMicrosecond);

void BM_SchedulerFrame(benchmark::State& state) {
    Scene* scene = startScene();
    for (int i = 0; i < kNodes; ++i) {
        TimerNode* node = TimerNode::create();
        scene->addChild(node);
        // Mixed rhythms: every frame, and intervals that fire every few frames.
        node->schedule(&TimerNode::tick, static_cast<float>(i % 4) * 0.05f);
    }
    measureFrames(state);
}
BENCHMARK(BM_SchedulerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
