// The UI's error boundary and the application's last catch: errors are logged to their
// category with the statement, the user sees a message by number (never the driver's text or
// the SQL), and an exception that escapes a slot leaves the program running.
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/application.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "core/ui/ui_log.h"
#include "members/members_log.h"

#include <QMutex>
#include <QTest>
#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"
#include "tests/support/test_db.h"

using namespace vd;

namespace {

struct LogLine {
    QString category;
    QtMsgType type;
    QString text;
};

// Collects what is logged while it lives; everything else goes on to the previous handler.
class LogCapture {
public:
    LogCapture() {
        current_ = this;
        previous_ = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() {
        qInstallMessageHandler(previous_);
        current_ = nullptr;
    }
    std::vector<LogLine> lines(const char* category) const {
        QMutexLocker lock(&mutex_);
        std::vector<LogLine> out;
        for (const LogLine& l : lines_)
            if (l.category == QLatin1String(category)) out.push_back(l);
        return out;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        LogCapture* self = current_;
        if (!self) return;
        QMutexLocker lock(&self->mutex_);
        self->lines_.push_back({QString::fromLatin1(context.category ? context.category : ""), type, text});
    }
    static inline LogCapture* current_ = nullptr;
    QtMessageHandler previous_ = nullptr;
    mutable QMutex mutex_;
    std::vector<LogLine> lines_;
};

class ErrorBoundaryTest : public ::testing::Test {
protected:
    // A data module with the shipped texts, so that the boxes carry the real messages.
    void SetUp() override {
        db_ = std::make_unique<test::TestDatabase>(Engine::SQLite);
        data_ = db_->openData();
        TData::setInstance(data_.get());
        invalidateTexts();
        setMessageBoxPresenter([this](const MessageBoxPlan& plan) {
            boxes_.push_back(plan);
            return mrOk;
        });
    }
    void TearDown() override {
        setMessageBoxPresenter({});
        TData::setInstance(nullptr);
        invalidateTexts();
        data_.reset();
        db_.reset();
    }
    std::unique_ptr<test::TestDatabase> db_;
    std::unique_ptr<TData> data_;
    std::vector<MessageBoxPlan> boxes_;
};

const QString kSql = QStringLiteral("UPDATE Members SET Name = ? WHERE Number = ?");

}  // namespace

TEST_F(ErrorBoundaryTest, ReportsByNumberAndLogsTheStatementToTheCategory) {
    const struct {
        std::function<void()> fail;
        int asked;
        int shown;
        const char* logged;  // a part of the log line
    } cases[] = {
        {[] { throw DbError(QStringLiteral("duplicate key"), kSql, false, QStringLiteral("23505")); }, kMsgSaveFailed,
         kMsgSaveFailed, "[SQL: UPDATE Members SET Name = ? WHERE Number = ?]"},
        {[] { throw DbError(QStringLiteral("server closed the connection"), kSql, true); }, kMsgSaveFailed,
         kMsgConnectionLost, "[connection lost]"},
        {[] { throw DbError(QStringLiteral("a part of the change failed")); }, kMsgReadFailed, kMsgReadFailed,
         "a part of the change failed"},
        {[] { throw std::runtime_error("no printer"); }, kMsgActionFailed, kMsgActionFailed, "no printer"},
        {[] { throw 42; }, kMsgActionFailed, kMsgActionFailed, "unknown type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        LogCapture log;
        boxes_.clear();
        EXPECT_FALSE(guarded(c.fail, c.asked, lcMembers()));
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].number, c.shown);
        EXPECT_EQ(boxes_[0].kind, MessageBoxKind::Error);
        EXPECT_EQ(boxes_[0].text, GetMessageText(c.shown));
        EXPECT_FALSE(boxes_[0].text.contains(QStringLiteral("UPDATE")));
        EXPECT_FALSE(boxes_[0].text.contains(QStringLiteral("duplicate key")));
        const std::vector<LogLine> lines = log.lines("veldesk.members");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].type, QtWarningMsg);
        EXPECT_TRUE(lines[0].text.contains(QString::fromLatin1(c.logged))) << lines[0].text.toStdString();
        EXPECT_TRUE(lines[0].text.contains(QStringLiteral("message %1").arg(c.shown))) << lines[0].text.toStdString();
    }

    bool ran = false;
    EXPECT_TRUE(guarded([&] { ran = true; }, kMsgSaveFailed, lcMembers()));
    EXPECT_TRUE(ran);
    EXPECT_EQ(boxes_.size(), 1u);  // no box for an action that worked
}

TEST_F(ErrorBoundaryTest, AnExceptionEscapingASlotIsLoggedAndTheProgramGoesOn) {
    ASSERT_NE(qobject_cast<VeldeskApplication*>(qApp), nullptr);
    LogCapture log;
    QObject receiver;
    receiver.setObjectName(QStringLiteral("tReceiver"));
    int after = 0;
    // Delivered by the event loop, as a click or a timer would be.
    QMetaObject::invokeMethod(&receiver, [] { throw std::runtime_error("the slot failed"); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(&receiver, [] { throw DbError(QStringLiteral("gone"), kSql, true); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(&receiver, [&] { ++after; }, Qt::QueuedConnection);
    QTRY_COMPARE(after, 1);
    QTRY_VERIFY(!boxes_.empty());

    const std::vector<LogLine> lines = log.lines("veldesk.core.ui");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].type, QtCriticalMsg);
    for (const char* part : {"the slot failed", "MetaCall", "QObject 'tReceiver'"})
        EXPECT_TRUE(lines[0].text.contains(QString::fromLatin1(part))) << part << ": " << lines[0].text.toStdString();
    EXPECT_TRUE(lines[1].text.contains(kSql)) << lines[1].text.toStdString();

    // One box for the burst, by number: the first failure's.
    QTest::qWait(20);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].number, kMsgActionFailed);

    // The loop still delivers, and a later failure is told again.
    QMetaObject::invokeMethod(&receiver, [] { throw DbError(QStringLiteral("gone"), kSql, true); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(&receiver, [&] { ++after; }, Qt::QueuedConnection);
    QTRY_COMPARE(after, 2);
    QTRY_COMPARE(boxes_.size(), size_t(2));
    EXPECT_EQ(boxes_[1].number, kMsgConnectionLost);
    EXPECT_TRUE(boxes_[1].text.startsWith(QStringLiteral("The connection to the database server was lost")));
}
