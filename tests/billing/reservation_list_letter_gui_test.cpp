// A contract letter merged from the club's RTF template with the inscription's two reservation
// blocks, printed to PDF and read back: the contract list one line per weekly slot to the end of
// its run, the ordinary list every slot with its date. The program's own sun-bed texts (the
// regulations letter and the kiosk's welcome text) read and print through the same reader.
#include "billing/document_print.h"

#include "core/db/shipped_texts.h"
#include "core/db/sql.h"
#include "core/letters/rtf_reader.h"
#include "core/letters/template_merge.h"
#include "core/texts/captions.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/test_db.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kInscription = 40;
constexpr int kContractLetter = 127;
const QDate kTue(2026, 5, 5);

class ReservationListLetterTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(out_.isValid());
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, Tick) VALUES (1, 'Tennis', '01:00:00'), (2, 'Squash', '00:30:00')");
        execSql(d(), "INSERT INTO Resourses (ID, IDBook, Name) VALUES (4, 1, 'Court Four'), (5, 2, 'Court Five'), (6, 2, 'Court Six')");
    }
    void slot(int res, int group, const QDate& day, const char* start, int status) {
        execSql(d(), "INSERT INTO ContractReserv (InscrID, ResID, GroupID, ResDate, StartTime, Status) VALUES (?, ?, ?, ?, ?, ?)",
                {kInscription, res, group, day, QString::fromLatin1(start), status});
    }
    void clubTemplate(int number, const QString& rtf) {
        const QString folder = TemplateFolder(data_->AppDir, data_->UILanguage);
        QDir().mkpath(folder);
        QFile f(QDir(folder).filePath(QStringLiteral("%1_letter.rtf").arg(number)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rtf.toLatin1());
    }
    QString printed(int templateNumber) {
        MergeContext c;
        c.inscriptionId = kInscription;
        PdfDocumentOutput pdf(out_.path());
        EXPECT_TRUE(PrintRtfDocument(*data_, pdf, templateNumber, false, false, 0, c));
        return pdf.files().isEmpty() ? QString() : PdfText(pdf.files().last());
    }
    QTemporaryDir out_;
};

// The lines of the text that hold every one of the words, each line's words squeezed to one blank.
QStringList linesWith(const QString& text, const QStringList& words) {
    QStringList out;
    for (const QString& line : text.split('\n')) {
        bool all = true;
        for (const QString& w : words) all = all && line.contains(w);
        if (all) out << line.simplified();
    }
    return out;
}

TEST_P(ReservationListLetterTest, AContractLetterListsTheWeeklySlotsAndTheDatedOnes) {
    for (int w = 0; w < 3; ++w) slot(4, 1, kTue.addDays(7 * w), "18:00:00", 1);  // a weekly hour
    slot(5, 2, kTue.addDays(1), "18:00:00", 1);                                   // back to back
    slot(5, 2, kTue.addDays(1), "18:30:00", 1);
    slot(6, 2, kTue.addDays(2), "18:00:00", 1);                                   // a gap between
    slot(6, 2, kTue.addDays(2), "18:45:00", 1);
    slot(4, 1, kTue.addDays(3), "20:00:00", 0);                                   // the ordinary list
    slot(4, 1, kTue.addDays(10), "20:00:00", 0);
    clubTemplate(kContractLetter, "{\\rtf1\\ansi Your weekly hours\\par ~[ContractReservations]~\\par Other dates\\par ~[Reservations]~\\par}");

    const QString text = printed(kContractLetter);
    const qsizetype split = text.indexOf("Other dates");
    ASSERT_GT(split, 0) << text.toStdString();
    const QString contract = text.left(split);
    const QString ordinary = text.mid(split);

    EXPECT_EQ(linesWith(contract, {GetCaption(721), GetCaption(505), GetCaption(483), GetCaption(484)}).size(), 1);
    EXPECT_TRUE(linesWith(contract, {GetCaption(172)}).isEmpty()) << contract.toStdString();  // no date column
    EXPECT_EQ(linesWith(contract, {"Court Four"}), QStringList{"Court Four " + GetCaption(249) + " 18:00 19:00"});
    EXPECT_EQ(linesWith(contract, {"Court Five"}), QStringList{"Court Five " + GetCaption(250) + " 18:00 19:00"});
    EXPECT_EQ(linesWith(contract, {"Court Six"}),
              (QStringList{"Court Six " + GetCaption(251) + " 18:00 18:30", "Court Six " + GetCaption(251) + " 18:45 19:15"}));
    EXPECT_FALSE(contract.contains("20:00"));

    auto dated = [](const QDate& day) { return QLocale::system().toString(day, QLocale::ShortFormat); };
    EXPECT_EQ(linesWith(ordinary, {GetCaption(172), GetCaption(483)}).size(), 1);
    EXPECT_EQ(linesWith(ordinary, {"Court Four"}),
              (QStringList{"Court Four " + GetCaption(252) + " " + dated(kTue.addDays(3)) + " 20:00 21:00",
                           "Court Four " + GetCaption(252) + " " + dated(kTue.addDays(10)) + " 20:00 21:00"}));
}

TEST_P(ReservationListLetterTest, TheSunBedTextsShipAndPrint) {
    // The regulations are letter 7: a club without its own prints the program's.
    const QString regulations = printed(7);
    EXPECT_TRUE(regulations.contains("Sun-bed regulations")) << regulations.toStdString();
    EXPECT_TRUE(regulations.contains("goggles"));

    QFile welcome(QDir(shippedDataFolder() + QStringLiteral("templates")).filePath("English/88.rtf"));
    ASSERT_TRUE(welcome.open(QIODevice::ReadOnly));
    QTextDocument doc;
    ReadRtfInto(doc, QString::fromLatin1(welcome.readAll()));
    EXPECT_TRUE(doc.toPlainText().startsWith("Welcome to our sun beds")) << doc.toPlainText().toStdString();
    EXPECT_TRUE(doc.toPlainText().contains("press START"));
}

}  // namespace

VELDESK_INSTANTIATE_ENGINES(ReservationListLetterTest);
