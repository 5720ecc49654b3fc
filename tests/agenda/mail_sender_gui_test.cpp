// The main window's mail timer: after a normal login, on the workstation that sends the club's
// mail, the queue goes to the server off the window's thread, and staff are told what the server
// refused; on any other workstation nothing is sent.
#include "agenda/mail_queue.h"
#include "app/desk_program.h"
#include "core/db/sql.h"
#include "core/frame/app_context.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/main_window.h"
#include "core/users/login.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/smtp_sink.h"
#include "tests/support/wait_for.h"

#include <QTest>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

class MailTimerTest : public DeskWindowTest {};

TEST_F(MailTimerTest, TheMailWorkstationSendsTheQueueAndShowsARefusal) {
    SmtpSink sink(QStringLiteral(VELDESK_SOURCE_DIR "/tests/support/smtp_sink.py"), QStringLiteral("mailer"), QStringLiteral("pw"));
    if (sink.port() == 0) GTEST_SKIP() << "the loopback SMTP server (python3-aiosmtpd) did not start";
    logIn(1, 4, true);
    for (const char* to : {"anna@members.example", "perm@members.example"}) {
        QueuedMail m;
        m.email = QString::fromLatin1(to);
        m.subject = QStringLiteral("News");
        m.body = QStringLiteral("Hello");
        EnqueueMail(*data_, m);
    }
    std::vector<MessageBoxPlan> boxes;
    recordBoxes(boxes);
    TfrmMain& main = startMainWindow(0);
    // The program read the workstation's ini file at start; this workstation's mail settings:
    WorkstationSettings& s = ws();
    s.InternetCompMail = false;
    s.SMTP = sink.url();
    s.mailUser = QStringLiteral("mailer");
    s.mailPassw = QStringLiteral("pw");
    s.retPath = QStringLiteral("info@club.example");
    s.mailnums = 10;
    s.mailper = 10;
    program_->context().login.run(LoginMoment::NormalLogin);
    auto* timer = main.findChild<QTimer*>(QStringLiteral("TimermailTimer"));
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(timer->isActive());
    timer->setInterval(20);
    QTest::qWait(300);
    EXPECT_TRUE(sink.raw().empty());  // not the mail workstation

    s.InternetCompMail = true;
    const auto refused = [&boxes] {
        for (const MessageBoxPlan& b : boxes)
            if (b.number == 6190) return true;
        return false;
    };
    ASSERT_TRUE(waitFor([&] { return sink.raw().size() == 1 && refused(); }, 20000));
    for (const MessageBoxPlan& b : boxes) {
        if (b.number == 6190) EXPECT_TRUE(b.text.contains(QStringLiteral("550"))) << b.text.toStdString();
    }
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM mailqueue WHERE SendState = 2").toInt(), 1);
    // From: the club's name and the return address.
    const QString club = scalar(d(), "SELECT Name FROM Registration WHERE ID = ?", {data_->registrationRowId()}).toString().trimmed();
    const std::vector<QJsonObject> got = sink.read();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].value("from").toString().endsWith(QStringLiteral("<info@club.example>")) || club.isEmpty())
        << got[0].value("from").toString().toStdString();
    EXPECT_TRUE(got[0].value("from").toString().contains(club)) << club.toStdString();
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM mailqueue WHERE SendState = 3").toInt(), 1);
    // The next run waits mailper minutes; nothing is sent twice meanwhile.
    QTest::qWait(300);
    EXPECT_EQ(sink.raw().size(), 1u);
}

}  // namespace
