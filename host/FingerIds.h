#pragma once

#include <cstdint>
#include <map>
#include <utility>

namespace tuvrina::host {

// The game's finger ids for a platform's touches. The mouse is finger 0; every other finger
// (a touch screen's, keyed by the platform's own identifiers) takes the smallest id after it
// that no finger down holds, from its down to its up.
class FingerIds {
public:
    // The platform's name for one finger: (device, finger); a platform with one touch device
    // uses 0 for the device.
    using Key = std::pair<std::int64_t, std::int64_t>;
    static constexpr int kMouse = 0;

    // A finger goes down: its new id; -1 when it is down already.
    int down(Key key);
    // The id of a finger that is down; -1 when it is not.
    int find(Key key) const;
    // A finger leaves (up or cancelled): the id it held; -1 when it was not down.
    int release(Key key);
    // Every finger leaves at once (the app went to the background, which cancels them all).
    void clear() { m_ids.clear(); }

private:
    std::map<Key, int> m_ids;
};

}  // namespace tuvrina::host
