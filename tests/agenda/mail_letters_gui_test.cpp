// The letter run of a mail group (one letter per household, all in one PDF, what it records and
// ticks) and the address labels (geometry, bands, households, lines), read back from the PDF.
#include "agenda/mail_labels.h"
#include "agenda/mail_letters.h"
#include "agenda/ui/mail_letters_ui.h"

#include "billing/document_print.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/ui/message_boxes.h"
#include "tests/support/pdf_tools.h"
#include "tests/settings/desks_overlap.h"
#include "tests/support/test_db.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vd;
using namespace vd::test;

namespace {

struct Person {
    const char* name;
    const char* zip;
    const char* address;
};

class MailLettersTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(out_.isValid());
        group_ = insertRow(*data_, "mailgroups", {{"Name", "Spring"}}).toInt();
        QDir(data_->AppDir).mkpath("MailDocs");
    }
    // Members in this order (by last name A, B, C ...), each in the group.
    void members(std::initializer_list<Person> people) {
        int n = 0;
        for (const Person& p : people) {
            ++n;
            execSql(d(), "INSERT INTO Members (Number, Name, Lastname, ZipCode, Address, City, BirthDate) VALUES (?, ?, ?, ?, ?, ?, ?)",
                    {100 + n, QString::fromUtf8(p.name), QString(QChar(u'A' + n)), QString::fromUtf8(p.zip), QString::fromUtf8(p.address),
                     *p.zip ? QVariant("Town") : QVariant(""), QDate(1960 + n, 1, 1)});
            insertRow(*data_, "mailgrmembers", {{"Group", group_}, {"ClientID", 100 + n}, {"Status", 0}});
        }
    }
    int document(bool printBody, bool printAttachment, const QString& attachment = {}) {
        return insertRow(*data_, "maildocs", {{"Group", group_}, {"Body", "{\\rtf1 Dear @[MemberFirstName]@\\par}"}, {"printBody", printBody},
                                              {"printAttachment", printAttachment}, {"attachment", attachment}, {"StopSending", false},
                                              {"Status", 0}}).toInt();
    }
    MailRunResult run(int doc, bool printAll = false, MailSort sort = MailSort::LastName, int user = 0) {
        MailRun r;
        r.group = group_;
        r.document = doc;
        r.printAll = printAll;
        r.sort = sort;
        r.user = user;
        return RunMailLetters(*data_, r, pdf_);
    }
    QString lastPdf() { return pdf_.files().isEmpty() ? QString() : PdfText(pdf_.files().last()); }
    int recorded(int doc) { return scalar(d(), "SELECT COUNT(*) FROM mailmembdoc WHERE DocID = ?", {doc}).toInt(); }
    int status(int doc) { return scalar(d(), "SELECT Status FROM maildocs WHERE ID = ?", {doc}).toInt(); }
    void writeMailDoc(const QString& name, const QByteArray& content) {
        QFile f(QDir(data_->AppDir).filePath("MailDocs/" + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    QTemporaryDir out_;
    PdfDocumentOutput pdf_{out_.path()};
    int group_ = 0;
};

// The household rule: only the member after one who got a letter, at the same zip code and
// address, goes without; everybody is recorded. Before any letter nobody is a household (also
// with print-all and a first member without address).
TEST_P(MailLettersTest, OneLetterPerHouseholdEveryoneRecorded) {
    members({{"Ann", "1000", "Main 1"}, {"Bob", "1000", "Main 1"}, {"Cid", "2000", "Side 2"}, {"Dan", "1000", "Main 1"}, {"Eve", "", ""},
             {"Fay", "", ""}});
    const int doc = document(true, false);
    const MailRunResult r = run(doc, true);
    EXPECT_EQ(r.message, kMsgMailRunDone);
    EXPECT_EQ(r.failure, 0);
    EXPECT_EQ(r.count, 6);
    EXPECT_EQ(recorded(doc), 6);
    EXPECT_EQ(status(doc), kMailDocPrinted);
    ASSERT_EQ(pdf_.files().size(), 1);  // one job for the run
    const QString text = lastPdf();
    struct Case {
        const char* name;
        bool letter;
    } cases[] = {{"Ann", true}, {"Bob", false}, {"Cid", true}, {"Dan", true}, {"Eve", true}, {"Fay", false}};
    for (const Case& c : cases) EXPECT_EQ(text.contains(QStringLiteral("Dear ") + c.name), c.letter) << c.name;

    // A first member without an address and print-all: he gets his letter.
    const MailRunResult again = run(doc, true);
    EXPECT_EQ(again.count, 0);
    EXPECT_EQ(pdf_.files().size(), 1);  // nothing printed
    execSql(d(), "UPDATE maildocs SET Status = 0 WHERE ID = ?", {doc});
    run(doc, true);
    EXPECT_EQ(status(doc), 0);  // a run that handled nobody sets no bit
}

TEST_P(MailLettersTest, BodyThenRtfAttachmentPdfAttachmentBodyOnly) {
    members({{"Ann", "1000", "Main 1"}});
    writeMailDoc("7_terms.rtf", "{\\rtf1 Terms for @[MemberFirstName]@\\par}");
    writeMailDoc("8_price.pdf", "%PDF-1.4");
    const int rtf = document(true, true, "7_terms.rtf");
    EXPECT_EQ(run(rtf).count, 1);
    QString text = lastPdf();
    EXPECT_TRUE(text.contains("Dear Ann"));
    EXPECT_TRUE(text.contains("Terms for Ann"));
    EXPECT_LT(text.indexOf("Dear Ann"), text.indexOf("Terms for Ann"));
    EXPECT_EQ(RunPdfTool("pdfinfo", {pdf_.files().last()}).contains(QRegularExpression("Pages:\\s+2")), true);

    const int pdf = document(true, true, "8_price.pdf");
    EXPECT_EQ(run(pdf).count, 1);
    text = lastPdf();
    EXPECT_TRUE(text.contains("Dear Ann"));
    EXPECT_FALSE(text.contains("PDF"));
}

TEST_P(MailLettersTest, StoppedNothingPrintableAndAFailedStepLeaveNoRows) {
    members({{"Ann", "1000", "Main 1"}, {"Bob", "2000", "Side 2"}});
    const int stopped = document(true, false);
    execSql(d(), "UPDATE maildocs SET StopSending = ? WHERE ID = ?", {true, stopped});
    EXPECT_EQ(run(stopped).message, kMsgMailDocStopped);
    EXPECT_EQ(run(document(false, false)).message, kMsgMailNothingPrintable);
    EXPECT_EQ(run(document(false, true, "8_price.pdf")).message, kMsgMailNothingPrintable);
    EXPECT_TRUE(pdf_.files().isEmpty());

    // The attachment is missing: the first member's step fails; nobody is recorded.
    const int missing = document(true, true, "9_gone.rtf");
    const MailRunResult r = run(missing);
    EXPECT_EQ(r.message, kMsgMailRunDone);
    EXPECT_EQ(r.failure, kMsgMailLetterFileUnreadable);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(recorded(missing), 0);
    EXPECT_EQ(status(missing), 0);
    // Nor is his body letter printed: it went with his step.
    EXPECT_TRUE(pdf_.files().isEmpty());

    // The stop button after the first member: he is done, the rest is left.
    const int doc = document(true, false);
    MailRun stop;
    stop.group = group_;
    stop.document = doc;
    stop.progress = [](int, int) { return false; };
    EXPECT_EQ(RunMailLetters(*data_, stop, pdf_).count, 1);
    EXPECT_EQ(recorded(doc), 1);
}

TEST_P(MailLettersTest, UserModeTicksHandledRowsAndLeavesRowsWithoutAStep) {
    members({{"Ann", "1000", "Main 1"}, {"Bob", "1000", "Main 1"}, {"Cid", "2000", "Side 2"}});
    execSql(d(), "INSERT INTO InscrTypes (ID, Name) VALUES (3, 'Tennis')");
    execSql(d(), "INSERT INTO InsTypeFollowUps (IType, Nr, MailBody, PrintBody, PrintAttachment) VALUES (3, 1, ?, ?, ?)",
            {"{\\rtf1 Welcome @[MemberFirstName]@\\par}", true, false});
    const int task = insertRow(*data_, "GeneratedTasks", {{"UserID", 5}, {"ClientID", 101}, {"IType", 3}, {"FollowID", 1}, {"Done", false}}).toInt();
    const int orphan = insertRow(*data_, "GeneratedTasks", {{"UserID", 5}, {"ClientID", 103}, {"IType", 3}, {"FollowID", 9}, {"Done", false}}).toInt();
    execSql(d(), "UPDATE mailgrmembers SET TaskID = ? WHERE ClientID = 101", {task});
    execSql(d(), "UPDATE mailgrmembers SET TaskID = ? WHERE ClientID = 103", {orphan});
    const MailRunResult r = run(0, false, MailSort::Family, 5);
    EXPECT_EQ(r.count, 2);  // Ann's letter, Bob of her household
    EXPECT_TRUE(lastPdf().contains("Welcome Ann"));
    EXPECT_FALSE(lastPdf().contains("Bob"));
    auto rowStatus = [&](int member) { return scalar(d(), "SELECT Status FROM mailgrmembers WHERE ClientID = ?", {member}).toInt(); };
    EXPECT_EQ(rowStatus(101), 1);
    EXPECT_EQ(rowStatus(102), 1);
    EXPECT_EQ(rowStatus(103), 0);  // no such plan step: open for the next run
    EXPECT_TRUE(scalar(d(), "SELECT Done FROM GeneratedTasks WHERE ID = ?", {task}).toBool());
    EXPECT_EQ(run(0, false, MailSort::Family, 5).count, 0);

    // A refused job gives the rows back, the task to do again.
    execSql(d(), "UPDATE mailgrmembers SET Status = 0");
    execSql(d(), "UPDATE GeneratedTasks SET Done = ?", {false});
    class Refusing : public DocumentOutput {
    public:
        bool output(const DocumentReport&, bool) override { return false; }
        bool outputBatch(const std::vector<DocumentReport>&, bool, const QString&) override { return false; }
    } refusing;
    MailRun user;
    user.group = group_;
    user.user = 5;
    user.sort = MailSort::Family;
    const MailRunResult refused = RunMailLetters(*data_, user, refusing);
    EXPECT_EQ(refused.failure, kMsgDocumentNotPrinted);
    EXPECT_EQ(rowStatus(101), 0);
    EXPECT_EQ(rowStatus(102), 0);
    EXPECT_FALSE(scalar(d(), "SELECT Done FROM GeneratedTasks WHERE ID = ?", {task}).toBool());
}

TEST(MailLabels, GeometryBandsAndLines) {
    struct Geometry {
        double length, top, bottom;
        int rows;
        std::optional<double> band;
    } cases[] = {{297, 10, 10, 8, 33.625}, {297, 0, 0, 1, 296}, {297, 10, 10, 0, std::nullopt}, {20, 10, 10, 2, std::nullopt}};
    for (const Geometry& c : cases) {
        const auto g = MakeLabelGeometry(210, c.length, 5, c.top, 5, c.bottom, c.rows);
        ASSERT_EQ(g.has_value(), c.band.has_value()) << c.rows;
        if (g) EXPECT_DOUBLE_EQ(g->bandHeightMm(), *c.band);
    }
    std::vector<MailRunMember> seven(7);
    for (int i = 0; i < 7; ++i) {
        seven[size_t(i)].fullName = QStringLiteral("M%1").arg(i);
        seven[size_t(i)].zipCode = "1000";
        seven[size_t(i)].address = "Main 1";
        seven[size_t(i)].city = "Town";
    }
    const auto bands = AddressLabelBands(seven, false);
    ASSERT_EQ(bands.size(), 3u);
    EXPECT_FALSE(bands[2][0].isEmpty());
    EXPECT_TRUE(bands[2][1].isEmpty() && bands[2][2].isEmpty());
    const auto households = AddressLabelBands(seven, true);
    ASSERT_EQ(households.size(), 1u);
    EXPECT_EQ(households[0][0].first(), "M0");
    EXPECT_EQ(AddressLabelLines(seven[0]), (QStringList{"M0", "Main 1", "1000  Town"}));
}

TEST_P(MailLettersTest, LabelsOfTheGroupInAPdfOneForAHousehold) {
    // Listed by last name Ann, Bob, Cid; by household the oldest of 1000/Main 1 is Bob's elder, Ann.
    members({{"Ann", "1000", "Main 1"}, {"Bob", "1000", "Main 1"}, {"Cid", "2000", "Side 2"}});
    MailRun r;
    r.group = group_;
    r.sort = MailSort::Family;
    EXPECT_EQ(ReadAddressLabels(*data_, r).message, kMsgMailLabelsNoLayout);  // no layout row
    execSql(d(), "INSERT INTO AddrLabels (pageWidth, PageLength, LeftM, TopM, RightM, BottomM, Rows) VALUES (210, 297, 5, 10, 5, 10, 0)");
    EXPECT_EQ(ReadAddressLabels(*data_, r).message, kMsgMailLabelsNoLayout);  // no rows
    execSql(d(), "UPDATE AddrLabels SET Rows = 8");
    const AddressLabelRun labels = ReadAddressLabels(*data_, r);
    ASSERT_EQ(labels.message, 0);
    const QString path = QDir(out_.path()).filePath("labels.pdf");
    ASSERT_TRUE(WriteAddressLabelsPdf(labels.bands, *labels.geometry, path));
    const QString text = PdfText(path);
    EXPECT_TRUE(text.contains("Ann"));
    EXPECT_FALSE(text.contains("Bob"));
    EXPECT_TRUE(text.contains("Cid"));
    EXPECT_TRUE(text.contains(QRegularExpression("2000 +Town")));
}

VELDESK_INSTANTIATE_ENGINES(MailLettersTest);

}  // namespace

namespace {

// An output whose job is refused.
class RefusingOutput : public DocumentOutput {
public:
    bool output(const DocumentReport&, bool) override { return false; }
    bool outputBatch(const std::vector<DocumentReport>&, bool, const QString&) override { return false; }
};

// A refused job leaves nobody recorded and no bit: the next run prints them.
TEST_P(MailLettersTest, ARefusedJobRecordsNobody) {
    members({{"Ann", "1000", "Main 1"}, {"Bob", "2000", "Side 2"}});
    const int doc = document(true, false);
    RefusingOutput refusing;
    MailRun r;
    r.group = group_;
    r.document = doc;
    const MailRunResult result = RunMailLetters(*data_, r, refusing);
    EXPECT_EQ(result.failure, kMsgDocumentNotPrinted);
    EXPECT_EQ(result.count, 0);
    EXPECT_EQ(recorded(doc), 0);
    EXPECT_EQ(status(doc), 0);
    EXPECT_EQ(run(doc).count, 2);
}

// The letter's author's page break: the paragraph after it on a page of its own; the blocks of an
// inscription's reservations list the contract or the ordinary ones.
TEST_P(MailLettersTest, PageBreaksAndReservationBlocksOfALetter) {
    members({{"Ann", "1000", "Main 1"}});
    execSql(d(), "INSERT INTO Resourses (ID, IDBook, Name) VALUES (4, 1, 'Court 4')");
    execSql(d(), "INSERT INTO ContractReserv (InscrID, ResID, GroupID, ResDate, StartTime, Status) VALUES "
                 "(40, 4, 1, ?, ?, 1), (40, 4, 1, ?, ?, 0)",
            {QDate(2026, 5, 4), QTime(19, 0), QDate(2026, 5, 6), QTime(20, 30)});
    MergeContext c;
    c.memberNumber = 101;
    c.inscriptionId = 40;
    const QString rtf = "{\\rtf1 First page\\page Second page @[MemberFirstName]@\\par ~[ContractReservations]~}";
    ASSERT_TRUE(PrintRtfLetter(*data_, pdf_, rtf, false, false, 0, c));
    const QString path = pdf_.files().last();
    EXPECT_TRUE(RunPdfTool("pdfinfo", {path}).contains(QRegularExpression("Pages:\\s+2")));
    const QString second = RunPdfTool("pdftotext", {"-f", "2", "-l", "2", "-layout", path, "-"});
    EXPECT_TRUE(second.contains("Second page Ann"));
    EXPECT_FALSE(second.contains("First page"));
    EXPECT_TRUE(second.contains("Court 4"));
    EXPECT_TRUE(second.contains("19:00"));
    EXPECT_FALSE(second.contains("20:30"));  // an ordinary slot is not a contract one
}

}  // namespace

namespace {

// The button's run: the progress dialog, then 248 with the count; a stopped document says 246.
TEST_P(MailLettersTest, TheRunsDialogReportsTheCount) {
    members({{"Ann", "1000", "Main 1"}, {"Bob", "1000", "Main 1"}});
    std::vector<MessageBoxPlan> shown;
    setMessageBoxPresenter([&shown](const MessageBoxPlan& plan) {
        shown.push_back(plan);
        return 1;
    });
    MailRun r;
    r.group = group_;
    r.document = document(true, false);
    r.sort = MailSort::Family;
    OpenMailLetterRun(*data_, nullptr, r, &pdf_);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].number, kMsgMailRunDone);
    EXPECT_TRUE(shown[0].text.contains("2")) << shown[0].text.toStdString();
    EXPECT_FALSE(shown[0].text.contains("%1"));
    EXPECT_EQ(pdf_.files().size(), 1);

    execSql(d(), "UPDATE maildocs SET StopSending = ? WHERE ID = ?", {true, r.document});
    OpenMailLetterRun(*data_, nullptr, r, &pdf_);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].number, kMsgMailDocStopped);

    // Labels without a layout: the message, no file.
    const QString path = QDir(out_.path()).filePath("labels.pdf");
    OpenMailLabels(*data_, nullptr, r, path);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2].number, kMsgMailLabelsNoLayout);
    EXPECT_FALSE(QFile::exists(path));
    setMessageBoxPresenter({});
}

}  // namespace

