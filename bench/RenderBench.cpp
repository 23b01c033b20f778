// Drawing cost of a busy scene on the headless GL context: 300 sprites over 60 distinct
// textures (in runs of five of a texture, as images of one object usually lie together) and
// 4 particle systems of 200 particles each, on a 768 x 1024 screen. Measured against the
// floor: the same quads, captured from the scene, drawn by a minimal raw GLES 2.0 loop with
// one vertex upload per frame, the images on one page as the engine's atlas puts them and one
// draw call per run of equal texture and blend function (RawFloor.h). Each frame ends with
// glFinish so that the time is the GPU's (llvmpipe's) as well as ours.
//
// BM_EngineFrame and BM_FloorFrame time each alone; BM_SideBySide alternates the two frame
// by frame in the same run and reports both medians and their ratio (goal: at most 1.3).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RawFloor.h"
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/RefPtr.h"
#include "director/Director.h"
#include "director/GLView.h"
#include "director/RenderDeviceAttach.h"
#include "render/GLContext.h"
#include "render/GLRenderer.h"
#include "render/RenderDevice.h"
#include "scene/ParticleSystem.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "storage/Image.h"
#include "storage/Plist.h"
#include "storage/TextureCache.h"

namespace {

using namespace kiln;

// Frame size and design resolution are both set to this, so the floor can build its projection
// from the same two constants.
constexpr int kWidth = 768;
constexpr int kHeight = 1024;
constexpr int kSprites = 300;
constexpr int kTextures = 60;
constexpr int kSystems = 4;
constexpr int kParticles = 200;
constexpr float kFrame = 1.0f / 60.0f;

// A small deterministic generator for the layout.
class Lcg {
public:
    // Steps the state modulo 2^32 and keeps the upper 24 bits, which a float holds exactly, so the
    // result lies in [0, 1). From the seed 12345 the first state is 87628868, giving 342300 /
    // 16777216, about 0.0204.
    float next() {
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<float>(m_state >> 8) / 16777216.0f;
    }
    float between(float lo, float hi) { return lo + (hi - lo) * next(); }

private:
    // The fixed seed repeats the layout from run to run. An extra draw shifts the values of
    // everything laid out after it.
    std::uint32_t m_state = 12345u;
};

// A 64 x 64 disc of one colour with a soft rim (straight alpha), different for each index.
Image discImage(int index, int side) {
    Image image(side, side);
    // The factor 97 is odd, so red alone differs for the first 256 indices. Index 3 gives red 35,
    // green 251 and blue 253.
    const auto r = static_cast<std::uint32_t>((index * 97) % 256);
    const auto g = static_cast<std::uint32_t>((index * 57 + 80) % 256);
    const auto b = static_cast<std::uint32_t>((index * 31 + 160) % 256);
    // The centre in pixel coordinates, 31.5 for a side of 64. It is also the divisor below, so
    // side must be greater than 1.
    const float c = static_cast<float>(side - 1) * 0.5f;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float dx = (static_cast<float>(x) - c) / c, dy = (static_cast<float>(y) - c) / c;
            // d is the squared distance from the centre, capped at 1 so that the corners, where it
            // would be 2, come out transparent. Halfway to the rim d is 0.25 and alpha is 255 *
            // 0.9375, cut to 239.
            const float d = std::min(1.0f, dx * dx + dy * dy);
            const auto a = static_cast<std::uint32_t>(255.0f * (1.0f - d * d));
            image.setPixelRGBA(x, y, (r << 24) | (g << 16) | (b << 8) | a);
        }
    }
    return image;
}

