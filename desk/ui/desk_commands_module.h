#pragma once
// The main window's commands of the desk that open no page of their own: the visits overview of
// the current member (btnVisit), the online mailing and online manual links (web addresses of
// the settings, http or https only), and the day's timer of the guest tables and lockers
// (TimerGuestTables: once at the login, then every minute).
#include "core/frame/frame_module.h"

#include <QUrl>
#include <functional>

namespace vd {

class TData;

// The address a link setting holds, when it is a web address the program may open: http or
// https with a host; a value without a scheme is taken as http. Anything else (another scheme, a
// program, a file, a command) gives an empty address.
QUrl OnlineLinkAddress(const QString& setting);

class DeskCommandsFrameModule : public FrameModule {
public:
    // `releaseLockers`: the day's release of this point of sale's lockers; empty: none.
    explicit DeskCommandsFrameModule(std::function<void(TData&)> releaseLockers = {}) : releaseLockers_(std::move(releaseLockers)) {}
    void installWindow(TfrmMain& frame, AppContext& context) override;

private:
    std::function<void(TData&)> releaseLockers_;
};

}  // namespace vd
