/*
 * Shows a full-screen overlay on which the player chooses a band-aid colour. init builds a
 * backdrop, a plate, the colours and a close button, each item in a menu of its own. A tap on a
 * colour stores that item's tag in Bandaid_Color_Tag and goes on into the close action, which
 * plays the exit and schedules HideLayer. HideLayer raises bandaidSelectionCheck, the sign that
 * the result can be read, and hides the layer. m_exiting lets just one exit start, whichever
 * button began it.
 */
#include "BandAidGlobalView.h"

#include "Globals.h"
#include "GoogleAnalytics.h"
#include "QELButtonImage.h"
#include "QELDelayTime.h"
#include "QELMemoryManagement.h"
#include "QELScaleTo.h"
#include "QELSequence.h"
#include "QELString.h"
#include "QELTimer.h"
#include "actions/Rotate.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "director/Director.h"
#include "input/Touch.h"
#include "scene/Scene.h"

namespace {

// Where the colour menus wait until they are placed.
constexpr float kParkedX = 10000.0f;
constexpr float kParkedY = 10000.0f;

// Design points of the colour menus: five to a row, colours 1-5 on the upper row.
constexpr float kColorX[] = {185.0f, 285.0f, 385.0f, 485.0f, 585.0f};
constexpr float kUpperRowY = 640.0f;
constexpr float kLowerRowY = 400.0f;

// Design point of the close menu.
constexpr float kCloseX = 600.0f;
constexpr float kCloseY = 835.0f;

}  // namespace

// The priority is given per menu: the backdrop and the plate share one, while the colours and the
// close button use another.
BandAidGlobalView::OverlayMenu::OverlayMenu(int priority) {
    setTouchRules(TouchRules{priority, true, Activation::OnRelease});
}

BandAidGlobalView::OverlayMenu* BandAidGlobalView::OverlayMenu::add(kiln::MenuItem* item,
                                                                    kiln::Node* parent, float x,
                                                                    float y, int priority) {
    // A null item still gives a menu, just an empty one, so callers can pass on an image that
    // failed to load without a test.
    OverlayMenu* menu = qel::create<OverlayMenu>(
        [item](OverlayMenu& m) { return item ? m.init() && m.initWithItems({item}) : m.init(); },
        priority);
    if (!menu)
        return nullptr;
    menu->setPosition(x, y);
    if (parent)
        parent->addChild(menu);
    return menu;
}

