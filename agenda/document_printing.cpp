/*
 * Merges one template with each member's data, writes the result to that member's own file and
 * then prints it. The template, its encoding and the tag table are read once before the loop, so
 * every member gets the same source text. The first failure ends the run, and the returned counts
 * and file list still cover the work done up to then.
 */
#include "agenda/document_printing.h"

#include "billing/document_print.h"
#include "core/base/cp1252.h"
#include "core/db/data_module.h"
#include "core/letters/rtf_reader.h"
#include "core/letters/template_merge.h"
#include "platform/private_files.h"

#include <QFile>
#include <QStringDecoder>

namespace vd {

namespace {

// Replaces one character by one underscore, so the length stays the same: "a/b:c" becomes "a_b_c".
QString plainPart(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('_');
    return out;
}

}  // namespace

QString PrintedDocumentName(const QString& idMethod, int number, const QString& templateName) {
    // lastIndexOf gives -1 when a separator is absent, so a name without folders starts at 0 and
    // is kept whole.
    const QString own = templateName.mid(std::max(templateName.lastIndexOf(QLatin1Char('/')), templateName.lastIndexOf(QLatin1Char('\\'))) + 1);
    // "." and ".." alone cannot arise: the number sits between the parts.
    return QStringLiteral("%1_%2_%3").arg(plainPart(idMethod.trimmed())).arg(number).arg(plainPart(own));
}

PrintDocumentsRun PrintDocumentForMembers(TData& data, DocumentOutput& out, const QString& templatePath,
                                          const std::vector<PrintDocumentMember>& members,
                                          const std::function<bool(int done, int total)>& progress) {
    PrintDocumentsRun run;
    if (templatePath.isEmpty() || members.empty()) return run;
    QFile file(templatePath);
    if (!file.open(QIODevice::ReadOnly)) {
        run.message = kMsgPrintDocTemplateUnreadable;
        return run;
    }
    const QByteArray bytes = file.readAll();
    // Decoded only to learn whether the bytes are valid UTF-8; the members' files are written back
    // in UTF-8 if so, else in CP1252. A pure ASCII template counts as UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)utf8.decode(bytes);
    const bool sourceUtf8 = !utf8.hasError();
    const QString text = decodeTextFile(bytes);
    const bool rtf = IsRtfText(text);
    const TagTable tags = TagTable::read(data);
    QString folder = data.LinkedRTFDir;
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    if (!makePrivateFolders(folder)) {
        run.message = kMsgPrintDocNotSaved;
        return run;
    }
    const int total = int(members.size());
    for (int i = 0; i < total; ++i) {
        const PrintDocumentMember& m = members[size_t(i)];
        MergeContext context;
        context.memberNumber = m.number;
        context = WithOwnersAmounts(data, context);
        const auto value = [&](int tag) -> std::optional<QString> {
            std::optional<QString> v = TagValue(data, tag, context);
            // Only the inserted value is escaped, since the template's own RTF markup must stay
            // intact.
            if (v && rtf) *v = RtfEscapeText(*v);
            return v;
        };
        const QString merged = text.contains(QStringLiteral("@[")) ? ReplaceTemplatePlaceholders(tags, text, value) : text;
        const QString target = folder + PrintedDocumentName(m.idMethod, m.number, templatePath);
        if (!writeFileAtomically(target, sourceUtf8 ? merged.toUtf8() : toCp1252(merged))) {
            run.message = kMsgPrintDocNotSaved;
            return run;
        }
        // Listed before printing, so after a failed print `files` holds one entry more than
        // `printed` counts.
        run.files << target;
        if (!PrintRtfLetter(data, out, merged, false, false, 0, context)) {
            run.message = kMsgDocumentNotPrinted;
            return run;
        }
        ++run.printed;
        // Asked after the last member too, so a false answer there still sets `stopped`.
        if (progress && !progress(i + 1, total)) {
            run.stopped = true;
            return run;
        }
    }
    return run;
}

}  // namespace vd