// The index changes just the green of the start colour, from 0.3 for system 0 to 0.75 for system
// 3.
PlistValue particleDictionary(int index) {
    auto real = [](double v) { return PlistValue::ofReal(v); };
    PlistValue::Dict d;
    d["maxParticles"] = PlistValue::ofInt(kParticles);
    d["particleLifespan"] = real(2.0);
    d["particleLifespanVariance"] = real(0.0);
    d["duration"] = real(-1.0);
    d["emitterType"] = real(0);
    d["angle"] = real(90.0);
    d["angleVariance"] = real(40.0);
    d["speed"] = real(120.0);
    d["speedVariance"] = real(30.0);
    d["gravityy"] = real(-60.0);
    d["sourcePositionVariancex"] = real(20.0);
    d["startParticleSize"] = real(32.0);
    d["finishParticleSize"] = real(12.0);
    d["startColorRed"] = real(1.0);
    d["startColorGreen"] = real(0.3 + 0.15 * index);
    d["startColorBlue"] = real(0.2);
    d["startColorAlpha"] = real(1.0);
    d["finishColorRed"] = real(1.0);
    d["finishColorGreen"] = real(0.1);
    d["finishColorBlue"] = real(0.0);
    d["finishColorAlpha"] = real(0.0);
    d["blendFuncSource"] = PlistValue::ofInt(770);
    d["blendFuncDestination"] = PlistValue::ofInt(1);
    // The name under which the Stage constructor adds the spark image to the texture cache before
    // it makes the systems.
    d["textureFileName"] = PlistValue::ofString("bench-spark.png");
    return PlistValue::ofDict(std::move(d));
}

// Keeps what one frame sends, in runs of equal texture and blend function.
class QuadRecorder final : public Renderer {
public:
    // Consecutive quads that one draw call can cover. The texture pointer is borrowed.
    struct Run {
        Texture2D* texture;
        BlendFunc blend;
        std::vector<Quad> quads;
    };
    void drawQuads(Texture2D* texture, const BlendFunc& blend, const Quad* quads,
                   std::size_t count) override {
        // Compares with the last run alone, which keeps the drawing order that blending depends
        // on: textures A, A, B, A give three runs, not two.
        if (runs.empty() || runs.back().texture != texture || !(runs.back().blend == blend))
            runs.push_back(Run{texture, blend, {}});
        runs.back().quads.insert(runs.back().quads.end(), quads, quads + count);
    }
    void setColorMask(bool, bool, bool, bool) override {}
    void flush() override {}

    std::vector<Run> runs;
};

// The floor: the captured quads drawn with nothing but GLES 2.0 calls (RawFloor.h), every
// image on one page as the engine's atlas puts them, so that the quads batch as the engine's
// do (one draw call per run of equal blend function).
std::unique_ptr<bench::RawFloor> makeFloor(GLContext& context,
                                           const std::vector<QuadRecorder::Run>& runs) {
    std::vector<Texture2D*> sources;
    for (const QuadRecorder::Run& run : runs)
        if (std::find(sources.begin(), sources.end(), run.texture) == sources.end())
            sources.push_back(run.texture);
    auto sizeOf = [](Texture2D* t) {
        return t ? std::pair{t->image().width(), t->image().height()} : std::pair{1, 1};
    };
    // A cell per image, a texel of transparent margin around each.
    int cell = 1;
    for (Texture2D* t : sources)
        cell = std::max({cell, sizeOf(t).first + 2, sizeOf(t).second + 2});
    const auto perRow = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(sources.size()))));
    const int side = perRow * cell;
    Image page(side, side);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const int x0 = static_cast<int>(i) % perRow * cell + 1;
        const int y0 = static_cast<int>(i) / perRow * cell + 1;
        const auto [w, h] = sizeOf(sources[i]);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                page.setPixelRGBA(x0 + x, y0 + y,
                                  sources[i] ? sources[i]->image().pixelRGBA(x, y) : 0xffffffffu);
    }
    auto floor = std::make_unique<bench::RawFloor>(context);
    const GLuint name = floor->addTexture(page);
    for (const QuadRecorder::Run& run : runs) {
        const auto index = static_cast<std::size_t>(
            std::find(sources.begin(), sources.end(), run.texture) - sources.begin());
        const auto x0 = static_cast<float>(static_cast<int>(index) % perRow * cell + 1);
        const auto y0 = static_cast<float>(static_cast<int>(index) / perRow * cell + 1);
        const auto [w, h] = sizeOf(run.texture);
        std::vector<Quad> quads = run.quads;
        for (Quad& q : quads)
            for (QuadVertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
                v->u = (x0 + v->u * static_cast<float>(w)) / static_cast<float>(side);
                v->v = (y0 + v->v * static_cast<float>(h)) / static_cast<float>(side);
            }
        floor->add(name, run.blend.src, run.blend.dst, quads.data(), quads.size());
    }
    return floor;
}