bool BandAidGlobalView::init() {
    if (!Layer::init())
        return false;

    // bandAidCreate hands out tags by counting up from this value, so it has to be set before that
    // call.
    Bandaid_Color_Tag = kFirstColorTag;
    GoogleAnalytics::sendScreen("Tuvrina_BandAidGlobalView");
    setTouchEnabled(true);

    m_winSize = kiln::Director::getInstance()->getWinSize();
    m_scaleX = m_winSize.width / 768.0f;
    m_scaleY = m_winSize.height / 1024.0f;
    // The mean of both factors keeps the plate and the close button in proportion. A 1080 x 1920
    // window gives 1.406 and 1.875, so they are scaled by 1.641, while the backdrop is stretched
    // by each factor on its own axis.
    const float uniform = (m_scaleX + m_scaleY) / 2.0f;
    const float centreX = m_winSize.width / 2.0f;
    const float centreY = m_winSize.height / 2.0f;

    // An image that cannot be loaded has been logged by the texture cache; its item is then
    // missing and the view goes on without it.
    m_backgroundItem = QELButtonImage::imageAdd(kBackdropImage, kBackdropImage, this,
                                                &BandAidGlobalView::mainbgAction);
    if (m_backgroundItem) {
        m_backgroundItem->applyScaleX(m_scaleX);
        m_backgroundItem->applyScaleY(m_scaleY);
    }
    OverlayMenu::add(m_backgroundItem, this, centreX, centreY, OverlayMenu::kBackdropPriority);

    m_plateItem = QELButtonImage::imageAdd(kPlateImage, kPlateImage, this,
                                           &BandAidGlobalView::bandaidPlateAction);
    if (m_plateItem)
        m_plateItem->applyScale(uniform);
    OverlayMenu::add(m_plateItem, this, centreX, centreY, OverlayMenu::kBackdropPriority);

    bandAidCreate();

    m_closeItem = QELButtonImage::imageAdd(kCloseImage, kCloseImage, this,
                                           &BandAidGlobalView::bandAidCloseAction);
    if (m_closeItem) {
        m_closeItem->applyScale(uniform);
        // The button waits 0.5 s, then tilts to 10 and -10 degrees and back to 0, done after 1.1
        // s. RotateTo takes absolute angles, so the last step is what sets it upright; the nullptr
        // ends the argument list.
        m_closeItem->applyAction(QELSequence::applySequence(
            QELDelayTime::applyDelayTime(0.5f), kiln::RotateTo::create(0.2f, 10.0f),
            kiln::RotateTo::create(0.2f, -10.0f), kiln::RotateTo::create(0.2f, 0.0f), nullptr));
    }
    OverlayMenu::add(m_closeItem, this, kCloseX * m_scaleX, kCloseY * m_scaleY,
                     OverlayMenu::kItemPriority);

    // The colours grow in.
    for (QELButtonImage* item : m_colorItems) {
        if (!item)
            continue;
        item->stopAllActions();
        // bandAidCreate left the items at scale 0, so without this step the colours would stay
        // invisible.
        item->applyAction(QELScaleTo::applyScale(0.2f, m_scaleX, m_scaleY));
    }

    for (int i = 0; i < kColorCount; ++i) {
        if (OverlayMenu* menu = m_colorMenus[static_cast<std::size_t>(i)]) {
            // Indexes 0 to 4 fill the upper row and higher ones the lower. Index 7, for example,
            // takes column 7 % 5 = 2, which is design point (385, 400).
            const float y = i < 5 ? kUpperRowY : kLowerRowY;
            menu->applyPosition(kColorX[i % 5] * m_scaleX, y * m_scaleY);
        }
    }

    // The result when the view is closed without a choice.
    Bandaid_Color_Tag = kFirstColorTag;

    // Without a colour and without the close button the view could never be left, and the
    // scene below would wait for it for ever: end it at once with the default colour.
    bool canLeave = m_closeItem != nullptr;
    for (const QELButtonImage* item : m_colorItems)
        canLeave = canLeave || item != nullptr;
    if (!canLeave) {
        kiln::logError(
            "BandAidGlobalView: no colour and no close button could be loaded; "
            "closing with the default colour");
        // Called directly and not through the exit timer, so the flag is already raised when init
        // returns. init still returns true, and the caller gets a valid but hidden layer.
        HideLayer();
    }
    return true;
}

// Bandaid_Color_Tag serves as the counter here and ends at kFirstColorTag + kColorCount, which is
// no colour's tag; init sets it back to the default afterwards.
void BandAidGlobalView::bandAidCreate() {
    for (int n = 1; n <= kColorCount; ++n) {
        const char* file = QELString::stringWithFormat(kColorImageFormat, n)->fetchstring();
        QELButtonImage* item =
            QELButtonImage::imageAdd(file, file, this, &BandAidGlobalView::bandAidColorAction);
        if (item) {
            item->applyScaleX(0.0f);
            item->applyScaleY(0.0f);
            item->applyTag(Bandaid_Color_Tag);
        }
        // The tags follow the colour numbers whether or not an image is missing.
        Bandaid_Color_Tag += 1;
        const auto index = static_cast<std::size_t>(n - 1);
        m_colorItems[index] = item;
        // Stored under the same index as the item, since init places menu i by its index. Until
        // then the menu waits at the parking point.
        m_colorMenus[index] =
            OverlayMenu::add(item, this, kParkedX, kParkedY, OverlayMenu::kItemPriority);
    }
}

QELButtonImage* BandAidGlobalView::colorItem(int n) const {
    // Colours are numbered from 1, so colour 1 is at index 0. A number outside the range gives
    // null, as does a colour whose image is missing.
    if (n < 1 || n > kColorCount)
        return nullptr;
    return m_colorItems[static_cast<std::size_t>(n - 1)];
}

