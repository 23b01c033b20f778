#include "WebBridge.h"

#include <emscripten.h>

#include <string_view>
#include <vector>

#include "GoogleAnalytics.h"
#include "Json.h"
#include "base/Log.h"
#include "demoClass.h"
#include "platform/EngineJavaClasses.h"
#include "platform/JniHelper.h"
#include "storage/FileUtils.h"

// The page's side, in library_tuvrina.js: it asks a grown-up first (its gate), and calls
// back when the picture was shared, or when the gate was closed and nothing was.
extern "C" {
void tuvrina_share_file(const char* path, const char* name);
}

namespace tuvrina::web {

namespace {
WebBridge* g_bridge = nullptr;
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void tuvrina_share_done() {
    if (g_bridge)
        g_bridge->shareDone();
}

extern "C" EMSCRIPTEN_KEEPALIVE void tuvrina_gate_closed() {
    kiln::logInfo("Web: the grown-ups' gate was closed; nothing is shared");
}

struct WebBridge::Call {
    std::string_view className;
    std::string_view method;
    std::string_view signature;
    const std::vector<std::string>& args;

    bool is(const char* aClass, const char* aMethod, const char* aSignature) const {
        return className == aClass && method == aMethod && signature == aSignature;
    }
};

WebBridge::WebBridge(std::string dataFolder) : m_dataFolder(std::move(dataFolder)) {
    g_bridge = this;
    kiln::JniHelper::setTextCallHandler([this](const kiln::JniHelper::TextCall& call) {
        const bool found = answer(Call{call.className, call.methodName, call.signature, call.args});
        if (m_observer) {
            std::vector<std::string> json;
            json.reserve(call.args.size());
            for (const std::string& arg : call.args)
                json.push_back(player::jsonString(arg));
            m_observer(std::string(call.className), std::string(call.methodName), json, found);
        }
        return found;
    });
}

WebBridge::~WebBridge() {
    kiln::JniHelper::setTextCallHandler(nullptr);
    if (g_bridge == this)
        g_bridge = nullptr;
}

bool WebBridge::takeShareDone() {
    const bool done = m_shareDone;
    m_shareDone = false;
    return done;
}

void WebBridge::absent(const char* service) {
    if (m_absentLogged.insert(service).second)
        kiln::logInfo("Web: %s is not available in the browser", service);
}

bool WebBridge::answer(const Call& call) {
    constexpr const char* kString = "(Ljava/lang/String;)V";
    for (const char* method : {"showMore", "hideMore", "mainScreenTrue", "mainScreenFalse"}) {
        if (call.is(demoClass::kActivityClass, method, demoClass::kReturnsActivity)) {
            absent("promotion");
            return true;
        }
    }
    if (call.is(demoClass::kActivityClass, "getInstance", demoClass::kReturnsActivity))
        return true;
    if (call.is(kiln::kJavaActivityClass, "showInterstitialAd", "()V")) {
        absent("ads");
        return true;
    }
    if (call.is(GoogleAnalytics::kBridgeClass, "setTrackerWithTrackingId", kString) ||
        call.is(GoogleAnalytics::kBridgeClass, "sendScreen", kString)) {
        absent("analytics");
        return true;
    }
    if (call.is(demoClass::kAndroidJNIClass, "SaveImageAndroidJNI", kString)) {
        const std::string name = call.args.empty() ? std::string() : call.args[0];
        const std::string path = m_dataFolder + "/" + name;
        // The share callback comes when the page has shared the picture, not before (and
        // never when there is nothing to share or the gate is not passed).
        if (kiln::FileUtils::getInstance()->isFileExist(path))
            tuvrina_share_file(path.c_str(), name.c_str());
        else
            kiln::logWarn("Web: nothing to share: %s is missing", name.c_str());
        return true;
    }
    if (call.is(kiln::kJavaHelperClass, "showDialog", "(Ljava/lang/String;Ljava/lang/String;)V") &&
        call.args.size() == 2) {
        // The app shows a dialog; here it goes to the log, where a player can read it.
        kiln::logMessage(kiln::LogLevel::Info, "java", "Dialog: %s: %s", call.args[0].c_str(),
                         call.args[1].c_str());
        return true;
    }
    return false;
}

}  // namespace tuvrina::web
