/*
 * Puts one white layer into a new scene: scene() calls create(), which runs init() before handing
 * the layer to the autorelease pool.
 */
#include "PlaceholderScene.h"

#include "scene/LayerColor.h"
#include "scene/Scene.h"

kiln::Scene* PlaceholderScene::scene() {
    kiln::Scene* scene = kiln::Scene::create();
    // A failed layer leaves the scene empty; the scene is still returned.
    if (PlaceholderScene* layer = create())
        scene->addChild(layer);
    return scene;
}

PlaceholderScene* PlaceholderScene::create() {
    auto* layer = new PlaceholderScene();
    if (!layer->init()) {
        // Drops the reference taken by new, the only one so far.
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool PlaceholderScene::init() {
    if (!Layer::init())
        return false;
    addChild(kiln::LayerColor::create(kiln::Color4B(255, 255, 255, 255)));
    return true;
}
