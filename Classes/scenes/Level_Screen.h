#pragma once

#include <array>

#include "FrontEndScreen.h"
#include "QELSceneCreators.h"
#include "base/Types.h"
#include "scene/Layer.h"

namespace kiln {
class Action;
class Scene;
}  // namespace kiln
class QELImage;
class QELParticle;

// The character selection: the panel slides down, and after 2.5 s the four patients slide in
// and touches go live. Tapping a patient stores its number in choose_char, celebrates, and
// opens the teeth scene 1.0 s later; the Home button (or the Back key, at once) returns to
// the title. A full-screen advertisement is asked for at every entry.
class Level_Screen : public QELSceneCreators<Level_Screen, FrontEndScreen> {
public:
    static constexpr int kPatientCount = 4;

    // Home, then each patient, for the first touch of the set.
    void touchesBegan(const kiln::TouchSet& touches, kiln::Event* event) override;
    void touchesMoved(const kiln::TouchSet& touches, kiln::Event* event) override;
    void touchesEnded(const kiln::TouchSet& touches, kiln::Event* event) override;
    // Straight back to the title scene.
    void keyBackClicked() override;

    // Touches on, and the patients slide in (2.5 s after entering).
    void Char_Create(float dt = 0.0f);
    // The celebration of the patient choose_char, and the teeth scene 1.0 s later.
    void Choose_Char();
    // The Home button's wobble, and the title scene 0.5 s later.
    void Home_Action();
    // Replaces the scene by the teeth scene.
    void Open_Playarea(float dt = 0.0f);
    // Replaces the scene by the title scene.
    void Open_level(float dt = 0.0f);

    // The scene's nodes (children of the layer; null when not made yet or not loadable).
    QELImage* background() const { return m_background; }
    QELImage* panel() const { return m_panel; }
    QELImage* homeButton() const { return m_homeButton; }
    // Patient 1 to 4.
    QELImage* patient(int number) const {
        return number >= 1 && number <= kPatientCount ? m_patients[number - 1] : nullptr;
    }
    QELParticle* sparkle() const { return m_sparkle; }
    // The celebration of the last choice.
    QELParticle* celebration() const { return m_celebration; }
    const kiln::Vec2& lastTouchPoint() const { return m_touchPoint; }

    const char* typeName() const override { return "Level_Screen"; }

    static constexpr const char* kButtonSound = "btnpress.mp3";
    static constexpr const char* kChoiceSound = "S_Girl_2.m4a";

protected:
    friend QELSceneCreators<Level_Screen, FrontEndScreen>;
    friend struct QELCreateAccess;
    Level_Screen() = default;
    bool init() override;

private:
    QELImage* m_panel = nullptr;
    QELImage* m_homeButton = nullptr;
    std::array<QELImage*, kPatientCount> m_patients{};
    QELParticle* m_sparkle = nullptr;
    QELParticle* m_celebration = nullptr;
};
