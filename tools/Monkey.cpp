/*
 * Plays a seeded stream of random script lines against a headless game and stops at the first
 * check that fails. runMonkey takes lines from MonkeyEvents::next one at a time, parses them,
 * hands them to a ScriptRunner and then asks GameChecks whether the game is still sound. Lines are
 * grouped into episodes that begin with a random seed and a scene start, so a failure can be
 * printed as a short script. The choices depend on the seed and on the nodes on screen, which is
 * why the number and order of random draws matter. GameChecks keeps state across episodes: the
 * errors logged and the object count of each scene's first entry.
 */
#include "Monkey.h"

#include <set>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "GameApplication.h"
#include "GameHost.h"
#include "Globals.h"
#include "HeadlessRun.h"
#include "MonkeyFiles.h"
#include "PatientScene.h"
#include "Script.h"
#include "ScriptRunner.h"
#include "ToungeDoctorPhase5.h"
#include "base/Log.h"
#include "base/Random.h"
#include "base/Ref.h"
#include "director/Director.h"
#include "director/GLView.h"
#include "render/RenderDevice.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "storage/SpriteFrameCache.h"
#include "storage/TextureCache.h"

namespace tuvrina::player {

namespace {

bool finite(float v) {
    return std::isfinite(v);
}

bool finite(const kiln::AffineTransform& t) {
    return finite(t.a) && finite(t.b) && finite(t.c) && finite(t.d) && finite(t.tx) && finite(t.ty);
}

// Objects alive less those the engine's caches keep on purpose (they fill up as scenes are
// visited and are not a scene's to free).
std::size_t liveObjectsOutsideCaches() {
    const std::size_t cached = kiln::TextureCache::getInstance()->textureCount() +
                               kiln::SpriteFrameCache::getInstance()->frameCount();
    const std::size_t live = kiln::Ref::liveCount();
    // The counts are unsigned, so a plain subtraction would wrap: 120 alive with 130 cached must
    // give 0, not a huge number.
    return live > cached ? live - cached : 0;
}

std::string describe(const kiln::Node& node) {
    return std::string(node.typeName()) + " (tag " + std::to_string(node.getTag()) + ")";
}

}  // namespace

// False for the scene names where Back is not expected to lead elsewhere. Both afterCommand and
// the end of an episode ask this, so the two agree on when Back is tested.
bool backLeaves(const std::string& sceneClass) {
    return sceneClass != "SplashActivity" && sceneClass != "HelloWorld" && sceneClass != "none";
}

// The listener captures `this` and collects error lines until afterCommand looks at them. The
// destructor must remove it, or a later log line would write into a destroyed object.
GameChecks::GameChecks(std::string dataFolder) : m_files(std::move(dataFolder)) {
    m_logListener = kiln::addLogListener(
        [this](kiln::LogLevel level, const std::string&, const std::string& text) {
            if (level == kiln::LogLevel::Error)
                m_errors.push_back(text);
        });
}

GameChecks::~GameChecks() {
    kiln::removeLogListener(m_logListener);
}

// Walks the tree with its own stack instead of recursion, so a very deep tree does not use up the
// call stack. Returns the first fault found, or an empty string when the tree is sound.
std::string GameChecks::checkTree(const kiln::Scene& scene) {
    struct Item {
        const kiln::Node* node;
        kiln::AffineTransform toScene;
    };
    std::vector<Item> pending{{&scene, kiln::AffineTransform::identity()}};
    std::size_t count = 0;
    while (!pending.empty()) {
        const Item item = pending.back();
        pending.pop_back();
        const kiln::Node& node = *item.node;
        // Exactly kMaxNodes nodes pass and one more fails. The limit also ends the walk if a node
        // is somehow its own descendant, which would otherwise loop forever.
        if (++count > kMaxNodes)
            return "the running scene holds more than " + std::to_string(kMaxNodes) + " nodes";
        const float values[] = {node.getPositionX(), node.getPositionY(), node.getScaleX(),
                                node.getScaleY(),    node.getRotation(),  node.getSkewX(),
                                node.getSkewY()};
        for (float v : values)
            if (!finite(v))
                return "a transform value of " + describe(node) + " is not finite";
        // Finite values can still overflow when multiplied down the tree: a scale of 1e30 on a
        // parent and again on its child gives 1e60, beyond the float limit of about 3.4e38.
        if (!finite(item.toScene))
            return "the transform of " + describe(node) + " to the scene is not finite";
        for (const kiln::Node* child : node.getChildren())
            pending.push_back({child, item.toScene.concat(child->nodeToParentTransform())});
    }
    // Set only after a complete walk; a fault returns earlier and leaves the previous count in
    // place.
    m_lastNodes = count;
    return {};
}

// Compares the live objects at a scene's start with the count from the first start of the same
// scene and patient. If the first start had 300, then 300 or 290 passes later and 301 is reported
// as 1 more. The baseline is not lowered when a later count is smaller.
std::string GameChecks::checkEntry(const std::string& sceneClass) {
    const int patient = choose_char;
    const std::string key = sceneClass + " " + std::to_string(patient);
    const std::size_t live = liveObjectsOutsideCaches();
    for (const Baseline& baseline : m_baselines) {
        if (baseline.key != key)
            continue;
        if (live > baseline.liveObjects)
            return std::to_string(live) + " objects alive on beginning " + sceneClass +
                   " (patient " + std::to_string(patient) + "), " +
                   std::to_string(live - baseline.liveObjects) +
                   " more than the first time: " + "the scenes left since then were not all freed";
        return {};
    }
    // The first start of this scene and patient has nothing to compare with, so it records its
    // count and passes.
    m_baselines.push_back({key, live});
    return {};
}

// Runs the checks in a fixed order and returns the first fault, or an empty string. `sceneBefore`
// must be the scene class read before the command ran, because the Back check compares it with the
// class running now.
std::string GameChecks::afterCommand(GameHost& host, const std::string& command,
                                     const std::string& sceneBefore) {
    if (!m_errors.empty()) {
        // The first error is reported, since later ones may only follow from it. The list is
        // emptied so that the same lines are not reported again by the next call.
        std::string text = "error-level log line: " + m_errors.front();
        m_errors.clear();
        return text;
    }
    const kiln::Scene* scene = host.runningScene();
    if (scene) {
        if (std::string fault = checkTree(*scene); !fault.empty())
            return fault;
    }
    // A changed file passes when its name equals one of the game's own written files; the
    // comparison is by text, because `name` is a std::string.
    for (const std::string& name : m_files.changes()) {
        bool ours = false;
        for (const char* file : GameApplication::kWrittenFiles)
            ours = ours || name == file;
        if (!ours)
            return "a file the game does not write appeared: " + name;
    }
    const std::string running = host.runningSceneClass();
    // Back is judged only when the game is in the foreground and the old scene is one that Back
    // leaves. A scene that has already changed needs no extra frame.
    if (command == "back" && !host.inBackground() && backLeaves(sceneBefore) &&
        running == sceneBefore) {
        // Back replaces the scene on the next frame.
        host.stepFixedFrame();
        if (host.runningSceneClass() == sceneBefore)
            return "Back did not leave " + sceneBefore;
    }
    // Objects are counted only right after a scene is started by the script, so the counts
    // compared are taken at the same point each time.
    if (command == "start-scene")
        return checkEntry(running);
    return {};
}

// Meaningful only when the script itself holds no finger down, which the caller establishes with
// trackFingers. It looks first at the engine's touches, then at the tool holds of the scene's
// direct children.
std::string GameChecks::checkNoFingerDown(GameHost& host) {
    const kiln::GLView* view = kiln::Director::getInstance()->getOpenGLView();
    if (view && view->getActiveTouchCount() != 0)
        return "a finger is still down after the script lifted or cancelled every one (" +
               std::to_string(view->getActiveTouchCount()) + " touches held)";
    const kiln::Scene* scene = host.runningScene();
    if (!scene)
        return {};
    for (const kiln::Node* child : scene->getChildren()) {
        // A child of another type gives two null pointers, so each cast is tested before its
        // touchHold is read.
        const auto* patient = dynamic_cast<const PatientScene*>(child);
        const auto* fifth = dynamic_cast<const ToungeDoctorPhase5*>(child);
        if ((patient && patient->touchHold.isHeld()) || (fifth && fifth->touchHold.isHeld()))
            return std::string(child->typeName()) + " still holds a tool for finger " +
                   std::to_string(patient ? patient->touchHold.holder()
                                          : fifth->touchHold.holder()) +
                   " after every finger was lifted or cancelled";
    }
    return {};
}

MonkeyEvents::MonkeyEvents(std::uint64_t seed) : m_state(seed ^ 0x9E3779B97F4A7C15ull) {}

// splitmix64: small, fast and the same everywhere.
std::uint64_t MonkeyEvents::below(std::uint64_t bound) {
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return bound ? z % bound : z;
}

double MonkeyEvents::uniform(double low, double high) {
    // Keeps the top 53 bits, as many as a double's significand holds, and scales them by 2^-53, so
    // `unit` is at least 0 and below 1.
    const double unit = static_cast<double>(below(0) >> 11) * 0x1.0p-53;
    return low + (high - low) * unit;
}

std::pair<double, double> MonkeyEvents::anywhere() {
    // A little beyond the edges too: touches there must be harmless.
    return {uniform(-40.0, 808.0), uniform(-40.0, 1064.0)};
}

std::pair<double, double> MonkeyEvents::target(const kiln::Scene* scene) {
    // Without a scene, and otherwise in one case out of four, the point ignores the nodes, so
    // empty places are touched as well.
    if (!scene || below(4) == 0)
        return anywhere();
    // The on-screen boxes of the visible nodes; one of them is picked.
    std::vector<kiln::Rect> boxes;
    struct Item {
        const kiln::Node* node;
        kiln::AffineTransform toScene;
    };
    std::vector<Item> pending{{scene, kiln::AffineTransform::identity()}};
    while (!pending.empty()) {
        const Item item = pending.back();
        pending.pop_back();
        const kiln::Size size = item.node->getContentSize();
        // A node without an area offers no box, but the walk still goes on to its children.
        if (size.width > 0 && size.height > 0) {
            const kiln::Rect box = item.toScene.apply(kiln::Rect(0, 0, size.width, size.height));
            const float cx = box.origin.x + box.size.width / 2;
            const float cy = box.origin.y + box.size.height / 2;
            // The box's centre must be on the screen. Boxes 700 or wider, such as one filling the
            // screen, are left out so that the smaller nodes get the touches.
            if (cx > 0 && cx < 768 && cy > 0 && cy < 1024 && box.size.width < 700)
                boxes.push_back(box);
        }
        // Children of a hidden node are not reached either, since the node itself is never pushed.
        for (const kiln::Node* child : item.node->getChildren())
            if (child->isVisible())
                pending.push_back({child, item.toScene.concat(child->nodeToParentTransform())});
    }
    if (boxes.empty())
        return anywhere();
    const kiln::Rect& box = boxes[below(boxes.size())];
    const auto along = [this](float start, float length) {
        // Stays a tenth of the length away from both ends: a box from 100 with length 200 gives
        // points from 120 to 280.
        return static_cast<double>(start) + uniform(0.1, 0.9) * static_cast<double>(length);
    };
    return {along(box.origin.x, box.size.width), along(box.origin.y, box.size.height)};
}

// Returns one gesture as one or more script lines. `kind` is a percentage split by the thresholds:
// below 24 is a tap, 24 to 31 a held press, 32 to 51 a drag, and so on up to 87 and above, a plain
// wait. Branches that put fingers down also end those touches within the lines they return, so the
// next gesture starts with none held.
std::vector<std::string> MonkeyEvents::next(const kiln::Scene* scene) {
    char line[160];
    std::vector<std::string> out;
    // Copies the buffer into a new string, so `line` can be written again for the next command.
    const auto add = [&out, &line] { out.emplace_back(line); };
    const std::uint64_t kind = below(100);
    if (kind < 24) {
        const auto [x, y] = target(scene);
        std::snprintf(line, sizeof line, "tap %.1f %.1f", x, y);
        add();
    } else if (kind < 32) {
        const auto [x, y] = target(scene);
        const int finger = static_cast<int>(below(3));
        std::snprintf(line, sizeof line, "down %d %.1f %.1f", finger, x, y);
        add();
        std::snprintf(line, sizeof line, "wait %.3f", uniform(0.2, 1.5));
        add();
        std::snprintf(line, sizeof line, "up %d %.1f %.1f", finger, x, y);
        add();
    } else if (kind < 52) {
        const auto [x1, y1] = target(scene);
        const auto [x2, y2] = below(2) ? target(scene) : anywhere();
        std::snprintf(line, sizeof line, "drag %.1f %.1f %.1f %.1f %.3f", x1, y1, x2, y2,
                      uniform(0.1, 1.5));
        add();
    } else if (kind < 58) {
        const auto [x1, y1] = target(scene);
        const auto [x2, y2] = anywhere();
        // The same drag in at most 0.12 seconds, so the distance is covered in a few frames, as in
        // a flick.
        std::snprintf(line, sizeof line, "drag %.1f %.1f %.1f %.1f %.3f", x1, y1, x2, y2,
                      uniform(0.02, 0.12));
        add();
    } else if (kind < 68) {
        // Two or three fingers down together, moving a few frames, lifted in any order.
        const int fingers = 2 + static_cast<int>(below(2));
        std::vector<std::pair<double, double>> at;
        for (int f = 0; f < fingers; ++f) {
            at.push_back(target(scene));
            std::snprintf(line, sizeof line, "down %d %.1f %.1f", f, at.back().first,
                          at.back().second);
            add();
        }
        const int rounds = 1 + static_cast<int>(below(6));
        for (int r = 0; r < rounds; ++r) {
            for (int f = 0; f < fingers; ++f) {
                // The offsets add up and are not clamped, so a finger may wander off the screen;
                // the lift below uses its last position.
                at[static_cast<std::size_t>(f)].first += uniform(-40, 40);
                at[static_cast<std::size_t>(f)].second += uniform(-40, 40);
                std::snprintf(line, sizeof line, "move %d %.1f %.1f", f,
                              at[static_cast<std::size_t>(f)].first,
                              at[static_cast<std::size_t>(f)].second);
                add();
            }
            // About one frame at 60 frames a second, so that each round of moves gets a frame of
            // its own.
            std::snprintf(line, sizeof line, "wait 0.017");
            add();
        }
        std::vector<int> order;
        // Puts each finger at a random place among those already listed. Finger 0 goes in alone,
        // finger 1 before or after it, and finger 2 into one of three places, so three fingers can
        // be lifted in any of six orders.
        for (int f = 0; f < fingers; ++f)
            order.insert(order.begin() + static_cast<long>(below(order.size() + 1)), f);
        for (int f : order) {
            std::snprintf(line, sizeof line, "up %d %.1f %.1f", f,
                          at[static_cast<std::size_t>(f)].first,
                          at[static_cast<std::size_t>(f)].second);
            add();
        }
    } else if (kind < 71) {
        out.emplace_back("back");
    } else if (kind < 74) {
        out.emplace_back("background");
        std::snprintf(line, sizeof line, "wait %.3f", uniform(0.0, 1.0));
        add();
        out.emplace_back("foreground");
    } else if (kind < 79) {
        // Percentages as the Java side might send them, and strings it should not send.
        static constexpr const char* kOdd[] = {"90",
                                               "100",
                                               "0",
                                               "-1",
                                               "-50",
                                               "abc",
                                               "99999999999999999999",
                                               "-99999999999999999999",
                                               "+-5",
                                               "0x10",
                                               "1e3",
                                               "75%",
                                               "\xF0\x9F\xA6\xB7",
                                               "\xC3\x28",
                                               "\xED\xA0\x80",
                                               "12\xC0\x80",
                                               "\xD9\xA3\xD9\xA4",
                                               "--",
                                               "+",
                                               "007",
                                               "2147483647",
                                               "-2147483648",
                                               "2147483648",
                                               "340282346638528859811704183484516925440",
                                               "-340282346638528859811704183484516925440",
                                               "340282366920938463463374607431768211456",
                                               "3.4028235e38",
                                               "1e39",
                                               "-1e39",
                                               "1e-45",
                                               "nan",
                                               "inf",
                                               "-0",
                                               "49",
                                               "101"};
        static constexpr const char* kOthers[] = {"isAdColonyAdAvailable", "AdColonyVideoShown",
                                                  "saveShareCallback"};
        // Half of these calls send one of the strings above, which include numbers on both sides
        // of the 32-bit limits and bytes that are not valid UTF-8. None contains a space, so each
        // remains a single word of the script line.
        if (below(2))
            std::snprintf(line, sizeof line, "java ScaleMyView %s", kOdd[below(std::size(kOdd))]);
        else
            std::snprintf(line, sizeof line, "java %s", kOthers[below(std::size(kOthers))]);
        add();
    } else if (kind < 83) {
        // A finger held across the background and back: lifted or cancelled while away (the
        // platform may send either, or nothing), then a tap with the same finger.
        const auto [x, y] = target(scene);
        const int finger = static_cast<int>(below(3));
        std::snprintf(line, sizeof line, "down %d %.1f %.1f", finger, x, y);
        add();
        std::snprintf(line, sizeof line, "move %d %.1f %.1f", finger, x + uniform(-30, 30),
                      y + uniform(-30, 30));
        add();
        out.emplace_back("background");
        // 0 sends nothing, 1 a lift and 2 a cancel. For 0 the cancel line is still formatted, but
        // the test below keeps it out of the script.
        const std::uint64_t away = below(3);
        if (away == 1)
            std::snprintf(line, sizeof line, "up %d %.1f %.1f", finger, x, y);
        else
            std::snprintf(line, sizeof line, "cancel %d %.1f %.1f", finger, x, y);
        if (away != 0)
            add();
        std::snprintf(line, sizeof line, "wait %.3f", uniform(0.0, 0.5));
        add();
        out.emplace_back("foreground");
        // The same finger number is used again, which shows whether the game let go of the touch
        // it had before the background.
        std::snprintf(line, sizeof line, "down %d %.1f %.1f", finger, x, y);
        add();
        std::snprintf(line, sizeof line, "up %d %.1f %.1f", finger, x, y);
        add();
    } else if (kind < 87) {
        // A drag by finger 0 while finger 1 lands elsewhere and lifts; the drag goes on, and
        // ends with a lift or a cancel.
        auto [x, y] = target(scene);
        const auto [ox, oy] = anywhere();
        std::snprintf(line, sizeof line, "down 0 %.1f %.1f", x, y);
        add();
        // Finger 1 lands after the third move and lifts after the fourth, leaving two more moves
        // in which finger 0 must still be followed.
        for (int step = 0; step < 6; ++step) {
            x += uniform(-40, 40);
            y += uniform(-40, 40);
            std::snprintf(line, sizeof line, "move 0 %.1f %.1f", x, y);
            add();
            if (step == 2) {
                std::snprintf(line, sizeof line, "down 1 %.1f %.1f", ox, oy);
                add();
            } else if (step == 3) {
                std::snprintf(line, sizeof line, "up 1 %.1f %.1f", ox, oy);
                add();
            }
            std::snprintf(line, sizeof line, "wait 0.017");
            add();
        }
        std::snprintf(line, sizeof line, "%s 0 %.1f %.1f", below(4) == 0 ? "cancel" : "up", x, y);
        add();
    } else {
        // One wait in four is long, up to 3 seconds, to let animations and timers get further; the
        // others last half a second at most.
        const double seconds = below(4) == 0 ? uniform(0.5, 3.0) : uniform(0.016, 0.5);
        std::snprintf(line, sizeof line, "wait %.3f", seconds);
        add();
    }
    return out;
}

namespace {

// One line of a monkey's script, parsed; the monkey writes only lines the parser takes.
ScriptCommand parseLine(const std::string& line) {
    Script script;
    ScriptError error;
    if (!parseScript(line, script, error) || script.commands.size() != 1) {
        std::fprintf(stderr, "monkey: internal error: cannot read its own line '%s'\n",
                     line.c_str());
        std::abort();
    }
    return script.commands.front();
}

// Keeps `down` the script's fingers that are down after `command`; true for the commands
// that end touches (a lift, a cancel, a tap or drag, the background).
bool trackFingers(const ScriptCommand& command, std::set<int>& down) {
    switch (command.kind) {
        case ScriptCommand::Kind::Down:
            down.insert(fingerOf(command));
            return false;
        case ScriptCommand::Kind::Up:
        case ScriptCommand::Kind::Cancel:
            down.erase(fingerOf(command));
            return true;
        case ScriptCommand::Kind::Background:
            // Going away cancels every touch that is down.
            down.clear();
            return true;
        case ScriptCommand::Kind::Tap:
        case ScriptCommand::Kind::Drag:
            // These press and lift within the one command, so the set stays as it was, and fingers
            // held by earlier commands remain in it.
            return true;
        case ScriptCommand::Kind::StartScene:
            // Fingers from the old scene are forgotten, but false is returned, so the check for
            // held touches waits for the next command that ends one.
            down.clear();
            return false;
        default:
            return false;
    }
}

// Counts script lines, not gestures, and includes the two lines that open the episode. A gesture
// begun before the limit is played to its end, so an episode can run somewhat longer.
constexpr std::uint64_t kEpisodeEvents = 250;
// A long run says how far it is, this often.
constexpr std::uint64_t kProgressEvents = 100000;

}  // namespace

GameHost::Options monkeyHostOptions(const MonkeyOptions& options, const std::string& dataFolder) {
    GameHost::Options hostOptions;
    hostOptions.width = options.width;
    hostOptions.height = options.height;
    hostOptions.resourceRoot = options.assetsFolder;
    hostOptions.writableFolder = dataFolder;
    return hostOptions;
}

// Returns 0 when the checks held for the whole run, and 1 on a fault or when the run could not be
// started.
int runMonkey(const MonkeyOptions& options) {
    // Only a folder made here may be deleted at the end; one named in the options belongs to the
    // caller and is kept.
    const bool removeData = options.dataFolder.empty();
    const std::string dataFolder =
        removeData ? makeTemporaryFolder("tuvrina-monkey") : options.dataFolder;
    if (dataFolder.empty()) {
        std::fprintf(stderr, "monkey: cannot create a temporary data folder\n");
        return 1;
    }
    // The game's own lines would bury the report; errors are caught by the checks.
    kiln::setLogEcho(false);

    // A whole run begins with the hostile files folders, each in a process of its own, before
    // this process starts its game.
    if (options.startScene.empty()) {
        const auto filesStart = std::chrono::steady_clock::now();
        if (const std::string fault = runFileCases(options); !fault.empty()) {
            std::fprintf(stderr, "monkey: seed %llu: a file case failed: %s\n",
                         static_cast<unsigned long long>(options.seed), fault.c_str());
            return 1;
        }
        std::fprintf(
            stderr, "monkey: the file cases held (%.1f s)\n",
            std::chrono::duration<double>(std::chrono::steady_clock::now() - filesStart).count());
    }

    int status = 0;
    // Taken after the file cases, so that their time does not lower the reported events per
    // second.
    const auto startTime = std::chrono::steady_clock::now();
    std::uint64_t done = 0;
    {
        // The enclosing block destroys the host, the runner and the checks before the data folder
        // is removed below. The trace is declared ahead of the host that receives it, so it is
        // destroyed after it.
        Trace trace;
        GameHost host(monkeyHostOptions(options, dataFolder), trace);
        // Drawing is skipped unless asked for: what is checked does not depend on pixels, and
        // a frame drawn by a software rasteriser costs more than the game's own work.
        auto device = options.draw
                          ? kiln::RenderDevice::createHeadless(options.width, options.height)
                          : kiln::RenderDevice::createWithoutGL();
        if (!host.start(std::move(device))) {
            std::fprintf(stderr, "monkey: the game did not launch\n");
            return 1;
        }
        // Made once the game has started, so error lines logged during the launch are not counted.
        GameChecks checks(dataFolder);
        ScriptRunner runner(
            host, dataFolder, [](const std::string&) {},
            [](const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); });
        MonkeyEvents events(options.seed);

        std::vector<std::string> episode;   // the lines of the episode being played
        std::vector<std::string> previous;  // and of the one before (a leak shows on entry)
        // The seed picks the first scene and later episodes take the next ones in turn, wrapping
        // at the end. With 10 scenes, seed 23 would begin at index 3.
        std::size_t sceneTurn = static_cast<std::size_t>(options.seed % std::size(kStartScenes));
        // Starting at the limit makes the first pass of the loop open an episode.
        std::uint64_t sinceEpisode = kEpisodeEvents;
        bool endedWithBack = true;
        std::vector<std::string> pending;
        std::set<int> fingersDown;
        std::string fault;
        while (done < options.events && fault.empty()) {
            if (pending.empty()) {
                if (sinceEpisode >= kEpisodeEvents) {
                    // Each episode seeds the game's randomness and begins its scene afresh,
                    // so it can be replayed alone.
                    previous = std::move(episode);
                    // A vector that was moved from has no guaranteed contents, so it is cleared
                    // before it is filled again.
                    episode.clear();
                    sinceEpisode = 0;
                    endedWithBack = false;
                    const std::string scene =
                        options.startScene.empty()
                            ? kStartScenes[sceneTurn++ % std::size(kStartScenes)]
                            : options.startScene;
                    const int patient =
                        options.patient ? *options.patient : 1 + static_cast<int>(events.below(4));
                    // The seed line comes first, so that random choices made while the scene is
                    // being set up already follow it. The value is below 2^31 and fits a signed
                    // 32-bit integer.
                    pending.push_back("seed " + std::to_string(events.below(1u << 31)));
                    pending.push_back("start-scene " + scene + " " + std::to_string(patient));
                } else {
                    // Positions are chosen from the scene as it is now. The lines of a longer
                    // gesture keep them, even if nodes move or the scene changes in between.
                    pending = events.next(host.runningScene());
                }
            }
            const std::string line = pending.front();
            pending.erase(pending.begin());
            // Recorded before it runs, so the line that causes a fault is the last one of the
            // printed script.
            episode.push_back(line);
            const ScriptCommand command = parseLine(line);
            // Must be read before the command runs, because Back may replace the scene.
            const std::string before = host.runningSceneClass();
            runner.runCommand(command, "monkey");
            fault = checks.afterCommand(host, commandName(command.kind), before);
            // The fingers the script holds down: once it has lifted or cancelled every one,
            // the engine holds no touch and no scene a tool.
            const bool touchCommand = trackFingers(command, fingersDown);
            // Skipped when a fault is already known, so the first one is not overwritten. With
            // another finger still down, held touches are expected and nothing is checked.
            if (fault.empty() && touchCommand && fingersDown.empty())
                fault = checks.checkNoFingerDown(host);
            ++done;
            ++sinceEpisode;
            if (done % kProgressEvents == 0 && done < options.events)
                std::fprintf(stderr, "monkey: %llu events\n",
                             static_cast<unsigned long long>(done));
            // Every episode ends by checking that Back still leaves its scene.
            if (fault.empty() && pending.empty() && sinceEpisode >= kEpisodeEvents &&
                !endedWithBack) {
                // Set before Back is queued, so it is queued at most once per episode; after it
                // has run, the other conditions would hold again. Where Back does not leave the
                // scene nothing is queued, and the next pass opens a new episode.
                endedWithBack = true;
                if (backLeaves(host.runningSceneClass()))
                    pending.push_back("back");
            }
        }
        if (!fault.empty()) {
            status = 1;
            std::fprintf(stderr,
                         "monkey: seed %llu: failed at event %llu: %s\n"
                         "monkey: a script that reproduces it (--script FILE --check):\n",
                         static_cast<unsigned long long>(options.seed),
                         static_cast<unsigned long long>(done), fault.c_str());
            std::fprintf(stderr, "size %d %d\n", options.width, options.height);
            // A fault found on beginning a scene comes from the episodes before: the script
            // begins the scene once for its baseline, plays the episode before, and begins
            // it again.
            const bool onEntry = episode.size() <= 2 && !previous.empty();
            if (onEntry) {
                // For a fault on the scene start this is the start-scene line itself, which sets
                // the baseline when the script is replayed.
                std::fprintf(stderr, "%s\n", episode.back().c_str());
                for (const std::string& line : previous)
                    std::fprintf(stderr, "%s\n", line.c_str());
            }
            for (const std::string& line : episode)
                std::fprintf(stderr, "%s\n", line.c_str());
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - startTime).count();
    std::fprintf(stderr, "monkey: seed %llu: %llu events in %.1f s (%.0f events/s): %s\n",
                 static_cast<unsigned long long>(options.seed),
                 static_cast<unsigned long long>(done), seconds,
                 seconds > 0 ? static_cast<double>(done) / seconds : 0.0,
                 status == 0 ? "all checks held" : "FAILED");
    if (removeData) {
        // The overload with an error code does not throw, so a folder that cannot be deleted
        // leaves the result of the run unchanged.
        std::error_code ignored;
        std::filesystem::remove_all(dataFolder, ignored);
    }
    return status;
}

}  // namespace tuvrina::player
