// Frame cost of the real game, scene by scene: the demo played for one patient (every task of
// every scene, as a child would) on headless GL, every frame drawn and finished, once at
// 768 x 1024 and once at 1080 x 1920, each in a process of its own (the engine is
// process-wide). Frames are sorted by the running scene and its state:
// - "rest": no finger down;
// - "tool": a finger down, in the treatment scenes a tool in use with its particles;
// - "board": the tongue treatment's plaster board open (from its shot until the design is
//   applied), painting on it included.
// One benchmark per scene, state and size: BM_Scene/<scene>/<state>/<size>, with counters
// median_ms, p95_ms (frame wall time, finished), draw_calls, texture_binds, shaded_screens (medians
// per frame), peak_rss_mb (of the whole run at that size) and the largest frame's draw_calls_most
// and shaded_screens_most; and, drawn in the same process right after every engine frame, the
// floor for one screen (one full-screen textured quad blended "over", RawFloor.h) and for the
// frame's shaded screens (as many full-screen quads, the fraction as part of one), their
// medians floor1_ms and floorN_ms, engine_over_floor1 (the median frame over the median floor
// of one screen) and engine_over_floorN (the median of each frame over its own floor). The
// time column says nothing (the frames are measured in the child
// process, before the benchmarks report). Set LP_NUM_THREADS=2 for the fill rate of a low-end
// phone.

#include <benchmark/benchmark.h>

#include <stdlib.h>  // mkdtemp
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "DemoScript.h"
#include "GameHost.h"
#include "RawFloor.h"
#include "Script.h"
#include "ScriptRunner.h"
#include "render/GLRenderer.h"
#include "render/RenderDevice.h"
#include "render/Renderer.h"

