// The request log window under the offscreen platform: every row by method until one is
// chosen, the chooser narrowing them, a long request cut in the grid and whole nowhere else, the
// reply of the selected row whole in the memo, the captions by number, and the keyboard.
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "online/ui/internet_logs_form.h"
#include "tests/support/desk_window_fixture.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace vd;
using namespace vd::test;

namespace {

class InternetLogsFormTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        recordBoxes(boxes_);
        longRequest_ = QStringLiteral("{\"method\":\"req_clientinfo\",\"note\":\"") + QString(300, QLatin1Char('x')) + QStringLiteral("\"}");
        longReply_ = QStringLiteral("{\"result\" :{\"json_code\" :\"1\",\"name\" :\"") + QString(500, QLatin1Char('y')) + QStringLiteral("\"}}");
        // Stored out of method order, so that the order shown is the window's.
        add("2024-03-09 10:00:00", "req_clientinfo", longRequest_, longReply_);
        add("2024-03-09 10:01:00", "login", "{\"method\":\"login\",\"username\":\"jan\",\"password\":\"******\"}",
            "{\"result\" :{\"json_code\" :\"0\",\"client_id\" :\"42\",\"token\" :\"******\"},\"error\" : \"0\",\"id\" : \"7\"}");
        add("2024-03-09 10:02:00", "req_clientinfo", "{\"method\":\"req_clientinfo\"}", "second reply");
        add("2024-03-09 10:03:00", "login", "{\"method\":\"login\"}", "fourth reply");
    }
    void add(const char* when, const char* method, const QString& request, const QString& response) {
        execSql(d(), "INSERT INTO InternetLog (Date, Path, method, request, response) VALUES (?, ?, ?, ?, ?)",
                {QDateTime::fromString(QLatin1String(when), QStringLiteral("yyyy-MM-dd HH:mm:ss")), "/reserv", method, request,
                 response});
    }
    static QStringList column(const QTableWidget* grid, int c) {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r) out << grid->item(r, c)->text();
        return out;
    }
    std::vector<int> boxes_;
    QString longRequest_, longReply_;
};

}  // namespace

TEST_F(InternetLogsFormTest, ShowsEveryRowByMethodUntilOneIsChosenAndCutsOnlyTheGridsRequest) {
    TfrmInternetLogs form(*data_);
    EXPECT_EQ(form.windowTitle(), "Internet logs");
    EXPECT_EQ(form.bbClose->text(), GetCaption(92));
    EXPECT_EQ(form.lbCommand->text(), GetCaption(2137));
    QStringList titles;
    for (int c = 0; c < form.DBGridLog->columnCount(); ++c) titles << form.DBGridLog->horizontalHeaderItem(c)->text();
    EXPECT_EQ(titles, (QStringList{GetCaption(172), "Path", GetCaption(2137), GetCaption(2136)}));
    EXPECT_EQ(GetCaption(2136), "Request");
    EXPECT_EQ(GetCaption(2137), "Method");

    // Nothing chosen: all four, by method and then in the order they came.
    EXPECT_EQ(column(form.DBGridLog, 2), (QStringList{"login", "login", "req_clientinfo", "req_clientinfo"}));
    EXPECT_EQ(column(form.DBGridLog, 0).at(0), "09-03-2024 10:01:00");
    EXPECT_EQ(column(form.DBGridLog, 1).at(0), "/reserv");
    QStringList methods;
    for (int i = 0; i < form.dbcbmeth->count(); ++i) methods << form.dbcbmeth->itemText(i);
    EXPECT_EQ(methods, (QStringList{"", "login", "req_clientinfo"}));
    // The first row's reply, as stored: a masked password stays masked.
    EXPECT_EQ(form.DBGridLog->currentRow(), 0);
    EXPECT_TRUE(form.DBGridLog->item(0, 3)->text().contains("\"password\":\"******\""));
    EXPECT_TRUE(form.mResponse->toPlainText().contains("\"token\" :\"******\""));

    // One method chosen: its rows alone; the long request is cut at 255 in the grid and its
    // reply shown whole.
    form.dbcbmeth->setCurrentIndex(form.dbcbmeth->findText("req_clientinfo"));
    emit form.dbcbmeth->activated(form.dbcbmeth->currentIndex());
    ASSERT_EQ(form.DBGridLog->rowCount(), 2);
    EXPECT_EQ(column(form.DBGridLog, 3), (QStringList{longRequest_.left(255), "{\"method\":\"req_clientinfo\"}"}));
    EXPECT_EQ(form.mResponse->toPlainText(), longReply_);
    form.DBGridLog->selectRow(1);
    EXPECT_EQ(form.mResponse->toPlainText(), "second reply");
    EXPECT_TRUE(form.mResponse->isReadOnly());

    // Back to nothing chosen: all four again.
    form.dbcbmeth->setCurrentIndex(0);
    emit form.dbcbmeth->activated(0);
    EXPECT_EQ(form.DBGridLog->rowCount(), 4);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(InternetLogsFormTest, AnEmptyLogShowsNoRowsAndNoReply) {
    execSql(d(), "DELETE FROM InternetLog");
    TfrmInternetLogs form(*data_);
    EXPECT_EQ(form.DBGridLog->rowCount(), 0);
    EXPECT_EQ(form.dbcbmeth->count(), 1);
    EXPECT_TRUE(form.mResponse->toPlainText().isEmpty());
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(InternetLogsFormTest, TabGoesChooserGridReplyCloseAndEscapeCloses) {
    TfrmInternetLogs form(*data_);
    form.show();
    QApplication::setActiveWindow(&form);
    form.dbcbmeth->setFocus();
    QStringList order;
    for (int i = 0; i < 4; ++i) {
        order << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(order, (QStringList{"dbcbmeth", "DBGridLog", "mResponse", "bbClose"}));
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
}