// The scene, its device and the floor, made once for all benchmarks of the run.
class Stage {
public:
    // Builds the stage on first use and keeps it, since the library may call a benchmark function
    // several times to settle its iteration count. A failed stage is kept too, so later benchmarks
    // skip with the same message instead of trying again.
    static Stage& get() {
        std::unique_ptr<Stage>& stage = slot();
        if (!stage)
            stage.reset(new Stage());
        return *stage;
    }
    // Ends the scene and frees the GL objects while the engine is still whole.
    static void destroy() {
        // Without a stage, as when a filter matches no benchmark, there is nothing to take down.
        if (!slot())
            return;
        Director::destroyInstance();
        AutoreleasePool::instance().drain();
        slot().reset();
    }
    ~Stage() {
        // The floor deletes its GL objects through the device's context, so it has to go first.
        m_floor.reset();
        m_device.reset();
    }
    // The constructor makes the floor last, so its presence means that the earlier steps
    // succeeded. The frame functions need this to be true.
    bool ready() const { return m_floor != nullptr; }
    const std::string& failure() const { return m_failure; }

    void engineFrame() {
        Director::getInstance()->stepFrame(kFrame);
        m_device->context()->gl().Finish();
    }
    void floorFrame() { m_floor->frame(); }
    // Frames before a measurement: every texture uploaded, the driver's caches filled and
    // nothing left queued, so the first measured frame is like the others.
    void warmUp() {
        handBackToEngine();
        for (int frame = 0; frame < 10; ++frame)
            engineFrame();
    }
    // After the floor's raw calls the renderer must set its GL state again.
    void handBackToEngine() { m_device->glRenderer()->invalidateStateCache(); }
    FrameStats engineStats() const { return m_device->renderer().lastFrameStats(); }
    const bench::RawFloor& floor() const { return *m_floor; }

private:
    static std::unique_ptr<Stage>& slot() {
        static std::unique_ptr<Stage> stage;
        return stage;
    }

    Stage() {
        setLogEcho(false);
        GLView* view = GLView::getInstance();
        view->setFrameSize(kWidth, kHeight);
        view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::ExactFit);
        Director* director = Director::getInstance();
        director->setOpenGLView(view);
        m_device = RenderDevice::createHeadless(kWidth, kHeight);
        if (!m_device->hasGL()) {
            m_failure = "no headless GL: " + m_device->failureReason();
            return;
        }
        attachRenderDevice(*m_device, *director);

        Scene* scene = Scene::create();
        TextureCache* cache = TextureCache::getInstance();
        std::vector<Texture2D*> textures;
        for (int t = 0; t < kTextures; ++t)
            textures.push_back(cache->addImage(discImage(t, 64), "bench-" + std::to_string(t)));
        Lcg random;
        for (int i = 0; i < kSprites; ++i) {
            Sprite* sprite = Sprite::createWithTexture(textures[i * kTextures / kSprites]);
            sprite->setPosition(random.between(0, kWidth), random.between(0, kHeight));
            sprite->setRotation(random.between(0, 360));
            sprite->setScale(random.between(0.6f, 1.4f));
            sprite->setOpacity(static_cast<std::uint8_t>(random.between(160, 255)));
            scene->addChild(sprite);
        }
        cache->addImage(discImage(7, 32), "bench-spark.png");
        for (int s = 0; s < kSystems; ++s) {
            ParticleSystem* system =
                ParticleSystem::createWithDictionary(particleDictionary(s), "bench.plist");
            if (!system) {
                m_failure = "the particle system cannot be made";
                return;
            }
            system->setPosition(static_cast<float>(kWidth) * (0.2f + 0.2f * static_cast<float>(s)),
                                200.0f);
            scene->addChild(system);
        }
        director->runWithScene(scene);
        // Three seconds: every system is full (200 particles living 2 s at 100 a second).
        for (int frame = 0; frame < 180; ++frame)
            director->stepFrame(kFrame);

