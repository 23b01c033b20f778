/*
 * One map from platform finger to id is the whole state: `down` searches it for a free id, and
 * `release` erases the entry, which frees that id for reuse.
 */
#include "FingerIds.h"

namespace tuvrina::host {

int FingerIds::down(Key key) {
    if (m_ids.count(key))
        return -1;
    int id = kMouse + 1;
    // With 1 and 3 held, the first pass rejects 1 and the second settles on 2.
    for (bool taken = true; taken;) {
        taken = false;
        for (const auto& entry : m_ids)
            taken = taken || entry.second == id;
        if (taken)
            ++id;
    }
    m_ids.emplace(key, id);
    return id;
}

int FingerIds::find(Key key) const {
    const auto it = m_ids.find(key);
    return it != m_ids.end() ? it->second : -1;
}

int FingerIds::release(Key key) {
    const auto it = m_ids.find(key);
    if (it == m_ids.end())
        return -1;
    const int id = it->second;
    m_ids.erase(it);
    return id;
}

}  // namespace tuvrina::host
