// The agent's log window offscreen: its texts, the memos following the agent, "Clear", "Hide",
// "Trace mode", "Save log", and closing it ending the agent.
#include "supporttool/ui/velhelp_page.h"
#include "supporttool/velhelp_agent.h"
#include "tests/support/test_db.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>

using namespace vd;
using namespace vd::support;
using namespace vd::test;

namespace {
class VelhelpPageTest : public DataTest {};
}  // namespace

TEST_P(VelhelpPageTest, ShowsTheAgentsLogAndItsButtonsWork) {
    VelhelpAgent::Config c;
    c.computerNumber = 1;
    c.registrationId = 12;
    VelhelpAgent agent(data_.get(), c);
    TfrmVelhelpPage page(agent);
    EXPECT_FALSE(page.isVisible());  // hidden at start
    page.show();
    EXPECT_EQ(page.windowTitle(), "V+ Support ver 1.21");
    EXPECT_EQ(page.lbInternet->text(), "PC connected to Internet");
    EXPECT_EQ(page.cbTrace->text(), "Trace mode");

    agent.log("01-01-2027 10:00:00 Registering user at support .User:Eva");
    agent.log(R"({"password":"secret-one","user":"eva"})");
    EXPECT_TRUE(page.memoLog->toPlainText().startsWith("01-01-2027 10:00:00 Registering user"));
    EXPECT_FALSE(page.memoLog->toPlainText().contains("secret-one"));
    EXPECT_EQ(page.memoLog->document()->blockCount(), 2);

    // Trace mode copies each status into the log.
    agent.showStatus("About to send");
    EXPECT_EQ(page.statusBar->currentMessage(), "About to send");
    EXPECT_EQ(page.memoLog->document()->blockCount(), 2);
    page.cbTrace->click();
    agent.showStatus("support.example Post Succeeded");
    EXPECT_TRUE(page.memoLog->toPlainText().endsWith("support.example Post Succeeded"));

    QTemporaryDir dir;
    const QString file = dir.filePath("log.txt");
    page.chooseLogFile = [&] { return file; };
    page.btSaveLog->click();
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), agent.logText());

    page.btClear->click();
    EXPECT_TRUE(page.memoLog->toPlainText().isEmpty());
    EXPECT_TRUE(page.memoRequest->toPlainText().isEmpty());
    page.btHide->click();
    EXPECT_FALSE(page.isVisible());

    QSignalSpy closed(&page, &TfrmVelhelpPage::closed);
    page.show();
    page.close();
    EXPECT_EQ(closed.count(), 1);
    page.grab().save("/tmp/velhelp_page.png");
}

TEST_P(VelhelpPageTest, TheButtonsAreReachedByKeyboardInOrder) {
    VelhelpAgent agent(data_.get(), {});
    TfrmVelhelpPage page(agent);
    QWidget* w = page.memoLog;
    const QList<QWidget*> expected = {page.cbTrace, page.btClear, page.btHide, page.btSaveLog};
    for (QWidget* next : expected) {
        w = w->nextInFocusChain();
        while (w && !(w->focusPolicy() & Qt::TabFocus)) w = w->nextInFocusChain();
        EXPECT_EQ(w, next);
    }
}

VELDESK_INSTANTIATE_ENGINES(VelhelpPageTest);