namespace {

// Counts what a run prints.
class CountingOutput : public DocumentOutput {
public:
    bool output(const DocumentReport&, bool) override {
        ++letters;
        return true;
    }
    int letters = 0;
};

// Two desks printing one document at once: each member is claimed by one of them, so every
// member gets one letter and one record.
TEST_P(MailLettersTest, TwoDesksPrintEachMembersLetterOnce) {
    members({{"Ann", "1000", "Main 1"}, {"Bob", "2000", "Side 2"}, {"Cid", "3000", "Third 3"}});
    const int doc = document(true, false);
    CountingOutput outs[2];
    MailRunResult results[2];
    QString failures[2];
    auto runOn = [&](int desk) {
        return [&, desk](TData& data) {
            MailRun r;
            r.group = group_;
            r.document = doc;
            results[desk] = RunMailLetters(data, r, outs[desk]);
        };
    };
    overlapOnDesks(db(), failures, runOn(0), runOn(1));
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    EXPECT_EQ(results[0].count + results[1].count, 3);
    EXPECT_EQ(outs[0].letters + outs[1].letters, 3);
    EXPECT_EQ(recorded(doc), 3);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(DISTINCT ClientID) FROM mailmembdoc WHERE DocID = ?", {doc}).toInt(), 3);
}

}  // namespace
