#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Types.h"

namespace kiln {
class Menu;
class Node;
class Ref;
}  // namespace kiln
class QELButtonImage;

// A tool's held flag: an int or a bool of the scene, 1 (true) while the tool is out of the
// tray. An int's other non-zero values are the scene's own endings (returnToolFromState).
class PatientHeldFlag {
public:
    PatientHeldFlag() = default;
    // Implicit, so that a tool's flag is given as &flag.
    PatientHeldFlag(int* flag) : m_int(flag) {}
    PatientHeldFlag(bool* flag) : m_bool(flag) {}

    // The flag's value (a bool reads 0 or 1); 0 without a flag.
    int value() const {
        if (m_int)
            return *m_int;
        return m_bool && *m_bool ? 1 : 0;
    }
    // Sets the flag to `value` (an int flag; a bool one becomes true).
    void set(int value = 1) const {
        if (m_int)
            *m_int = value;
        if (m_bool)
            *m_bool = true;
    }
    void clear() const {
        if (m_int)
            *m_int = 0;
        if (m_bool)
            *m_bool = false;
    }

private:
    int* m_int = nullptr;
    bool* m_bool = nullptr;
};

// One tool of a treatment scene: its slot in the tray (button, hint, pick) and, for a tool the
// finger drags, its hand part: the sprite that follows the finger, the tip probe that works the
// targets, where it rests while picked and flies back to, and the hooks of the drag and the
// release. The scene runs the touch dispatch over its tools (ToolHands: its grab, drag and
// release); a tool without a sprite takes no part in it.
struct PatientTool {
    // ---- The tray slot.
    std::string buttonImage;
    std::string hintImage;
    // Design x of the button when the bag is open (its y is the tray's).
    float trayX = 0.0f;
    // The tool's pick action, run by its button at the touch-down with the button as sender.
    std::function<void(kiln::Ref*)> pick;
    // The scene's held flag of the tool (none: function_ButtonChange never returns it).
    PatientHeldFlag held;
    // Nodes parked at screen point (100000, 100000) when the tool is back in the tray.
    std::vector<kiln::Node*> parkOnReturn;
    // Further steps of the return, run before the nodes are parked (may be empty).
    std::function<void()> onReturn;

    // Made by the tray: the button and its own touch-down menu.
    QELButtonImage* button = nullptr;
    kiln::Menu* menu = nullptr;

    // ---- The hand part.
    // What the finger moves; null: the tool is not dragged.
    kiln::Node* sprite = nullptr;
    // Design point where the pick places the sprite and the release flies it back to (hidden
    // there with hideAtHome).
    kiln::Vec2 home;
    bool hideAtHome = false;
    // Whether a touch that begins on the sprite takes hold of it (held flag 1); otherwise only
    // the pick does. `allowGrab` (may be empty) may refuse it; `onGrab` (may be empty) runs
    // when it takes hold.
    bool grabbable = true;
    // The held flag's value while the finger holds the tool (an int flag's own state: the
    // pick may offer the tool with 1, a touch then takes it with this value). A tool is
    // dragged at this value and let go at 1 or at it.
    int heldValue = 1;
    std::function<bool()> allowGrab;
    std::function<void()> onGrab;
    // Design offset of the sprite from the finger.
    kiln::Vec2 spriteOffset;
    // The tip that works the targets (a hidden sprite), at `probeOffset` (design) from the
    // finger; null: the tool has none.
    kiln::Node* probe = nullptr;
    kiln::Vec2 probeOffset;
    // The tool's looping sound (index into the scene's loops.sounds); none: it has none.
    std::optional<std::size_t> loop;
    // Whether the loop follows the tool's work: after each move it plays when the move worked
    // at least one target (the work reports each with targetWorked) and is
    // paused otherwise. Without it a started loop runs until the stop of every effect.
    bool loopFollowsWork = false;
    // Drag hooks, while the tool is held: `allowDrag` (may be empty) is asked first, and false
    // leaves the tool where it is and ends the dispatch of this move; then the sprite and the
    // probe follow the finger and `work` acts on the tool's targets (may be empty).
    std::function<bool()> allowDrag;
    std::function<void()> work;
    // The release's own steps (may be empty); the hint board folds up (unless the tool shows
    // none) and the sprite flies home after them.
    std::function<void()> release;
    bool hideHintOnRelease = true;
};
