#pragma once

#include <set>
#include <string>

#include "HostBridge.h"

namespace tuvrina::web {

// The browser's bridge to the page, without any Java VM: the library is started and its
// natives are called directly (host::DirectBridge), and its calls toward the Java side are
// answered here as the page offers them: the saved picture goes to the page's share sheet (or
// a download), a dialog to the log; ads, promotion and analytics are absent, said once each.
// Every call is told to the observer (the trace's bridge events), `found` for the methods the
// app's Java part has.
class WebBridge final : public host::DirectBridge {
public:
    // `dataFolder`: the app's files folder, where the pictures to share are.
    explicit WebBridge(std::string dataFolder);
    ~WebBridge() override;
    WebBridge(const WebBridge&) = delete;
    WebBridge& operator=(const WebBridge&) = delete;

    void setCallObserver(CallObserver observer) override { m_observer = std::move(observer); }

    // True once after the page shared a picture (past the grown-ups' gate; the app then calls
    // the library's share callback).
    bool takeShareDone();
    // The page has shared the picture.
    void shareDone() { m_shareDone = true; }

private:
    struct Call;
    bool answer(const Call& call);
    void absent(const char* service);

    std::string m_dataFolder;
    CallObserver m_observer;
    std::set<std::string> m_absentLogged;
    bool m_shareDone = false;
};

}  // namespace tuvrina::web