        QuadRecorder recorder;
        scene->visit(recorder, AffineTransform::identity());
        m_floor = makeFloor(*m_device->context(), recorder.runs);
        handBackToEngine();
    }

    std::unique_ptr<RenderDevice> m_device;
    std::unique_ptr<bench::RawFloor> m_floor;
    std::string m_failure;
};

// Takes a copy because it sorts. An even count averages the two middle values: 1, 2, 3, 10 gives
// 2.5, where the 10 would pull a mean up to 4.
double median(std::vector<double> v) {
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// A steady clock keeps system time adjustments out of the interval. Both kinds of frame go through
// this wrapper and carry the same overhead.
double millisecondsOf(const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void BM_EngineFrame(benchmark::State& state) {
    Stage& stage = Stage::get();
    if (!stage.ready()) {
        state.SkipWithError(stage.failure().c_str());
        return;
    }
    stage.warmUp();
    std::vector<double> times;
    double drawCalls = 0, quads = 0, binds = 0;
    for (auto _ : state) {
        times.push_back(millisecondsOf([&] { stage.engineFrame(); }));
        const FrameStats stats = stage.engineStats();
        drawCalls += stats.drawCalls;
        quads += stats.quads;
        binds += stats.textureBinds;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["median_ms"] = median(times);
    state.counters["draw_calls"] = drawCalls / frames;
    state.counters["quads"] = quads / frames;
    state.counters["texture_binds"] = binds / frames;
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_FloorFrame(benchmark::State& state) {
    Stage& stage = Stage::get();
    if (!stage.ready()) {
        state.SkipWithError(stage.failure().c_str());
        return;
    }
    std::vector<double> times;
    for (auto _ : state)
        times.push_back(millisecondsOf([&] { stage.floorFrame(); }));
    state.counters["median_ms"] = median(times);
    // The captured quads do not change, so these are fixed counts, not averages.
    state.counters["draw_calls"] = static_cast<double>(stage.floor().drawCalls());
    state.counters["quads"] = static_cast<double>(stage.floor().quads());
    stage.handBackToEngine();
}
BENCHMARK(BM_FloorFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two frames alternately, so both see the same machine load.
void BM_SideBySide(benchmark::State& state) {
    Stage& stage = Stage::get();
    if (!stage.ready()) {
        state.SkipWithError(stage.failure().c_str());
        return;
    }
    stage.warmUp();
    std::vector<double> engine, floor;
    for (auto _ : state) {
        stage.handBackToEngine();
        engine.push_back(millisecondsOf([&] { stage.engineFrame(); }));
        floor.push_back(millisecondsOf([&] { stage.floorFrame(); }));
    }
    stage.handBackToEngine();
    const double e = median(engine), f = median(floor);
    state.counters["engine_median_ms"] = e;
    state.counters["floor_median_ms"] = f;
    state.counters["ratio"] = f > 0.0 ? e / f : 0.0;
    state.counters["draw_calls"] = stage.engineStats().drawCalls;
    state.counters["quads"] = stage.engineStats().quads;
}
BENCHMARK(BM_SideBySide)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // No stage exists yet on this path, so it can return without destroy().
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Left to the static in slot(), the stage would go at program exit, without the director being
    // ended first.
    Stage::destroy();
    return 0;
}
