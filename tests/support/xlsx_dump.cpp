// Prints the cells of an .xlsx file for the tests (support/xlsx_reader.h), read with QuaZip and
// QXmlStreamReader: a line "S<TAB>name" per sheet, then "C<TAB>row<TAB>column<TAB>format<TAB>value"
// per cell, rows and columns from 0, tabs, newlines and backslashes in texts escaped.
#include <QCoreApplication>
#include <QTextStream>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

QString escaped(QString t) {
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    t.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return t;
}

QByteArray entry(QuaZip& zip, const QString& name) {
    if (!zip.setCurrentFile(name)) return {};
    QuaZipFile f(&zip);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// "B12" -> column 1 (from 0).
int columnOf(const QString& ref) {
    int col = 0;
    for (QChar c : ref) {
        if (!c.isLetter()) break;
        col = col * 26 + (c.toUpper().unicode() - 'A' + 1);
    }
    return col - 1;
}

int dump(const QString& path, QTextStream& out) {
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip)) {
        QTextStream(stderr) << "not opened as a zip file: error " << zip.getZipError() << "\n";
        return 1;
    }

    std::vector<QString> shared;
    {
        QXmlStreamReader x(entry(zip, QStringLiteral("xl/sharedStrings.xml")));
        QString text;
        bool in = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si")) { in = true; text.clear(); }
            else if (x.isStartElement() && x.name() == QLatin1String("t") && in) text += x.readElementText();
            else if (x.isEndElement() && x.name() == QLatin1String("si")) { in = false; shared.push_back(text); }
        }
    }
    // Style index -> number format code.
    std::vector<QString> styleFormat;
    {
        std::map<int, QString> codes{{14, QStringLiteral("m/d/yyyy")}};
        QXmlStreamReader x(entry(zip, QStringLiteral("xl/styles.xml")));
        bool inXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("numFmt"))
                codes[x.attributes().value(QLatin1String("numFmtId")).toInt()] = x.attributes().value(QLatin1String("formatCode")).toString();
            else if (x.isStartElement() && x.name() == QLatin1String("cellXfs")) inXfs = true;
            else if (x.isEndElement() && x.name() == QLatin1String("cellXfs")) inXfs = false;
            else if (inXfs && x.isStartElement() && x.name() == QLatin1String("xf")) {
                const int id = x.attributes().value(QLatin1String("numFmtId")).toInt();
                styleFormat.push_back(codes.count(id) ? codes[id] : QString());
            }
        }
    }
    std::vector<QString> sheets;
    {
        QXmlStreamReader x(entry(zip, QStringLiteral("xl/workbook.xml")));
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("sheet"))
                sheets.push_back(x.attributes().value(QLatin1String("name")).toString());
        }
    }
    for (size_t s = 0; s < sheets.size(); ++s) {
        QXmlStreamReader x(entry(zip, QStringLiteral("xl/worksheets/sheet%1.xml").arg(s + 1)));
        out << "S\t" << escaped(sheets[s]) << "\n";
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement() || x.name() != QLatin1String("c")) continue;
            const QString ref = x.attributes().value(QLatin1String("r")).toString();
            const QString type = x.attributes().value(QLatin1String("t")).toString();
            const int style = x.attributes().value(QLatin1String("s")).toInt();
            QString value;
            while (!(x.isEndElement() && x.name() == QLatin1String("c")) && !x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == QLatin1String("v")) value = x.readElementText();
            }
            if (type == QLatin1String("s")) value = shared.at(size_t(value.toInt()));
            const int row = QStringView(ref).mid(ref.indexOf(QRegularExpression(QStringLiteral("[0-9]")))).toInt() - 1;
            const int col = columnOf(ref);
            if (row < 0 || col < 0) continue;
            out << "C\t" << row << "\t" << col << "\t"
                << escaped(style < int(styleFormat.size()) ? styleFormat[size_t(style)] : QString()) << "\t" << escaped(value) << "\n";
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) return 2;
    QTextStream out(stdout);
    return dump(QString::fromLocal8Bit(argv[1]), out);
}
