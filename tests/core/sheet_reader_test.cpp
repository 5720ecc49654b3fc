// The one reader of spreadsheet files: .xls written by xlwt, .xlsx by our writer and by hand (shared
// and inline strings, formulas with their cached values, dates by number format), files that are
// no workbook, damaged or cut short, and cancelling while it reads.
#include "core/base/sheet_reader.h"
#include "core/base/spreadsheet.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vd {
namespace {

// Python is started by this full path, so the search path of the environment plays no part.
const QString kPython = QStringLiteral("/usr/bin/python3");

// Tries the import in a separate process: a missing module makes python exit with a code other
// than zero. If python itself is absent the process never starts and waitForFinished gives false,
// so both cases read as "not there" and the caller can skip its test.
bool pythonHas(const QString& module) {
    QProcess p;
    p.start(kPython, {QStringLiteral("-c"), QStringLiteral("import ") + module});
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Runs a python script with the output path as its argument; false when it failed.
bool runPython(const QString& script, const QString& path) {
    QProcess p;
    // With -c the script text takes the place of a file name, so the path arrives in the script as
    // sys.argv[1].
    p.start(kPython, {QStringLiteral("-c"), script, path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        // ADD_FAILURE marks the test as failed but does not leave the function, which the ASSERT
        // macros would do and which a function returning bool does not allow. Python's own error
        // text goes into the message.
        ADD_FAILURE() << p.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

// A zip of the given entries (name, text), written by python's zipfile.
bool writeZip(const QString& path, const std::vector<std::pair<QString, QString>>& entries) {
    // The archive is built by generating a small python program, with one writestr call for each
    // entry, in the order given.
    QString script = QStringLiteral("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n");
    for (const auto& [name, text] : entries) {
        QString quoted = text;
        // Backslashes are doubled first. The other way round, the backslashes that protect the
        // triple quotes would be doubled too, and the python text would end too early.
        quoted.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("'''"), QLatin1String("\\'\\'\\'"));
        // Both values go into one arg() call, which fills the places in a single pass. With two
        // calls in a row, a %2 inside the first value would be replaced as well.
        script += QStringLiteral("z.writestr('%1', '''%2''')\n").arg(name, quoted);
    }
    // zipfile writes the directory of the archive on close; without this step the file would not
    // be a complete zip.
    script += QStringLiteral("z.close()\n");
    return runPython(script, path);
}

// The main spreadsheet namespace as an attribute, put on the root element of the workbook, sheet,
// string and style parts.
QString ns() { return QStringLiteral("xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\""); }

// A minimal workbook whose first sheet is `sheetXml` (the <sheetData> content), with the shared
// strings and the cell styles given.
bool writeHandXlsx(const QString& path, const QString& sheetData, const QString& sharedStrings, const QString& styles,
                   bool date1904 = false) {
    // This address does double duty: it is the namespace of the r: prefix in the workbook and the
    // start of each relationship type.
    const QString rel = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    // The parts are laid out so that only following the relationships finds the right sheet. The
    // first sheet, Products, has rId7 and lives in first.xml, while sheet1.xml belongs to the
    // second sheet, comes first among the relationships and holds the text "wrong sheet". The
    // strings part is called strings.xml, and the styles have an absolute target where the others
    // are relative. A reader that goes by usual file names or by list order therefore fails the
    // tests built on this.
    return writeZip(
        path,
        {{QStringLiteral("[Content_Types].xml"),
          QStringLiteral("<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>")},
         {QStringLiteral("_rels/.rels"),
          QStringLiteral("<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                         "<Relationship Id=\"rId1\" Type=\"%1/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>")
              .arg(rel)},
         {QStringLiteral("xl/workbook.xml"),
          QStringLiteral("<?xml version=\"1.0\"?><workbook %1 xmlns:r=\"%2\"><workbookPr date1904=\"%3\"/><sheets>"
                         "<sheet name=\"Products\" sheetId=\"1\" r:id=\"rId7\"/><sheet name=\"Other\" sheetId=\"2\" r:id=\"rId8\"/>"
                         "</sheets></workbook>")
              .arg(ns(), rel, date1904 ? QStringLiteral("1") : QStringLiteral("0"))},
         {QStringLiteral("xl/_rels/workbook.xml.rels"),
          QStringLiteral("<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                         "<Relationship Id=\"rId8\" Type=\"%1/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                         "<Relationship Id=\"rId7\" Type=\"%1/worksheet\" Target=\"worksheets/first.xml\"/>"
                         "<Relationship Id=\"rId3\" Type=\"%1/sharedStrings\" Target=\"strings.xml\"/>"
                         "<Relationship Id=\"rId4\" Type=\"%1/styles\" Target=\"/xl/styles.xml\"/></Relationships>")
              .arg(rel)},
         {QStringLiteral("xl/worksheets/first.xml"),
          QStringLiteral("<?xml version=\"1.0\"?><worksheet %1><sheetData>%2</sheetData></worksheet>").arg(ns(), sheetData)},
         {QStringLiteral("xl/worksheets/sheet1.xml"),
          QStringLiteral("<?xml version=\"1.0\"?><worksheet %1><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>wrong sheet</t>"
                         "</is></c></row></sheetData></worksheet>")
              .arg(ns())},
         {QStringLiteral("xl/strings.xml"), QStringLiteral("<?xml version=\"1.0\"?><sst %1>%2</sst>").arg(ns(), sharedStrings)},
         {QStringLiteral("xl/styles.xml"), QStringLiteral("<?xml version=\"1.0\"?><styleSheet %1>%2</styleSheet>").arg(ns(), styles)}});
}

// Gives each test its own temporary folder, which is deleted with the fixture, along with helpers
// to write and read raw bytes in it. Tests damage files by reading a good one with bytesOf and
// writing a changed copy with writeBytes.
class SheetReaderTest : public ::testing::Test {
protected:
    // Only builds the path; the file need not exist, which the tests for missing files and
    // programs rely on.
    QString file(const QString& name) const { return dir_.filePath(name); }
    void writeBytes(const QString& name, const QByteArray& bytes) {
        QFile f(file(name));
        // A failed ASSERT leaves this helper only, not the test that called it; the test is marked
        // as failed but runs on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray bytesOf(const QString& name) {
        QFile f(file(name));
        // A file that cannot be opened gives empty bytes, the same as an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The reader program is a setting that outlives the test. googletest calls TearDown after a
    // failed ASSERT too, so a test that sets a faulty program cannot spoil the ones after it.
    void TearDown() override { SetSheetReaderProgram(QString()); }
    QTemporaryDir dir_;
};

TEST_F(SheetReaderTest, ReadsAnXlsWorkbookByItsContent) {
    if (!pythonHas(QStringLiteral("xlwt"))) GTEST_SKIP() << "python3 with xlwt is not installed";
    // Named .xlsx: the content decides.
    const QString path = file(QStringLiteral("products.xlsx"));
    // The script leaves row 2 unwritten to get a gap, and adds a second sheet whose text must not
    // turn up. The accented letters are passed as python escapes, so the script itself stays plain
    // ASCII.
    ASSERT_TRUE(runPython(QStringLiteral("import sys, datetime, xlwt\n"
                                         "wb = xlwt.Workbook(); ws = wb.add_sheet('P'); wb.add_sheet('Q').write(0, 0, 'other')\n"
                                         "for c, h in enumerate(['PRODUCT_ID', 'Price', 'Since', 'Name']): ws.write(0, c, h)\n"
                                         "ws.write(1, 0, 'ab12'); ws.write(1, 1, 10.5)\n"
                                         "ws.write(1, 2, datetime.date(2024, 3, 5), xlwt.easyxf(num_format_str='DD-MM-YYYY'))\n"
                                         "ws.write(1, 3, 'Caf\\u00e9 cr\\u00e8me')\n"
                                         "ws.write(3, 0, 12); ws.write(3, 1, 1234567.25)\n"
                                         "ws.write(4, 2, datetime.datetime(2024, 3, 5, 13, 14, 15), xlwt.easyxf(num_format_str='YYYY-MM-DD HH:MM:SS'))\n"
                                         "wb.save(sys.argv[1])\n"),
                          path));
    const SheetReadResult r = ReadSheetFile(path);
    ASSERT_TRUE(r.ok()) << r.detail.toStdString();
    const SheetGrid& g = r.grid;
    // Rows count up to the last one written, index 4, and include the gap at index 2.
    ASSERT_EQ(g.rowCount(), 5);
    EXPECT_EQ(g.columnCount(), 4);
    EXPECT_EQ(g.cell(0, 0).text(), QStringLiteral("PRODUCT_ID"));
    // The column is found by its heading in row 0, here in another case than it was written.
    EXPECT_EQ(g.valueAt(1, QStringLiteral("product_id"), Qt::CaseInsensitive).text(), QStringLiteral("ab12"));
    EXPECT_EQ(g.cell(1, 1).value, QVariant(10.5));
    EXPECT_EQ(g.cell(1, 1).text(), QStringLiteral("10.5"));
    // The number format decides the type: a format with only a date gives a QDate, while the cell
    // in row 4, whose format has a time as well, keeps its time in the text.
    EXPECT_EQ(g.cell(1, 2).value, QVariant(QDate(2024, 3, 5)));
    EXPECT_EQ(g.cell(1, 3).text(), QStringLiteral("Café crème"));
    EXPECT_TRUE(g.cell(2, 0).empty());  // the empty row stays in its place
    // Spreadsheets hold numbers as floating point, but a whole one is written without decimals, so
    // a numeric product code reads as 12 and not 12.0.
    EXPECT_EQ(g.cell(3, 0).text(), QStringLiteral("12"));
    EXPECT_EQ(g.cell(3, 1).text(), QStringLiteral("1234567.25"));
    EXPECT_EQ(g.cell(4, 2).text(), QStringLiteral("2024-03-05 13:14:15"));
    // A position outside the grid gives an empty cell, so callers need not check the bounds first.
    EXPECT_TRUE(g.cell(9, 9).empty());
}

TEST_F(SheetReaderTest, ReadsWhatOurWriterWrites) {
    const QString path = file(QStringLiteral("written.xls"));  // an .xlsx under an .xls name
    Sheet s;
    s.name = QStringLiteral("Products");
    s.columns = {{QStringLiteral("PRODUCT_ID"), SheetCellKind::Text},
                 {QStringLiteral("SalesEX"), SheetCellKind::Money},
                 {QStringLiteral("Stock"), SheetCellKind::Number},
                 {QStringLiteral("Since"), SheetCellKind::Date}};
    // The rows hold an empty value in each column but the first, a text with characters that XML
    // must escape, and the same text twice.
    s.rows = {{QStringLiteral("AB12"), 10.0, 3, QDate(2024, 3, 5)},
              {QStringLiteral("x\"<&>y"), 12.1, QVariant(), QDate(1999, 12, 31)},
              {QStringLiteral("AB12"), QVariant(), -2.5, QVariant()}};
    // Only the first sheet is read; this one would show up as a wrong heading or an extra row.
    Sheet second;
    second.name = QStringLiteral("Second");
    second.columns = {{QStringLiteral("Not read"), SheetCellKind::Text}};
    QString error;
    ASSERT_TRUE(WriteXlsx(path, {s, second}, &error)) << error.toStdString();
    const SheetReadResult r = ReadSheetFile(path);
    ASSERT_TRUE(r.ok()) << r.detail.toStdString();
    const SheetGrid& g = r.grid;
    // Three data rows and the heading row, which the writer makes from the column names.
    ASSERT_EQ(g.rowCount(), 4);
    EXPECT_EQ(g.columnOf(QStringLiteral("salesex"), Qt::CaseInsensitive), 1);
    EXPECT_EQ(g.columnOf(QStringLiteral("salesex"), Qt::CaseSensitive), -1);
    // An empty name matches no column, not even one with an empty heading, and gives -1 like an
    // unknown name.
    EXPECT_EQ(g.columnOf(QString(), Qt::CaseInsensitive), -1);
    EXPECT_EQ(g.cell(1, 0).text(), QStringLiteral("AB12"));
    // The money format of the column does not reach the text: the cell holds the number 10 and
    // reads as 10, without decimals.
    EXPECT_EQ(g.cell(1, 1).text(), QStringLiteral("10"));
    // The integer 3 went in, but numbers come back as doubles, so the comparison needs 3.0.
    EXPECT_EQ(g.cell(1, 2).value, QVariant(3.0));
    EXPECT_EQ(g.cell(1, 3).value, QVariant(QDate(2024, 3, 5)));
    EXPECT_EQ(g.cell(2, 0).text(), QStringLiteral("x\"<&>y"));  // shared and escaped
    EXPECT_EQ(g.cell(2, 1).text(), QStringLiteral("12.1"));
    EXPECT_TRUE(g.cell(2, 2).empty());
    EXPECT_EQ(g.cell(2, 3).text(), QStringLiteral("1999-12-31"));
    EXPECT_EQ(g.cell(3, 2).text(), QStringLiteral("-2.5"));
    // An unknown heading gives an empty cell, so the caller cannot tell a missing column from an
    // empty value here; columnOf can.
    EXPECT_TRUE(g.valueAt(1, QStringLiteral("Nope"), Qt::CaseInsensitive).empty());
}

TEST_F(SheetReaderTest, ReadsSharedInlineFormulaAndDateCellsOfAHandBuiltWorkbook) {
    if (!pythonHas(QStringLiteral("zipfile"))) GTEST_SKIP() << "python3 is not installed";
    const QString path = file(QStringLiteral("hand.xlsx"));
    // The second string is built from two formatted runs that must be joined, followed by a
    // phonetic hint that must be left out. The third keeps its outer blanks, and _x000D_ in it
    // stands for a carriage return.
    const QString strings = QStringLiteral(
        "<si><t>PRODUCT_ID</t></si>"
        "<si><r><t>Rich </t></r><r><rPr><b/></rPr><t>text</t></r><rPh><t>phonetic</t></rPh></si>"
        "<si><t xml:space=\"preserve\"> two_x000D_lines </t></si>");
    // The s attribute of a cell is an index into cellXfs, not a format number: s="1" leads to
    // format 164, a date. The single entry in cellStyleXfs is a trap: it has a date format, so a
    // reader that looks there would turn plain numbers into dates.
    const QString styles = QStringLiteral(
        "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"&quot;day &quot;0.00;[Red]-0.00\"/></numFmts>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
        "<cellXfs count=\"5\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"22\"/><xf numFmtId=\"165\"/><xf numFmtId=\"14\"/></cellXfs>");
    // Row 3 is left out, and the last row and its first four... cells test positions that have to
    // be counted.
    const QString data = QStringLiteral(
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>Inline</t></is></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\" s=\"1\"><v>45356</v></c><c r=\"C2\" s=\"2\"><v>45356.5</v></c>"
        "<c r=\"D2\" s=\"3\"><v>7.25</v></c><c r=\"E2\" t=\"b\"><v>1</v></c><c r=\"F2\" t=\"b\"><v>0</v></c></row>"
        "<row r=\"4\"><c r=\"B4\"><f>SUM(B2:B3)</f><v>42</v></c><c r=\"C4\" t=\"str\"><f>A2&amp;\"x\"</f><v>Rich textx</v></c>"
        "<c r=\"D4\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c><c r=\"E4\"><f>B2</f></c><c r=\"F4\" s=\"4\"/></row>"
        "<row><c t=\"s\"><v>2</v></c><c t=\"d\"><v>2024-03-05</v></c><c t=\"d\"><v>2024-03-05T08:30:00</v></c>"
        "<c r=\"E5\" s=\"4\"><v>59</v></c></row>");
    ASSERT_TRUE(writeHandXlsx(path, data, strings, styles));
    const SheetReadResult r = ReadSheetFile(path);
    ASSERT_TRUE(r.ok()) << r.detail.toStdString();
    const SheetGrid& g = r.grid;
    // The last row carries no number and follows row 4, so it is the fifth. The six columns come
    // from the cells in column F.
    ASSERT_EQ(g.rowCount(), 5);
    EXPECT_EQ(g.columnCount(), 6);
    EXPECT_EQ(g.cell(0, 0).text(), QStringLiteral("PRODUCT_ID"));
    EXPECT_EQ(g.cell(0, 1).text(), QStringLiteral("Inline"));
    EXPECT_EQ(g.cell(1, 0).text(), QStringLiteral("Rich text"));
    // Serial 45356 is 5 March 2024 in the 1900 system; the fraction .5 in the next cell is half a
    // day, which makes it 12:00.
    EXPECT_EQ(g.cell(1, 1).value, QVariant(QDate(2024, 3, 5)));
    EXPECT_EQ(g.cell(1, 2).text(), QStringLiteral("2024-03-05 12:00:00"));
    EXPECT_EQ(g.cell(1, 3).value, QVariant(7.25));  // a quoted "d" and [Red] make no date
    EXPECT_EQ(g.cell(1, 4).value, QVariant(true));
    // Booleans keep their type as a value, and their text is the English word with a capital.
    EXPECT_EQ(g.cell(1, 5).text(), QStringLiteral("False"));
    // The missing row 3 is present as a row without cells, so later rows keep their numbers.
    EXPECT_TRUE(g.rows[2].empty());
    EXPECT_EQ(g.cell(3, 1).value, QVariant(42.0));
    EXPECT_TRUE(g.cell(3, 1).formula);
    EXPECT_EQ(g.cell(3, 2).text(), QStringLiteral("Rich textx"));  // the cached value, never the formula
    EXPECT_TRUE(g.cell(3, 3).empty());                              // an error value
    EXPECT_TRUE(g.cell(3, 3).formula);
    EXPECT_TRUE(g.cell(3, 4).empty());  // never calculated
    EXPECT_TRUE(g.cell(3, 5).empty());  // a style without a value
    EXPECT_FALSE(g.cell(1, 1).formula);
    EXPECT_EQ(g.cell(4, 0).text(), QStringLiteral(" two\rlines "));
    // Cells of type d hold ISO text instead of a serial. Without a time part it gives a QDate;
    // with one, the time is kept. They carry no reference and take the next column each, until E5
    // skips one.
    EXPECT_EQ(g.cell(4, 1).value, QVariant(QDate(2024, 3, 5)));
    EXPECT_EQ(g.cell(4, 2).text(), QStringLiteral("2024-03-05 08:30:00"));
    EXPECT_EQ(g.cell(4, 4).value, QVariant(QDate(1900, 2, 28)));  // before the 1900 system's false leap day
}

TEST_F(SheetReaderTest, CountsDaysFrom1904WhenTheWorkbookSaysSo) {
    if (!pythonHas(QStringLiteral("zipfile"))) GTEST_SKIP() << "python3 is not installed";
    const QString path = file(QStringLiteral("mac.xlsx"));
    // The 1904 system starts 1462 days later than the 1900 one: 43894 + 1462 = 45356, the serial
    // of 5 March 2024. If the flag were ignored, the cell would read as 4 March 2020.
    ASSERT_TRUE(writeHandXlsx(path, QStringLiteral("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>43894</v></c></row>"), QString(),
                              QStringLiteral("<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>"), true));
    const SheetReadResult r = ReadSheetFile(path);
    ASSERT_TRUE(r.ok()) << r.detail.toStdString();
    EXPECT_EQ(r.grid.cell(0, 0).value, QVariant(QDate(2024, 3, 5)));
}

// A number shown as a percentage keeps its fraction and says so; a built-in and a custom
// percentage format both count, a plain number format does not.
TEST_F(SheetReaderTest, APercentageCellSaysItIsOne) {
    const QString path = file(QStringLiteral("percent.xlsx"));
    // A1 uses the built-in percentage format 9. B1 uses a custom one in which the percent sign
    // follows a quoted piece of text, so quoted text has to be skipped without losing the sign
    // after it.
    ASSERT_TRUE(writeHandXlsx(path,
                              QStringLiteral("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>0.21</v></c><c r=\"B1\" s=\"2\"><v>0.06</v></c>"
                                             "<c r=\"C1\" s=\"0\"><v>21</v></c></row>"),
                              QString(),
                              QStringLiteral("<numFmts count=\"1\"><numFmt numFmtId=\"170\" formatCode=\"0.0&quot; pct&quot;%\"/></numFmts>"
                                             "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"9\"/><xf numFmtId=\"170\"/></cellXfs>")));
    const SheetReadResult r = ReadSheetFile(path);
    ASSERT_TRUE(r.ok()) << r.detail.toStdString();
    EXPECT_TRUE(r.grid.cell(0, 0).percent);
    // The value stays the stored fraction, 0.21 and not 21. Code that wants 21 must look at the
    // percent mark, since C1 holds a plain 21 without it.
    EXPECT_EQ(r.grid.cell(0, 0).value.toDouble(), 0.21);
    EXPECT_TRUE(r.grid.cell(0, 1).percent);
    EXPECT_FALSE(r.grid.cell(0, 2).percent);
}

TEST_F(SheetReaderTest, FormulasOfOpenpyxlWithoutCachedValuesGiveNoFormulaText) {
    if (!pythonHas(QStringLiteral("openpyxl"))) GTEST_SKIP() << "python3 with openpyxl is not installed";
    const QString path = file(QStringLiteral("openpyxl.xlsx"));
    // openpyxl stores a formula without calculating it, so the file has no cached result for C2.
    ASSERT_TRUE(runPython(QStringLiteral("import sys, datetime, openpyxl\n"
                                         "wb = openpyxl.Workbook(); ws = wb.active\n"
                                         "ws.append(['PRODUCT_ID', 'Price', 'Twice', 'When'])\n"
                                         "ws.append(['ab12', 10.5, '=B2*2', datetime.datetime(2024, 3, 5, 13, 14, 15)])\n"
                                         "wb.save(sys.argv[1])\n"),
                          path));
    const SheetReadResult r = ReadSheetFile(path);
    ASSERT_TRUE(r.ok()) << r.detail.toStdString();
    // The cell still says it is a formula, which lets a caller tell "never calculated" from a cell
    // that was left blank.
    EXPECT_TRUE(r.grid.cell(1, 2).formula);
    EXPECT_TRUE(r.grid.cell(1, 2).empty());
    EXPECT_EQ(r.grid.cell(1, 3).text(), QStringLiteral("2024-03-05 13:14:15"));
    EXPECT_EQ(r.grid.cell(1, 0).text(), QStringLiteral("ab12"));
}

TEST_F(SheetReaderTest, RefusesMissingUnknownDamagedAndTruncatedFilesWithoutAGrid) {
    const QString good = file(QStringLiteral("good.xlsx"));
    Sheet s;
    s.name = QStringLiteral("P");
    s.columns = {{QStringLiteral("PRODUCT_ID"), SheetCellKind::Text}};
    // Two hundred rows give enough packed data for the cuts and the changed byte below to land
    // inside it.
    for (int i = 0; i < 200; ++i) s.rows.push_back({QStringLiteral("P%1").arg(i)});
    ASSERT_TRUE(WriteXlsx(good, {s}));
    const QByteArray xlsx = bytesOf(QStringLiteral("good.xlsx"));
    // A copy is changed, so the cut files below are still made from intact bytes.
    QByteArray altered = xlsx;
    // A byte in the middle of the packed data: the entry's CRC no longer matches.
    altered[altered.size() / 3] = char(altered[altered.size() / 3] ^ 0x5A);
    writeBytes(QStringLiteral("garbage.xlsx"), QByteArray("this is no workbook at all\n").repeated(20));
    writeBytes(QStringLiteral("empty.xls"), QByteArray());
    // The first bytes decide the format. This file starts like a zip, so the rubbish behind them
    // counts as damage; garbage.xlsx has no known start and is an unknown format, whatever its
    // name says.
    writeBytes(QStringLiteral("zipgarbage.xlsx"), QByteArray("PK\x03\x04", 4) + QByteArray(500, '\x17'));
    // A zip has its directory at the end, so half a file has none. The next file loses just ten
    // bytes, which already breaks the closing record of 22 bytes.
    writeBytes(QStringLiteral("cut.xlsx"), xlsx.left(xlsx.size() / 2));
    writeBytes(QStringLiteral("cutend.xlsx"), xlsx.left(xlsx.size() - 10));
    writeBytes(QStringLiteral("altered.xlsx"), altered);
    // The same idea for .xls: the signature of the container format is right and nothing after it
    // is.
    writeBytes(QStringLiteral("xlsgarbage.xls"), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(1000, '\x33'));
    struct Case {
        // The error is the kind of failure that code can branch on, and the number is the message
        // that goes with it; both are checked.
        const char* name;
        SheetReadError error;
        int message;
    };
    const Case cases[] = {
        {"missing.xlsx", SheetReadError::NotFound, 7202},   {"garbage.xlsx", SheetReadError::UnknownFormat, 7203},
        {"empty.xls", SheetReadError::UnknownFormat, 7203}, {"zipgarbage.xlsx", SheetReadError::Damaged, 7204},
        {"cut.xlsx", SheetReadError::Damaged, 7204},        {"cutend.xlsx", SheetReadError::Damaged, 7204},
        {"altered.xlsx", SheetReadError::Damaged, 7204},    {"xlsgarbage.xls", SheetReadError::Damaged, 7204},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SheetReadResult r = ReadSheetFile(file(QString::fromLatin1(c.name)));
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.message, c.message);
        // A failed read hands over no rows at all, so a caller cannot take part of a file for the
        // whole.
        EXPECT_EQ(r.grid.rowCount(), 0);
    }
    // A folder exists as a path but is no file, and is reported as not found.
    const SheetReadResult folder = ReadSheetFile(dir_.path());
    EXPECT_EQ(folder.error, SheetReadError::NotFound);
    // The untouched original still reads, which shows that the refusals come from the changes and
    // not from the workbook.
    EXPECT_TRUE(ReadSheetFile(good).ok());
}

TEST_F(SheetReaderTest, TruncatedXlsIsRefused) {
    if (!pythonHas(QStringLiteral("xlwt"))) GTEST_SKIP() << "python3 with xlwt is not installed";
    const QString path = file(QStringLiteral("full.xls"));
    ASSERT_TRUE(runPython(QStringLiteral("import sys, xlwt\nwb = xlwt.Workbook(); ws = wb.add_sheet('P')\n"
                                         "for r in range(300): ws.write(r, 0, 'row %d' % r); ws.write(r, 1, r)\nwb.save(sys.argv[1])\n"),
                          path));
    // The whole file must read first; otherwise the refusals below would prove nothing about the
    // cuts.
    ASSERT_TRUE(ReadSheetFile(path).ok());
    const QByteArray whole = bytesOf(QStringLiteral("full.xls"));
    // The cuts fall just past the 512-byte header, halfway, and 100 bytes before the end. The cast
    // on 600 gives the list a single type, which the loop needs.
    for (const qsizetype size : {qsizetype(600), whole.size() / 2, whole.size() - 100}) {
        SCOPED_TRACE(size);
        writeBytes(QStringLiteral("cut.xls"), whole.left(size));
        const SheetReadResult r = ReadSheetFile(file(QStringLiteral("cut.xls")));
        EXPECT_EQ(r.error, SheetReadError::Damaged);
        EXPECT_EQ(r.message, 7204);
        EXPECT_EQ(r.grid.rowCount(), 0);
    }
}

TEST_F(SheetReaderTest, CancelsWhileReadingAndReportsProgress) {
    const QString path = file(QStringLiteral("big.xlsx"));
    Sheet s;
    s.name = QStringLiteral("P");
    s.columns = {{QStringLiteral("PRODUCT_ID"), SheetCellKind::Text}, {QStringLiteral("SalesEX"), SheetCellKind::Money}};
    // With 20000 rows the read takes long enough to report progress between its start and its end.
    for (int i = 0; i < 20000; ++i) s.rows.push_back({QStringLiteral("P%1").arg(i), i * 0.5});
    ASSERT_TRUE(WriteXlsx(path, {s}));

    std::vector<int> seen;
    // The callback gets the progress and answers whether to go on: true continues, false cancels.
    const SheetReadResult whole = ReadSheetFile(path, [&](int p) {
        seen.push_back(p);
        return true;
    });
    ASSERT_TRUE(whole.ok());
    EXPECT_EQ(whole.grid.rowCount(), 20001);
    // At least one report must fall between the first, 0, and the last, 100. Together with the
    // sort check below, this means progress never runs backward.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 100);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

    // With 0 the very first report, p = 0, is already refused. With 40 the reading goes on through
    // the lower reports and stops at the first one of 40 or more.
    for (const int stopAt : {0, 40}) {
        SCOPED_TRACE(stopAt);
        int calls = 0;
        const SheetReadResult r = ReadSheetFile(path, [&](int p) {
            ++calls;
            return p < stopAt;
        });
        EXPECT_EQ(r.error, SheetReadError::Cancelled);
        EXPECT_EQ(r.message, 7205);
        EXPECT_EQ(r.grid.rowCount(), 0);
        // Shows that the callback was really asked, so the cancelled result is its doing.
        EXPECT_GE(calls, 1);
    }
}

TEST_F(SheetReaderTest, AMissingOrFailingReaderProgramGivesAnErrorNotAHalfGrid) {
    const QString path = file(QStringLiteral("one.xlsx"));
    Sheet s;
    s.name = QStringLiteral("P");
    s.columns = {{QStringLiteral("A"), SheetCellKind::Text}};
    s.rows = {{QStringLiteral("x")}};
    ASSERT_TRUE(WriteXlsx(path, {s}));

    // The reading is done by a separate program, and this path names one that does not exist.
    SetSheetReaderProgram(file(QStringLiteral("no-such-reader")));
    SheetReadResult r = ReadSheetFile(path);
    EXPECT_EQ(r.error, SheetReadError::Damaged);
    // The error kind is the same as for a damaged file; only the message number, 7206 against
    // 7204, tells that the program could not be used.
    EXPECT_EQ(r.message, 7206);

    // A reader that answers with the start of a grid and then stops, once normally and once by a crash.
    for (const char* tail : {"exit 0", "kill -SEGV $$"}) {
        SCOPED_TRACE(tail);
        const QString script = file(QStringLiteral("half-reader"));
        QFile f(script);
        // Both rounds write the same script file, so the old content is cut off first.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("#!/bin/sh\nprintf 'VDSG\\000\\000\\000\\005\\000\\000\\000\\001'\n") + tail + "\n");
        // The file is closed before it is run: this flushes the text, and Linux refuses to execute
        // a file that is still open for writing.
        f.close();
        // A newly written file is not executable; without this the program would fail to start and
        // the test would not reach the half answer.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        SetSheetReaderProgram(script);
        r = ReadSheetFile(path);
        EXPECT_EQ(r.error, SheetReadError::Damaged);
        EXPECT_EQ(r.message, 7204);
        EXPECT_EQ(r.grid.rowCount(), 0);
    }
}

}  // namespace
}  // namespace vd
