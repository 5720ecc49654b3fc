// A mailing from the main window to the club's mail server, as staff make it: the mailing screen
// from its menu entry, a new group, every member selected into it, a document with a body, the
// letters printed by household into one PDF, the e-mails queued, and the sender's run delivering
// them to a loopback SMTP server, where each arrives once with its own To line.
#include "agenda/mail_groups.h"
#include "agenda/mail_sender.h"
#include "agenda/ui/mail_letters_ui.h"
#include "agenda/ui/mail_search_form.h"
#include "agenda/ui/mailing_form.h"
#include "billing/document_print.h"
#include "core/db/hook_registry.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/main_window.h"
#include "platform/smtp_client.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/smtp_sink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>

using namespace vd;
using namespace vd::test;

namespace {

class MailingRunTest : public DeskWindowTest {};

TEST_F(MailingRunTest, AGroupIsSelectedPrintedByHouseholdAndEmailedToTheServer) {
    SmtpSink sink(QStringLiteral(VELDESK_SOURCE_DIR "/tests/support/smtp_sink.py"), QStringLiteral("mailer"), QStringLiteral("pw"));
    if (sink.port() == 0) GTEST_SKIP() << "the loopback SMTP server (python3-aiosmtpd) did not start";
    logIn(1, 4, true);
    // Two of one household (the older first in the family order), one on his own, two with an
    // e-mail address: the letters go to the first three, the e-mails to the other two.
    const QString m = "INSERT INTO Members (Number, Name, Lastname, Address, ZipCode, City, BirthDate, EMail) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
    execSql(d(), m, {1, "Ann", "Wouters", "Kerkstraat 1", "9000", "Gent", QDate(1960, 1, 1), ""});
    execSql(d(), m, {2, "Bert", "Wouters", "Kerkstraat 1", "9000", "Gent", QDate(1990, 1, 1), ""});
    execSql(d(), m, {3, "Carla", "Peeters", "Markt 5", "8000", "Brugge", QDate(1975, 5, 5), ""});
    execSql(d(), m, {4, "Dirk", "Jacobs", "Veld 2", "3000", "Leuven", QDate(1980, 2, 2), "dirk@members.example"});
    execSql(d(), m, {5, "Els", "Maes", "Plein 3", "2000", "Antwerpen", QDate(1985, 3, 3), "els@members.example"});

    std::vector<int> boxes;
    recordBoxes(boxes, [](const MessageBoxPlan&) { return mrYes; });
    startProgram();
    TfrmMain* main = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* mw = qobject_cast<TfrmMain*>(w)) main = mw;
    ASSERT_TRUE(main);
    // The letters go into one PDF instead of the workstation's printer.
    QTemporaryDir out;
    PdfDocumentOutput pdf(out.path());
    data_->hooks().get<MailingRunHooks>().printLetters = [&](QWidget* owner, const MailRun& run) {
        OpenMailLetterRun(*data_, owner, run, &pdf);
    };

    bool worked = false;
    whenShown<TfrmMailing>([&](TfrmMailing& f) {
        worked = true;
        whenShown<TfrmEdmailgroup>([](TfrmEdmailgroup& e) {
            e.dbeName->setText("Spring news");
            e.bbSave->click();
        });
        f.sbNewGroup->click();
        ASSERT_GT(f.currentGroup(), 0);

        // Members list, its add button, the selection without a criterion: every member.
        int selected = -1;
        whenShown<TfrmMailMembers>([&](TfrmMailMembers& list) {
            whenShown<TfrmMailSearch>([&](TfrmMailSearch& s) {
                s.btSearch->click();
                selected = s.grid->rowCount();
                s.btSave->click();
                s.btClose->click();
            });
            list.bbAdd->click();
            EXPECT_EQ(list.dbgMembers->rowCount(), 5);
            list.bbClose->click();
        });
        f.sbMembers->click();
        EXPECT_EQ(selected, 5);

        whenShown<TfrmEdmailDoc>([](TfrmEdmailDoc& e) {
            e.dbeSubject->setText("Spring at the club");
            e.dbmBody->setPlainText("@[MemberFullName]@, @[MemberAddress]@: the spring timetable is out.");
            e.cbPrintBody->setChecked(true);
            e.bbSave->click();
        });
        f.sbNewDoc->click();
        ASSERT_GT(f.currentDocument(), 0);

        f.cbSortBy->setCurrentIndex(int(MailSort::Family));
        f.bbPrint->click();
        f.bbEmail->click();
        f.bbClose->click();
    });
    main->runCommand("msMailing");
    ASSERT_TRUE(worked);
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), kMsgMailRunDone), 2) << "a count after each run";

    // One PDF for the run, one letter per household: Ann's (the household's oldest) and Carla's.
    ASSERT_EQ(pdf.files().size(), 1);
    const QString text = PdfText(pdf.files().front());
    EXPECT_EQ(text.count(QLatin1Char('\f')), 2) << "a page per letter";
    EXPECT_TRUE(text.contains("Ann Wouters, Kerkstraat 1")) << text.toStdString();
    EXPECT_TRUE(text.contains("Carla Peeters, Markt 5")) << text.toStdString();
    EXPECT_FALSE(text.contains("Bert")) << text.toStdString();
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM mailmembdoc").toInt(), 5);  // Bert recorded with his household

    // The queue holds the two e-mails; the sender's run takes them to the server.
    ASSERT_EQ(scalar(d(), "SELECT COUNT(*) FROM mailqueue").toInt(), 2);
    WorkstationSettings& s = ws();
    s.retPath = QStringLiteral("info@club.example");
    s.mailnums = 20;
    CurlSmtpClient client({sink.url(), QStringLiteral("mailer"), QStringLiteral("pw")});
    const MailSenderReport report = RunMailSender(*data_, client, WorkstationMailSenderSettings(*data_, 1), d());
    EXPECT_TRUE(report.problems.empty());
    const std::vector<QJsonObject> got = sink.read();
    ASSERT_EQ(got.size(), 2u);
    QStringList to, ids, bodies;
    for (const QJsonObject& message : got) {
        to << message.value("to").toString();
        bodies << message.value("body").toString();
        ids << message.value("message_id").toString();
        EXPECT_EQ(message.value("to_count").toInt(), 1);
        EXPECT_EQ(message.value("subject").toString(), "Spring at the club");
    }
    to.sort();
    EXPECT_TRUE(to[0].contains("dirk@members.example")) << to.join(", ").toStdString();
    EXPECT_TRUE(to[1].contains("els@members.example")) << to.join(", ").toStdString();
    EXPECT_NE(ids[0], ids[1]);
    // Each body merged for its own member.
    EXPECT_TRUE(bodies.join("|").contains("Dirk Jacobs, Veld 2")) << bodies.join("|").toStdString();
    EXPECT_TRUE(bodies.join("|").contains("Els Maes, Plein 3")) << bodies.join("|").toStdString();
    // Sent, and the document is marked e-mailed (by the sender) as well as printed.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM mailqueue WHERE SendState = 2").toInt(), 2);
    EXPECT_EQ(scalar(d(), "SELECT Status FROM maildocs").toInt(), kMailDocEmailed | kMailDocPrinted);
}

}  // namespace
