/*
 * Builds event objects stamped with the clock's time, or 0 without a clock, and passes their text
 * to the sink if there is one.
 */
#include "Trace.h"

#include <cmath>

namespace tuvrina::player {

JsonObject Trace::event(std::string_view name) const {
    JsonObject object;
    object.add("t", roundTime(m_clock ? m_clock() : 0.0));
    object.add("ev", name);
    return object;
}

void Trace::write(const JsonObject& event) const {
    if (m_sink)
        m_sink(event.str());
}

double Trace::roundTime(double seconds) {
    return std::round(seconds * 1e6) / 1e6;
}

}  // namespace tuvrina::player
