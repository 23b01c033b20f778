#pragma once

// The patient scene tests' fixture: the shared scene fixture (recording audio, fixed random
// sequence 7, the asset pack required: the scene's contacts come from its images' sizes) with
// the teeth scene run for a chosen patient, its tray and button points, and the probe search.

#include <gtest/gtest.h>

#include "Teeth_View.h"
#include "scene/Node.h"
#include "support/SceneFixture.h"

namespace patient_test {

using kiln::test::near;

class PatientSceneTest : public kiln::test::SceneTest<Teeth_View> {
protected:
    // Tray buttons when the bag is open (design points), in tray order.
    static constexpr kiln::Vec2 kTray[5] = {{225, 91}, {345, 91}, {465, 91}, {584, 91}, {705, 91}};
    static constexpr kiln::Vec2 kBag{83, 91};
    static constexpr kiln::Vec2 kNext{696, 390};
    static constexpr kiln::Vec2 kLevel{70, 850};
    // A point on the patient's forehead, away from every button and tool.
    static constexpr kiln::Vec2 kForehead{384, 760};
    // Where teeth 1 to 12 stand, and their stains over them (design points).
    static constexpr kiln::Vec2 kToothPoint[12] = {{333, 429}, {363, 418}, {399, 415}, {422, 420},
                                                   {436, 430}, {451, 449}, {340, 379}, {353, 373},
                                                   {373, 370}, {393, 371}, {415, 374}, {433, 381}};

    PatientSceneTest() : SceneTest("bg.png", 7) {}

    // Runs the teeth scene for patient `character`; the bag is still closed.
    Teeth_View* startTeeth(int character = 1) { return start(character); }
    // The teeth scene with the bag open and every tool in the tray.
    Teeth_View* startTeethWithTray(int character = 1) { return startWithTray(character); }

    // A centre for the tool's probe (a `probe`-sized square) at which the probe touches
    // `target`'s box and no other box of `others`; the one nearest the target's centre.
    template <class Array>
    kiln::Vec2 soloPoint(const kiln::Node* target, const Array& others, kiln::Size probe) const {
        const kiln::Rect box = target->getBoundingBox();
        const kiln::Vec2 centre(box.midX(), box.midY());
        bool found = false;
        kiln::Vec2 best;
        float bestDistance = 0.0f;
        for (float y = box.minY() - probe.height / 2; y <= box.maxY() + probe.height / 2; y += 1) {
            for (float x = box.minX() - probe.width / 2; x <= box.maxX() + probe.width / 2;
                 x += 1) {
                const kiln::Rect probeBox(x - probe.width / 2, y - probe.height / 2, probe.width,
                                          probe.height);
                if (!probeBox.intersectsRect(box))
                    continue;
                bool alone = true;
                for (const auto* other : others) {
                    if (other != target && probeBox.intersectsRect(other->getBoundingBox()))
                        alone = false;
                }
                const float distance = (kiln::Vec2(x, y) - centre).length();
                if (alone && (!found || distance < bestDistance)) {
                    found = true;
                    best = kiln::Vec2(x, y);
                    bestDistance = distance;
                }
            }
        }
        if (!found)
            ADD_FAILURE() << "no probe position touches the target alone";
        return best;
    }
};

}  // namespace patient_test
