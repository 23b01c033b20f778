#pragma once

namespace kiln {
class Node;
}
class QELButton;
class QELButtonImage;
class ToungeDoctorPhase5;

// The fifth scene's bag: two items that pulse now and then (pauses of 2 to 4 s, drawn once),
// each in its own menu sliding in from the left. A tap opens it, the tray's tool buttons
// sliding out one after the other to their tools' points, or closes it, sliding them back in
// and hiding them; the lid shows open for 1.7 s (1.3 s on closing). The nodes are children of
// the scene layer, owned by the scene graph; the scene's entry points (BTN_Bag1Action,
// Bag1_*Move_Animation) run these.
class Phase5Bag {
public:
    explicit Phase5Bag(ToungeDoctorPhase5& scene);

    // The two pulse pauses, from the random source; the bag starts closed.
    void chooseDelays();
    // The two items and their menus, at the start point left of the screen.
    void build();
    void startPulses();
    // The tap: "btnpress.mp3", a press and the pulse again; the bag opens or closes.
    void toggle();
    // The lid's images while the bag opens, and once it has closed again.
    void showOpening();
    void showClosed();
    // Both items on or off (off while a tool is dragged).
    void setEnabled(bool enabled);

    // Whether the bag is closed (the next tap opens it), and the waits before and after the
    // items' pulse (each 2, 3 or 4 s).
    bool bagClosed = true;
    float bagPulseDelayA = 0.0f;
    float bagPulseDelayB = 0.0f;
    QELButtonImage* closedButton = nullptr;
    QELButtonImage* openButton = nullptr;
    QELButton* closedMenu = nullptr;
    QELButton* openMenu = nullptr;

private:
    // The item's pulse, forever.
    void pulse(kiln::Node* item);

    ToungeDoctorPhase5& m_scene;
};
