#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "DesignSpace.h"
#include "base/Types.h"

class ToolLoops;
class ToolTray;
struct PatientTool;

// The touch dispatch over the tools of a tray, run once for every scene: which tools a touch
// takes hold of, the drag of the held ones with their work, the tool's loop following that work
// (the one place of that rule), and the release. The scene gives the finger's point and its own
// part of a release (the hint board and the flight home).
class ToolHands {
public:
    ToolHands(ToolTray& tray, ToolLoops& loops) : m_tray(tray), m_loops(loops) {}

    // Tools in the order a touch takes hold of them, a move drags them and a release lets them
    // go (empty: tray order); the order a release lets them go, where it differs (empty: hand
    // order); whether a touch takes hold of the first tool it is on only.
    std::vector<std::size_t> handOrder;
    std::vector<std::size_t> releaseOrder;
    bool grabOnlyOne = false;

    // Each grabbable tool whose sprite contains `point`, in hand order, is held (its flag set
    // to its heldValue, onGrab run); with grabOnlyOne the first ends the test.
    void grab(kiln::Vec2 point);
    // Each held tool (flag at its heldValue) in hand order: allowDrag, the sprite and probe to
    // `point` at their design offsets, work, then the tool's loop settles from what the move
    // worked (targetWorked). False when a tool's allowDrag ended the dispatch: that move worked
    // nothing.
    bool drag(kiln::Vec2 point, const DesignSpace& space);
    // Each held tool in release order: its release steps, then `letGo`.
    void release(const std::function<void(PatientTool&)>& letGo);
    // Whether a tool is in hand: one a release would let go (flag at 1 or at its heldValue).
    bool anyHeld() const;
    // Reported by a tool's work for each target the move works (changes). After the work the
    // loop of a tool whose loop follows its work settles from the whole move: worked at least
    // one target, it starts if armed or resumes if paused; worked none, it pauses if playing.
    void targetWorked() { m_moveWorked = true; }

private:
    static bool inHand(const PatientTool& tool);
    // The tools' indexes in `order`, or in tray order when it is empty.
    std::vector<std::size_t> inOrder(const std::vector<std::size_t>& order) const;
    void settleLoop(const PatientTool& tool, bool worked);

    ToolTray& m_tray;
    ToolLoops& m_loops;
    // Whether the move being dispatched has worked a target of the dragged tool.
    bool m_moveWorked = false;
};
