#pragma once

// What the tests read from a demo's trace.

#include <vector>

#include "JsonReader.h"

namespace tuvrina::player::test {

// The patients chosen on the selection screen, in order, told by where each choice's
// celebration burst appears (0 for a burst elsewhere).
inline std::vector<int> patientsChosen(const std::vector<Json>& events) {
    const double seats[4][2] = {{218, 637}, {527, 637}, {235, 294}, {533, 299}};
    std::vector<int> chosen;
    for (const Json& e : events) {
        if (e["ev"].text != "particle" || e["file"].text != "dent_level_part.plist")
            continue;
        int patient = 0;
        for (int n = 0; n < 4; ++n)
            if (e["x"].number == seats[n][0] && e["y"].number == seats[n][1])
                patient = n + 1;
        chosen.push_back(patient);
    }
    return chosen;
}

}  // namespace tuvrina::player::test
