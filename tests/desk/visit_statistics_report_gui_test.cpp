// The printed visit statistics, printed through a Letter QPrinter into a PDF and read back: the
// columns of each grouping (the average age only by hour), the title's filter lines and its
// date line, the totals, the chart's picture, and the report of an empty result.
#include "desk/visitors.h"

#include "core/texts/captions.h"
#include "tests/support/pdf_tools.h"

#include <QImage>
#include <QLocale>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <tuple>

using namespace vd;
using namespace vd::test;

namespace {

struct CaptionNumbers {
    CaptionNumbers() { setShowCaptionNumbers(true); }
    ~CaptionNumbers() { setShowCaptionNumbers(false); }
};

const QDate kToday(2024, 3, 5);

QString shortDate(const QDate& d) { return QLocale::system().toString(d, QLocale::ShortFormat); }

StatisticsRow band(int agezone, int vis, int male, int avAge) {
    StatisticsRow r;
    r.agezone = agezone;
    r.Vis = vis;
    r.male = male;
    r.fem = vis - male;
    r.avAge = avAge;
    r.Ages = ageZoneLabel(agezone);
    r.hours = hourLabel(agezone);
    return r;
}

// Two bands whose figures appear nowhere else on the page: 17 = 11 + 6 aged 27 on average, 5 = 2 + 3
// aged 44; totals 22, 13, 9.
std::vector<StatisticsRow> twoBands() { return {band(2, 17, 11, 27), band(4, 5, 2, 44)}; }

StatisticsFilter period(const QDate& from, const QDate& until, bool today = false) {
    StatisticsFilter f;
    f.today = today;
    f.from = from;
    f.until = until;
    return f;
}

class VisitStatisticsReport : public ::testing::Test {
protected:
    // The report printed as the page prints it; the PDF's text. `info` gets pdfinfo's output
    // and `images` the count of pictures in the file.
    QString print(const std::vector<StatisticsRow>& rows, bool byHour, const StatisticsFilter& filter,
                  const StatisticsReportTexts& texts, const QImage& chart = {}) {
        const QString path = dir_.filePath(QStringLiteral("visitstat%1.pdf").arg(++count_));
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            setStatisticsReportPage(printer);
            printStatisticsReport(printer, rows, byHour, filter, texts, chart, kToday);
        }
        info = RunPdfTool(QStringLiteral("pdfinfo"), {path});
        const QStringList list = RunPdfTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}).split('\n', Qt::SkipEmptyParts);
        images = int(std::max<qsizetype>(0, list.size() - 2));  // two header lines
        boxes = RunPdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
        return PdfText(path);
    }
    // The left and right edges of each printed word, from the last print.
    std::vector<std::tuple<QString, double, double>> words() const {
        std::vector<std::tuple<QString, double, double>> out;
        static const QRegularExpression word(QStringLiteral("<word xMin=\"([\\d.]+)\"[^>]*xMax=\"([\\d.]+)\"[^>]*>([^<]*)</word>"));
        for (auto it = word.globalMatch(boxes); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            out.emplace_back(m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble());
        }
        return out;
    }
    QString boxes;
    QString info;
    int images = 0;

private:
    QTemporaryDir dir_;
    int count_ = 0;
};

// The words in this order making up one printed line, whatever the fonts' widths.
bool hasLine(const QString& text, const QStringList& words) {
    QStringList escaped;
    for (const QString& w : words) escaped << QRegularExpression::escape(w);
    return QRegularExpression(QStringLiteral("^[ \\t]*") + escaped.join(QStringLiteral("[ \\t]+")) + QStringLiteral("[ \\t]*$"),
                              QRegularExpression::MultilineOption)
        .match(text)
        .hasMatch();
}

TEST_F(VisitStatisticsReport, ByAgeBandTheAverageAgeColumnStaysBlank) {
    CaptionNumbers numbers;
    const QString text = print(twoBands(), false, period(kToday.addDays(-3), kToday), {});
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(info.contains(QStringLiteral("letter"))) << info.toStdString();
    EXPECT_TRUE(hasLine(text, {GetCaption(433)})) << text.toStdString();  // the title
    EXPECT_TRUE(hasLine(text, {GetCaption(283), GetCaption(433), GetCaption(431), GetCaption(432)})) << text.toStdString();
    EXPECT_TRUE(hasLine(text, {"20..29", "17", "11", "6"})) << text.toStdString();
    EXPECT_TRUE(hasLine(text, {"40..49", "5", "2", "3"})) << text.toStdString();
    EXPECT_TRUE(hasLine(text, {GetCaption(166), "22", "13", "9"})) << text.toStdString();
    for (const QString& absent : {GetCaption(434), GetCaption(430), QStringLiteral("27"), QStringLiteral("44"), hourLabel(2)})
        EXPECT_FALSE(text.contains(absent)) << absent.toStdString();
}

