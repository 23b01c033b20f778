#pragma once

#include "QELCreate.h"
#include "scene/Scene.h"

// The creators every scene layer of the game shares, written once. `Derived` is the layer
// class: it derives from QELSceneCreators<Derived, Base>, befriends it and QELCreateAccess (its
// constructor stays protected) and does its set-up in init. `Base` is the layer it builds on
// (kiln::Layer or PatientScene).
template <class Derived, class Base>
class QELSceneCreators : public Base {
public:
    // A new scene holding one Derived layer (an empty scene when the layer fails to init).
    static kiln::Scene* scene() {
        kiln::Scene* scene = kiln::Scene::create();
        if (Derived* layer = create())
            scene->addChild(layer);
        return scene;
    }
    // Autoreleased; null when init fails (the layer is then freed).
    static Derived* create() { return qel::create<Derived>(); }

protected:
    QELSceneCreators() = default;
};
