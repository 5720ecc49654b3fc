#include "desk/ui/desk_commands_module.h"

#include "core/db/error_log.h"
#include "core/db/sql.h"
#include "core/frame/frame_commands.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/login.h"
#include "desk/desk_log.h"
#include "desk/ui/visit_overview_form.h"
#include "platform/url_opener.h"

#include <QRegularExpression>
#include <QTimer>
#include <memory>

namespace vd {

QUrl OnlineLinkAddress(const QString& setting) {
    // A stored value without a scheme ("www.club.nl/manual", "club.nl:8080") is a web address;
    // one with any other scheme than http or https is refused below.
    static const QRegularExpression schemeStart(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?!\\d)"));
    QString text = setting.trimmed();
    if (!text.isEmpty() && !schemeStart.match(text).hasMatch()) text.prepend(QStringLiteral("http://"));
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return QUrl();
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return QUrl();
    return url;
}

namespace {

constexpr int kMsgNoWebAddress = 6380;

void openLink(const QString& setting, const char* what) {
    if (setting.trimmed().isEmpty()) return;
    const QUrl url = OnlineLinkAddress(setting);
    // Only a web address is opened: the setting is never handed to a shell or started as a program.
    if (url.isEmpty()) {
        qCWarning(lcDesk) << what << "is not an http or https address; nothing opened";
        MessageBoxPlan plan = planErrorMessage(kMsgNoWebAddress);
        plan.text = plan.text.arg(setting.trimmed());
        ShowMessagePlan(plan);
        return;
    }
    OpenWebAddress(url);
}

}  // namespace

void DeskCommandsFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    TData& data = context.data;
    MemberContext& member = context.member;
    TfrmMain* owner = &frame;
    context.commands.setHandler(QStringLiteral("btnVisit"), [&data, &member, owner] {
        if (member.current() <= 0) return;
        TfrmOverVisits overview(data, member.current(), owner);
        overview.exec();
    });
    context.commands.setHandler(QStringLiteral("msOnlinemailing"), [] { openLink(ws().OnlineMailing, "OnlineMailing"); });
    context.commands.setHandler(QStringLiteral("Onlinemanual1"), [] { openLink(ws().OnlineManual, "OnlineManual"); });

    // The guest tables of the day stay with the restaurant's tables; the lockers are released
    // once a day by their own rules, so every tick may ask.
    if (!releaseLockers_) return;
    const std::function<void(TData&)> release = releaseLockers_;
    auto busy = std::make_shared<bool>(false);
    // Nothing a release throws leaves the slot, and the next tick runs again.
    const auto tick = [&data, release, busy] {
        if (*busy) return;
        *busy = true;
        try {
            release(data);
        } catch (const DbError& e) {
            logError(e, lcDesk(), QStringLiteral("the lockers of the day were not released"));
        } catch (const std::exception& e) {
            qCWarning(lcDesk) << "the lockers of the day were not released:" << e.what();
        } catch (...) {
            qCWarning(lcDesk) << "the lockers of the day were not released";
        }
        *busy = false;
    };
    auto* timer = new QTimer(&frame);
    timer->setObjectName(QStringLiteral("TimerGuestTables"));
    timer->setInterval(60 * 1000);
    QObject::connect(timer, &QTimer::timeout, &frame, tick);
    context.login.add(LoginMoment::NormalLogin, [timer, tick] {
        if (timer->isActive()) return;
        tick();
        timer->start();
    });
}

}  // namespace vd
