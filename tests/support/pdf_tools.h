#pragma once
// Reading a printed PDF back with poppler's tools (pdftotext, pdfinfo). Fonts differ between
// machines and some draw "ff", "fi" ... as one ligature glyph, which pdftotext gives back as one
// character: the text is returned with those spelled out, so a test reads the words it printed.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vd::test {

// The tool's standard output; empty when it did not run or failed.
inline QString RunPdfTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
    QString out = QString::fromUtf8(p.readAllStandardOutput());
    static const std::pair<char16_t, const char*> ligatures[] = {
        {u'\uFB00', "ff"}, {u'\uFB01', "fi"}, {u'\uFB02', "fl"}, {u'\uFB03', "ffi"}, {u'\uFB04', "ffl"}, {u'\uFB05', "st"}, {u'\uFB06', "st"},
    };
    for (const auto& [glyph, letters] : ligatures) out.replace(QChar(glyph), QLatin1String(letters));
    return out;
}

// The page text of the PDF, laid out as printed (pdftotext -layout).
inline QString PdfText(const QString& path) { return RunPdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}); }

}  // namespace vd::test
