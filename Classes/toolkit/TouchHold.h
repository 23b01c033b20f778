#pragma once

#include <optional>

#include "input/TouchDispatcher.h"

// The finger that holds what a scene drags: the id of the touch that took it, or none. While
// a touch holds, the scene follows that touch alone: only it moves the dragged thing, and only
// its end or cancel lets it go; every other touch passes the scene by (a touch-down menu still
// tracks touches as its own). With nothing held every touch reaches the scene, as with one
// finger. One hold serves a scene's every dragged thing: the scene lets one thing be taken at
// a time.
class TouchHold {
public:
    // Whether a touch holds: one that took hold and is still down.
    bool isHeld() const;
    // The holding touch's id; -1 when nothing holds.
    int holder() const { return isHeld() ? *m_id : -1; }
    // Whether `touch` is the one that took hold (even while its end is being dispatched).
    bool isHolder(const kiln::Touch* touch) const;
    // `touch` takes hold (a null touch changes nothing).
    void take(const kiln::Touch* touch);
    void letGo() { m_id.reset(); }

    // The touches of one phase the scene handles: every one of them while nothing holds;
    // while a touch holds, that touch alone (none when it is not in the set). An end or a
    // cancel of the holding touch lets go: after the call nothing holds. A holding touch that
    // is no longer down (its end went unheard) holds nothing: every touch passes again.
    kiln::TouchSet filter(kiln::TouchPhase phase, const kiln::TouchSet& touches);
    // filter for a scene whose drag starts with any touch: a touch that begins while nothing
    // holds takes hold (the set's first).
    kiln::TouchSet follow(kiln::TouchPhase phase, const kiln::TouchSet& touches);

private:
    std::optional<int> m_id;
};
