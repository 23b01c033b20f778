#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "Json.h"

namespace tuvrina::player {

// The outward events of a run, one JSON object a line, each with "t" (simulated seconds, from
// the clock given) and "ev". A disabled trace writes nothing and costs one test per event.
//
//   Trace trace(sink, [&] { return frames / 60.0; });
//   trace.write(trace.event("scene").add("name", "HelloWorld"));
class Trace {
public:
    using Sink = std::function<void(const std::string& line)>;
    using Clock = std::function<double()>;

    // Disabled.
    Trace() = default;
    Trace(Sink sink, Clock clock) : m_sink(std::move(sink)), m_clock(std::move(clock)) {}

    bool enabled() const { return static_cast<bool>(m_sink); }
    // An event object with "t" and "ev" filled in, for the caller to add its fields to.
    JsonObject event(std::string_view name) const;
    void write(const JsonObject& event) const;

    // Simulated seconds rounded to the microsecond, so frame times print short (1/60 s
    // gives 0.016667).
    static double roundTime(double seconds);

private:
    Sink m_sink;
    Clock m_clock;
};

}  // namespace tuvrina::player
