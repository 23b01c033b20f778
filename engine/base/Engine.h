#pragma once

// Threads (module base: the engine's owner): the GL thread only, as every service it holds.

#include <array>
#include <cstddef>

namespace kiln {

// The parts of the engine, in dependency order: each part may use the parts above it in
// this list while it lives and while it is torn down, never one below it. The Engine deletes
// them bottom first, so the director (and with it the scenes, whose last callbacks still
// stop sounds, save settings and remove observers) goes before everything it uses.
enum class EnginePart : std::size_t {
    Files,          // FileUtils: resource root, writable folder, asset reader
    Notifications,  // NotificationCenter
    Settings,       // UserDefault (unsaved values are flushed when it goes)
    Textures,       // TextureCache
    SpriteFrames,   // SpriteFrameCache (holds textures)
    Audio,          // AudioEngine and its backend
    View,           // GLView, with its touch and keypad dispatchers
    Director,       // Director (held as its SceneHost): scenes, scheduler, action manager
    Application,    // the application object the platform launched
    Count,
};

// The one owner of the engine's services. Each service's accessor (FileUtils::getInstance(),
// Director::getInstance(), ...) finds its part here and makes it on first use; nothing else
// keeps a service alive. shutdown() is the one teardown: it deletes every part, the last in
// the list first, and the next access starts a fresh engine. Tests shut the engine down after
// each case, hosts when they stop; a process that never calls it keeps its engine to the end
// (the parts are not deleted at exit, when the game's own statics may already be gone).
class Engine {
public:
    // The process's engine; made (empty: every part is made on first use) when there is none.
    static Engine& get();
    // The engine if one exists, else null. Never makes one.
    static Engine* current();
    // Deletes every part, Application first and Files last, then the engine itself. Parts
    // made again while others are torn down are torn down too. Nothing happens without one.
    static void shutdown();

    // The part, or null when it was not made.
    void* find(EnginePart part) const { return m_slots[index(part)].object; }
    // The part, made by `make` (a function returning a new T) when missing. T must be the
    // part's one type; `destroy` deletes it (called by drop() and shutdown()).
    template <class T, class Make>
    T* obtain(EnginePart part, Make make, void (*destroy)(void*)) {
        Slot& slot = m_slots[index(part)];
        if (!slot.object) {
            T* made = make();
            slot.object = made;
            slot.destroy = destroy;
        }
        return static_cast<T*>(slot.object);
    }
    // Hands an object made elsewhere to the engine; a part already held is deleted first.
    // Adopting the part held again only replaces its deleter (null: the engine only refers
    // to it, and whoever made it deletes it).
    void adopt(EnginePart part, void* object, void (*destroy)(void*));
    // Empties the part's slot without deleting it (an object leaving the engine itself).
    void forget(EnginePart part) { m_slots[index(part)] = Slot{}; }
    // Deletes one part now; the next access makes it again (tests reload settings this way).
    // The part stays reachable until its deleter returns.
    void drop(EnginePart part);

    // One part's usual deleter.
    template <class T>
    static void destroyWithDelete(void* object) {
        delete static_cast<T*>(object);
    }

    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

private:
    struct Slot {
        void* object = nullptr;
        void (*destroy)(void*) = nullptr;
    };

    Engine() = default;
    ~Engine();
    static constexpr std::size_t index(EnginePart part) { return static_cast<std::size_t>(part); }

    std::array<Slot, static_cast<std::size_t>(EnginePart::Count)> m_slots{};
};

}  // namespace kiln
