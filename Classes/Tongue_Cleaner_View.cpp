#include "Tongue_Cleaner_View.h"

#include "Level_Screen.h"
#include "QELImage.h"
#include "base/Log.h"
#include "director/Director.h"
#include "scene/Scene.h"

kiln::Scene* Tongue_Cleaner_View::scene() {
    kiln::Scene* scene = kiln::Scene::create();
    if (Tongue_Cleaner_View* layer = create())
        scene->addChild(layer);
    return scene;
}

Tongue_Cleaner_View* Tongue_Cleaner_View::create() {
    auto* layer = new Tongue_Cleaner_View();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Tongue_Cleaner_View::init() {
    if (!kiln::Layer::init())
        return false;
    kiln::logInfo("%s", kPlaceholderLine);
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    if (QELImage* background = QELImage::imageAdd(this, "bg.png", win.width * 386.0f / 768.0f,
                                                  win.height * 512.0f / 1024.0f))
        background->setScale(win.width / 768.0f, win.height / 1024.0f);
    setKeypadEnabled(true);
    return true;
}

void Tongue_Cleaner_View::keyBackClicked() {
    kiln::Director::getInstance()->replaceScene(Level_Screen::scene());
}