void BandAidGlobalView::bandAidColorAction(kiln::Ref* item) {
    // The choice is made once: a tap while the view is leaving would change the colour after
    // the exit was shown, and could hit a colour already shrunk out of sight.
    if (m_exiting)
        return;
    kiln::AudioEngine::getInstance()->playEffect(kClickSound);
    // The tag was put on the item by bandAidCreate. A sender that is not a node leaves the default
    // colour in place.
    if (auto* node = dynamic_cast<kiln::Node*>(item))
        Bandaid_Color_Tag = node->getTag();
    // m_exiting must not be set before this call: the close action tests it first and would return
    // without starting the exit.
    bandAidCloseAction();
}

void BandAidGlobalView::bandAidCloseAction(kiln::Ref*) {
    // Also keeps a second tap from restarting the animations and scheduling HideLayer twice.
    if (m_exiting)
        return;
    m_exiting = true;
    kiln::AudioEngine::getInstance()->playEffect(kClickSound);
    for (QELButtonImage* item : m_colorItems) {
        if (!item)
            continue;
        // Ends a grow-in that may still be running, which would otherwise compete with the
        // shrinking below over the item's scale.
        item->stopAllActions();
        item->applyAction(QELSequence::applySequence(
            kiln::RotateTo::create(0.2f, 25.0f), kiln::RotateTo::create(0.2f, -25.0f),
            kiln::RotateTo::create(0.2f, 0.0f), QELScaleTo::applyScale(0.2f, 0.0f, 0.0f), nullptr));
    }
    if (m_closeItem)
        m_closeItem->applyAction(QELScaleTo::applyScale(0.5f, 0.0f, 0.0f));
    if (m_plateItem) {
        // The plate waits 0.8 s, the time the colours need for three turns and the shrinking at
        // 0.2 s each, and then shrinks for 0.4 s. It is gone after 1.2 s, so a kExitSeconds below
        // that would cut the exit short.
        m_plateItem->applyAction(QELSequence::applyWithTwoActions(
            QELDelayTime::applyDelayTime(0.8f), QELScaleTo::applyScale(0.4f, 0.0f, 0.0f)));
    }
    QELTimer::QELScheduleOnce(this, &BandAidGlobalView::HideLayer, kExitSeconds);
}

void BandAidGlobalView::HideLayer(float) {
    // The layer is hidden here but not removed from its parent; the flag alone tells the scene
    // below that the choice is over.
    bandaidSelectionCheck = true;
    setVisible(false);
}

// The backdrop and the plate are menu items too, so a tap that lands on them ends in these empty
// actions and changes nothing.
void BandAidGlobalView::mainbgAction(kiln::Ref*) {}

void BandAidGlobalView::bandaidPlateAction(kiln::Ref*) {}

void BandAidGlobalView::touchesBegan(const kiln::TouchSet& touches, kiln::Event*) {
    // Goes on with the touches that m_touchHold returns for this phase, and takes the position
    // from the first of them.
    const kiln::TouchSet mine = m_touchHold.follow(kiln::TouchPhase::Began, touches);
    if (mine.empty() || !mine.front())
        return;
    m_touchPoint = kiln::Director::getInstance()->convertToGL(mine.front()->getLocationInView());
    QELMemoryManagement::releaseUnusedImageCatch();
}

void BandAidGlobalView::touchesMoved(const kiln::TouchSet& touches, kiln::Event*) {
    const kiln::TouchSet mine = m_touchHold.follow(kiln::TouchPhase::Moved, touches);
    if (mine.empty() || !mine.front())
        return;
    m_touchPoint = kiln::Director::getInstance()->convertToGL(mine.front()->getLocationInView());
}

void BandAidGlobalView::touchesEnded(const kiln::TouchSet& touches, kiln::Event*) {
    const kiln::TouchSet mine = m_touchHold.follow(kiln::TouchPhase::Ended, touches);
    if (mine.empty() || !mine.front())
        return;
    m_touchPoint = kiln::Director::getInstance()->convertToGL(mine.front()->getLocationInView());
}

void BandAidGlobalView::touchesCancelled(const kiln::TouchSet& touches, kiln::Event*) {
    // The phase is passed on so that the hold hears of the cancelled touch as well; m_touchPoint
    // keeps its last position.
    m_touchHold.follow(kiln::TouchPhase::Cancelled, touches);
}
