#include "Tongue_View.h"

#include "Level_Screen.h"
#include "QELImage.h"
#include "base/Log.h"
#include "director/Director.h"
#include "scene/Scene.h"

kiln::Scene* Tongue_View::scene() {
    kiln::Scene* scene = kiln::Scene::create();
    if (Tongue_View* layer = create())
        scene->addChild(layer);
    return scene;
}

Tongue_View* Tongue_View::create() {
    auto* layer = new Tongue_View();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Tongue_View::init() {
    if (!kiln::Layer::init())
        return false;
    kiln::logInfo("Tongue_View: placeholder of the tongue injury scene");
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    if (QELImage* background = QELImage::imageAdd(this, "bg.png", win.width * 386.0f / 768.0f,
                                                  win.height * 512.0f / 1024.0f))
        background->setScale(win.width / 768.0f, win.height / 1024.0f);
    setKeypadEnabled(true);
    return true;
}

void Tongue_View::keyBackClicked() {
    kiln::Director::getInstance()->replaceScene(Level_Screen::scene());
}
