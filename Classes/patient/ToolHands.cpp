/*
 * Carries a touch through the tools of the tray: grab marks the tools under the finger as held,
 * drag moves the held ones and runs their work, and release passes each to the scene's own step.
 * The tools' held flags are the state that links the three calls, so a flag set by a pick counts
 * just as one set by grab.
 */
#include "ToolHands.h"

#include <algorithm>

#include "ToolLoops.h"
#include "ToolTray.h"
#include "scene/Node.h"

// An order given by the scene is used as it is: each index in it must be below tools.size(), and a
// tool left out of it is not dispatched.
std::vector<std::size_t> ToolHands::inOrder(const std::vector<std::size_t>& order) const {
    if (!order.empty())
        return order;
    std::vector<std::size_t> all(m_tray.tools.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    return all;
}

void ToolHands::grab(kiln::Vec2 point) {
    for (std::size_t index : inOrder(handOrder)) {
        PatientTool& tool = m_tray.tools[index];
        if (!tool.sprite || !tool.grabbable || !tool.sprite->getBoundingBox().containsPoint(point))
            continue;
        if (tool.allowGrab && !tool.allowGrab())
            continue;
        tool.held.set(tool.heldValue);
        if (tool.onGrab)
            tool.onGrab();
        if (grabOnlyOne)
            return;
    }
}

bool ToolHands::drag(kiln::Vec2 point, const DesignSpace& space) {
    for (std::size_t index : inOrder(handOrder)) {
        PatientTool& tool = m_tray.tools[index];
        if (!tool.sprite || tool.held.value() != tool.heldValue)
            continue;
        if (tool.allowDrag && !tool.allowDrag()) {
            settleLoop(tool, false);
            return false;
        }
        tool.sprite->setPosition(point + space.point(tool.spriteOffset));
        if (tool.probe)
            tool.probe->setPosition(point + space.point(tool.probeOffset));
        // Cleared for each tool, so that work reported by one tool does not keep the next one's
        // loop sounding.
        m_moveWorked = false;
        if (tool.work)
            tool.work();
        settleLoop(tool, m_moveWorked);
    }
    return true;
}

bool ToolHands::inHand(const PatientTool& tool) {
    const int held = tool.held.value();
    // With heldValue 2, a flag of 1 (offered by the pick) or 2 (taken by a touch) counts here,
    // while drag moves the tool only at 2.
    return tool.sprite && (held == 1 || held == tool.heldValue);
}

bool ToolHands::anyHeld() const {
    return std::any_of(m_tray.tools.begin(), m_tray.tools.end(), inHand);
}

void ToolHands::release(const std::function<void(PatientTool&)>& letGo) {
    for (std::size_t index : inOrder(releaseOrder.empty() ? handOrder : releaseOrder)) {
        PatientTool& tool = m_tray.tools[index];
        // Tested when the tool's turn comes, so a tool whose flag an earlier release step cleared
        // is skipped.
        if (!inHand(tool))
            continue;
        if (tool.release)
            tool.release();
        letGo(tool);
    }
}

void ToolHands::settleLoop(const PatientTool& tool, bool worked) {
    if (tool.loopFollowsWork && tool.loop)
        m_loops.settle(*tool.loop, worked);
}
