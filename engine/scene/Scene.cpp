/*
 * Makes autoreleased root nodes, sized once from the window at creation.
 */
#include "scene/Scene.h"

#include "base/SceneHost.h"

namespace kiln {

Scene* Scene::create() {
    Scene* scene = new Scene();
    if (!scene->init()) {
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool Scene::init() {
    // Position then places the bottom-left corner, while the centred anchor remains the pivot for
    // scaling and rotation.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(SceneHost::currentWinSize());
    return true;
}

}  // namespace kiln