TEST_F(VisitStatisticsReport, ByHourEachHourShowsItsAverageAge) {
    CaptionNumbers numbers;
    const QString text = print(twoBands(), true, period(kToday.addDays(-3), kToday), {});
    EXPECT_TRUE(hasLine(text, {GetCaption(430), GetCaption(433), GetCaption(431), GetCaption(432), GetCaption(434)}))
        << text.toStdString();
    EXPECT_TRUE(hasLine(text, {hourLabel(2), "17", "11", "6", "27"})) << text.toStdString();
    EXPECT_TRUE(hasLine(text, {hourLabel(4), "5", "2", "3", "44"})) << text.toStdString();
    EXPECT_TRUE(hasLine(text, {GetCaption(166), "22", "13", "9"})) << text.toStdString();
    EXPECT_FALSE(text.contains(GetCaption(283)));
    EXPECT_FALSE(text.contains(QStringLiteral("20..29")));
}

TEST_F(VisitStatisticsReport, TheDateLineIsTodayOneDayOrThePeriod) {
    const QDate from(2024, 2, 12), until(2024, 2, 19);
    struct Case {
        const char* name;
        StatisticsFilter filter;
        QString line;
    };
    const Case cases[] = {
        {"today box", period(from, until, true), shortDate(kToday)},
        {"one day", period(from, from), shortDate(from)},
        {"period", period(from, until), shortDate(from) + QStringLiteral(" - ") + shortDate(until)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = print(twoBands(), false, c.filter, {});
        EXPECT_TRUE(hasLine(text, c.line.split(QLatin1Char(' ')))) << text.toStdString();
        // One date alone: no range anywhere on the page.
        if (!c.line.contains(QLatin1Char(' '))) {
            EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\d\\s+-\\s+\\d")))) << text.toStdString();
        }
    }
}

TEST_F(VisitStatisticsReport, BlankFilterBoxesPrintNoFilterLine) {
    CaptionNumbers numbers;
    const QString blank = print(twoBands(), false, period(kToday, kToday), {QString(), QStringLiteral("   ")});
    ASSERT_FALSE(blank.isEmpty());
    EXPECT_FALSE(blank.contains(GetCaption(201)));
    EXPECT_FALSE(blank.contains(GetCaption(57)));
    EXPECT_FALSE(blank.contains(QStringLiteral(" : ")));

    const QString both = print(twoBands(), false, period(kToday, kToday), {QStringLiteral(" Gold "), QStringLiteral("Ann Meyer")});
    EXPECT_TRUE(hasLine(both, {GetCaption(201), ":", "Gold"})) << both.toStdString();
    EXPECT_TRUE(hasLine(both, {GetCaption(57), ":", "Ann", "Meyer"})) << both.toStdString();
    // Two blanks before the colon, one after it: the gap before is twice the gap after.
    const auto printed = words();
    for (std::size_t i = 1; i + 1 < printed.size(); ++i)
        if (std::get<0>(printed[i]) == QStringLiteral(":") && std::get<0>(printed[i + 1]) == QStringLiteral("Gold")) {
            const double before = std::get<1>(printed[i]) - std::get<2>(printed[i - 1]);
            const double after = std::get<1>(printed[i + 1]) - std::get<2>(printed[i]);
            EXPECT_GT(before, 1.6 * after) << before << " " << after;
            EXPECT_LT(before, 2.4 * after) << before << " " << after;
        }
    EXPECT_TRUE(boxes.contains(QStringLiteral(">Gold</word>")));
    // Only one of them filled: only its line.
    const QString one = print(twoBands(), false, period(kToday, kToday), {QString(), QStringLiteral("Ann Meyer")});
    EXPECT_FALSE(one.contains(GetCaption(201)));
    EXPECT_TRUE(hasLine(one, {GetCaption(57), ":", "Ann", "Meyer"}));
}

TEST_F(VisitStatisticsReport, TheChartPrintsAsAPictureAndAnEmptyResultStillPrints) {
    CaptionNumbers numbers;
    QImage chart(400, 160, QImage::Format_RGB32);
    chart.fill(Qt::red);
    print(twoBands(), false, period(kToday, kToday), {}, chart);
    EXPECT_EQ(images, 1);
    const QString empty = print({}, true, period(kToday, kToday), {});
    EXPECT_EQ(images, 0);
    EXPECT_TRUE(hasLine(empty, {GetCaption(433)})) << empty.toStdString();
    EXPECT_TRUE(hasLine(empty, {GetCaption(430), GetCaption(433), GetCaption(431), GetCaption(432), GetCaption(434)}));
    EXPECT_TRUE(hasLine(empty, {GetCaption(166), "0", "0", "0"})) << empty.toStdString();
}

}  // namespace