namespace {

using tuvrina::player::GameHost;
using tuvrina::player::ScriptCommand;
using tuvrina::player::ScriptRunner;

struct Size {
    int width, height;
    std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
};

// The shots between which the plaster board is open.
constexpr const char* kBoardOpens = "31-treatment-board.png";
constexpr const char* kBoardCloses = "33-treatment-plaster.png";

struct Frame {
    double ms = 0;
    unsigned drawCalls = 0, binds = 0;
    double shadedScreens = 0;
    double floor1Ms = 0, floorNMs = 0;
};

double percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// Plays the demo at `size` and writes one line per scene and state to `out`:
// "<scene> <state> <frames> <median ms> <p95 ms> <draw calls> <binds> <shaded> <peak MB>
// <most draw calls> <most shaded> <floor1 ms> <floorN ms> <engine over floor1>
// <engine over floorN>".
int playAndReport(const Size& size, std::FILE* out) {
    tuvrina::player::Script script;
    tuvrina::player::ScriptError error;
    if (!tuvrina::player::parseScript(tuvrina::player::demoScript(1), script, error)) {
        std::fprintf(stderr, "bench_SceneFrames: the demo does not parse: %s\n",
                     error.message.c_str());
        return 1;
    }
    std::string folder = (std::filesystem::temp_directory_path() / "kiln-bench-XXXXXX").string();
    if (!mkdtemp(folder.data()))
        return 1;
    const tuvrina::player::Trace trace;
    GameHost::Options options;
    options.width = size.width;
    options.height = size.height;
    options.resourceRoot = TUVRINA_BENCH_PACK;
    options.writableFolder = folder;
    GameHost host(std::move(options), trace);
    if (!host.start(kiln::RenderDevice::createHeadless(size.width, size.height)) ||
        !host.device().hasGL()) {
        std::fprintf(stderr, "bench_SceneFrames: no headless GL or the game did not launch\n");
        return 1;
    }
    bool fingerDown = false, boardOpen = false;
    std::map<std::pair<std::string, std::string>, std::vector<Frame>> frames;
    // The floors: full-screen quads of a screen-sized image (a gradient, opaque).
    kiln::bench::RawFloor floor(*host.device().context());
    kiln::Image screenImage(size.width, size.height);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            screenImage.setPixelRGBA(x, y,
                                     (static_cast<std::uint32_t>(x * 255 / size.width) << 24) |
                                         (static_cast<std::uint32_t>(y * 255 / size.height) << 16) |
                                         0x80ffu);
    const GLuint screenTexture = floor.addTexture(screenImage);
    const auto w = static_cast<float>(size.width);
    const auto h = static_cast<float>(size.height);
    const kiln::Quad fullScreen = kiln::bench::rawQuad(0, 0, w, h);
    auto floorOf = [&](double screens) {
        floor.clear();
        for (; screens >= 1.0; screens -= 1.0)
            floor.add(screenTexture, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, &fullScreen, 1);
        const auto part = static_cast<float>(screens);
        if (part > 0) {
            const kiln::Quad rest = kiln::bench::rawQuad(0, 0, w, h * part, 0, 0, 1, part);
            floor.add(screenTexture, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, &rest, 1);
        }
        return floor.frame();
    };
    host.setAfterFrame([&] {
        const kiln::FrameStats stats = host.device().renderer().lastFrameStats();
        const std::string scene = host.runningSceneClass();
        const std::string kind = boardOpen ? "board" : fingerDown ? "tool" : "rest";
        Frame frame{host.lastFrameMilliseconds(), stats.drawCalls, stats.textureBinds,
                    stats.shadedScreens()};
        frame.floor1Ms = floorOf(1.0);
        frame.floorNMs = floorOf(frame.shadedScreens);
        // The floor's raw calls changed GL state behind the renderer's back.
        host.device().glRenderer()->invalidateStateCache();
        frames[{scene, kind}].push_back(frame);
    });
    ScriptRunner runner(
        host, folder, [](const std::string&) {}, [](const std::string&) {});
    for (const ScriptCommand& command : script.commands) {
        if (command.kind == ScriptCommand::Kind::Shot) {
            // Shots are not written; they only mark where the board opens and closes.
            if (command.text == kBoardOpens)
                boardOpen = true;
            else if (command.text == kBoardCloses)
                boardOpen = false;
            continue;
        }
        if (command.kind == ScriptCommand::Kind::Down)
            fingerDown = true;
        if (runner.runCommand(command, "demo") != ScriptRunner::kOk) {
            std::fprintf(stderr, "bench_SceneFrames: the demo failed at line %d\n", command.line);
            return 1;
        }
        if (command.kind == ScriptCommand::Kind::Up)
            fingerDown = false;
    }
    host.setAfterFrame(nullptr);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    for (const auto& [key, list] : frames) {
        std::vector<double> ms, calls, binds, shaded, floor1, floorN, overN;
        for (const Frame& f : list) {
            ms.push_back(f.ms);
            calls.push_back(f.drawCalls);
            binds.push_back(f.binds);
            shaded.push_back(f.shadedScreens);
            floor1.push_back(f.floor1Ms);
            floorN.push_back(f.floorNMs);
            overN.push_back(f.floorNMs > 0 ? f.ms / f.floorNMs : 0.0);
        }
        const double median = percentile(ms, 0.5);
        const double median1 = percentile(floor1, 0.5);
        std::fprintf(out, "%s %s %zu %.3f %.3f %.0f %.0f %.3f %.1f %.0f %.3f %.3f %.3f %.3f %.3f\n",
                     key.first.c_str(), key.second.c_str(), list.size(), median,
                     percentile(ms, 0.95), percentile(calls, 0.5), percentile(binds, 0.5),
                     percentile(shaded, 0.5), peakMb, percentile(calls, 1.0),
                     percentile(shaded, 1.0), median1, percentile(floorN, 0.5),
                     median1 > 0 ? median / median1 : 0.0, percentile(overN, 0.5));
    }
    std::fflush(out);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}

struct Result {
    std::string scene, state, size;
    std::size_t frames = 0;
    double medianMs = 0, p95Ms = 0, drawCalls = 0, binds = 0, shaded = 0, peakMb = 0;
    double mostDrawCalls = 0, mostShaded = 0;
    double floor1Ms = 0, floorNMs = 0, overFloor1 = 0, overFloorN = 0;
};

// Runs playAndReport in a child process and reads its lines.
std::vector<Result> measure(const Size& size) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        std::FILE* out = fdopen(pipeEnds[1], "w");
        _exit(out ? playAndReport(size, out) : 1);
    }
    close(pipeEnds[1]);
    std::vector<Result> results;
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    std::istringstream lines(text);
    Result r;
    r.size = size.name();
    while (lines >> r.scene >> r.state >> r.frames >> r.medianMs >> r.p95Ms >> r.drawCalls >>
           r.binds >> r.shaded >> r.peakMb >> r.mostDrawCalls >> r.mostShaded >> r.floor1Ms >>
           r.floorNMs >> r.overFloor1 >> r.overFloorN)
        results.push_back(r);
    return results;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    for (const Size& size : {Size{768, 1024}, Size{1080, 1920}}) {
        const std::vector<Result> results = measure(size);
        if (results.empty()) {
            std::fprintf(stderr, "bench_SceneFrames: no figures at %s\n", size.name().c_str());
            return 1;
        }
        for (const Result& r : results) {
            benchmark::RegisterBenchmark(
                ("BM_Scene/" + r.scene + "/" + r.state + "/" + r.size).c_str(),
                [r](benchmark::State& state) {
                    // The figures were measured in the child; the loop only reports them,
                    // its one iteration timed as the median frame (the Time column; the CPU
                    // column is this reporting loop's own and means nothing).
                    for (auto _ : state)
                        state.SetIterationTime(r.medianMs / 1000.0);
                    state.counters["frames"] = static_cast<double>(r.frames);
                    state.counters["median_ms"] = r.medianMs;
                    state.counters["p95_ms"] = r.p95Ms;
                    state.counters["draw_calls"] = r.drawCalls;
                    state.counters["texture_binds"] = r.binds;
                    state.counters["shaded_screens"] = r.shaded;
                    state.counters["peak_rss_mb"] = r.peakMb;
                    // The largest frame of the scene and state.
                    state.counters["draw_calls_most"] = r.mostDrawCalls;
                    state.counters["shaded_screens_most"] = r.mostShaded;
                    // The floors, drawn after each frame in the same process.
                    state.counters["floor1_ms"] = r.floor1Ms;
                    state.counters["floorN_ms"] = r.floorNMs;
                    state.counters["engine_over_floor1"] = r.overFloor1;
                    state.counters["engine_over_floorN"] = r.overFloorN;
                })
                ->UseManualTime()
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
