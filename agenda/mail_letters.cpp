#include "agenda/mail_letters.h"

#include "billing/document_print.h"
#include "core/base/cp1252.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "memberships/inscription_types.h"
#include "memberships/type_setup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <cmath>
#include <stdexcept>

namespace vd {

namespace {

Q_LOGGING_CATEGORY(lcMailLetters, "veldesk.agenda.letters")

// A letter file that could not be read ends the run.
struct UnreadableFile : std::runtime_error {
    using std::runtime_error::runtime_error;
};

QString mailDocsFolder(const TData& data) { return QDir(data.AppDir).filePath(QStringLiteral("MailDocs")); }

// The text of a file of the mail documents folder: only a plain name inside it.
QString readMailDocument(const TData& data, const QString& name) {
    const QString path = FollowUpDocumentPath(mailDocsFolder(data), name);
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) throw UnreadableFile(name.toStdString());
    return decodeTextFile(f.readAll());
}

// The run's memory of the last letter given: only a letter makes a household.
struct LastLetter {
    bool given = false;
    QString zipCode, address;
    bool sameHousehold(const MailRunMember& m) const { return given && m.zipCode == zipCode && m.address == address; }
    void remember(const MailRunMember& m) {
        given = true;
        zipCode = m.zipCode;
        address = m.address;
    }
};

bool printLetter(TData& data, DocumentOutput& out, const QString& text, int member) {
    MergeContext context;
    context.memberNumber = member;
    context.purpose = MergePurpose::PrintedLetter;
    return PrintRtfLetter(data, out, text, false, false, 0, context);
}

// A member's step that threw is taken back with his letters; what was done before stays and is
// printed. The run's failure message.
int failedStep(const std::exception& e, BatchDocumentOutput& batch, int stepStart) {
    batch.dropFrom(stepStart);
    if (dynamic_cast<const UnreadableFile*>(&e)) {
        qCWarning(lcMailLetters) << "letter file not read:" << e.what();
        return kMsgMailLetterFileUnreadable;
    }
    qCWarning(lcMailLetters) << "letter run stopped:" << e.what();
    return kMsgMailLetterRunFailed;
}

bool keepGoing(const MailRun& run, int position, int count) { return !run.progress || run.progress(position, count); }

MailRunResult generalRun(TData& data, const MailRun& run, DocumentOutput& target) {
    MailRunResult result;
    const auto docs = selectRows(data, "maildocs", QStringLiteral("ID = ?"), {run.document});
    if (docs.empty()) {
        result.message = kMsgMailNothingPrintable;
        return result;
    }
    const QVariantMap& doc = docs.front();
    const bool printBody = valueOf(doc, QStringLiteral("printBody")).toBool();
    const bool printAttachment = valueOf(doc, QStringLiteral("printAttachment")).toBool();
    const QString attachment = valueOf(doc, QStringLiteral("attachment")).toString();
    const QString body = valueOf(doc, QStringLiteral("Body")).toString();
    if (valueOf(doc, QStringLiteral("StopSending")).toBool()) {
        result.message = kMsgMailDocStopped;
        return result;
    }
    const bool attachmentPrinted = printAttachment && IsPrintableMailAttachment(attachment);
    if ((!printBody && !printAttachment) || (!printBody && !attachmentPrinted)) {
        result.message = kMsgMailNothingPrintable;
        return result;
    }
    const std::vector<MailRunMember> members = ReadMailRunMembers(data, run.group, MailRunMode::Letters, run.printAll, run.sort);
    BatchDocumentOutput batch(target);
    LastLetter last;
    std::vector<int> recorded;
    const int n = int(members.size());
    QString attachmentText;
    bool attachmentRead = false;
    int stepStart = 0;  // the batch's letters before the member's step
    try {
        for (int i = 0; i < n; ++i) {
            const MailRunMember& m = members[size_t(i)];
            stepStart = batch.size();
            if (!MailDocumentSent(data, run.document, m.number)) {
                // The record is the claim; a step that fails takes it back with the transaction.
                Transaction tx(data.database());
                if (RecordMailDocumentSent(data, run.document, m.number)) {
                    if (!last.sameHousehold(m)) {
                        if (printBody) printLetter(data, batch, body, m.number);
                        if (attachmentPrinted) {
                            if (!attachmentRead) {
                                attachmentText = readMailDocument(data, attachment);
                                attachmentRead = true;
                            }
                            printLetter(data, batch, attachmentText, m.number);
                        }
                        last.remember(m);
                    }
                    tx.commit();
                    recorded.push_back(m.number);
                    ++result.count;
                }
            }
            if (!keepGoing(run, i + 1, n)) break;
        }
    } catch (const std::exception& e) {
        result.failure = failedStep(e, batch, stepStart);
    }
    result.message = kMsgMailRunDone;
    if (!batch.flush(QStringLiteral("letters-") + QString::number(run.document))) {
        // Nothing went to paper: the members keep the document to come.
        ForgetMailDocumentSent(data, run.document, recorded);
        result.count = 0;
        result.failure = kMsgDocumentNotPrinted;
        return result;
    }
    if (result.count > 0) MarkMailDocument(data, run.document, kMailDocPrinted);
    return result;
}

// The follow-up step a user-mode row's task names; nothing when the task, its inscription type or
// the step is missing.
std::optional<FollowUp> taskFollowUp(TData& data, int taskId) {
    if (taskId <= 0) return std::nullopt;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT IType, FollowID FROM GeneratedTasks WHERE ID = ?"), {taskId});
    if (!q.next()) return std::nullopt;
    const int type = q.value(0).toInt();
    const int nr = q.value(1).toInt();
    q.finish();
    if (scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM InscrTypes WHERE ID = ?"), {type}).toInt() == 0) return std::nullopt;
    for (FollowUp& f : listFollowUps(data, type))
        if (f.Nr == nr) return std::move(f);
    return std::nullopt;
}

MailRunResult userRun(TData& data, const MailRun& run, DocumentOutput& target) {
    MailRunResult result;
    const std::vector<MailRunMember> members = ReadMailRunMembers(data, run.group, MailRunMode::Letters, run.printAll, run.sort);
    BatchDocumentOutput batch(target);
    LastLetter last;
    const int n = int(members.size());
    std::vector<std::pair<int, bool>> ticked;  // the rows this run handled, and whether their task was open
    int stepStart = 0;  // the batch's letters before the member's step
    try {
        for (int i = 0; i < n; ++i) {
            const MailRunMember& m = members[size_t(i)];
            stepStart = batch.size();
            if (m.status != 1) {
                const bool household = last.sameHousehold(m);
                std::optional<FollowUp> step;
                if (!household) step = taskFollowUp(data, m.taskId);
                if (household || step) {
                    // The tick is the claim; a step that fails takes it back.
                    Transaction tx(data.database());
                    const bool taskOpen = m.taskId > 0 &&
                        !scalar(data.database(), QStringLiteral("SELECT Done FROM GeneratedTasks WHERE ID = ?"), {m.taskId}).toBool();
                    if (MarkMailMemberHandled(data, m.rowId)) {
                        if (step) {
                            if (step->PrintBody) printLetter(data, batch, step->MailBody, m.number);
                            if (step->PrintAttachment && IsPrintableMailAttachment(step->Docname))
                                printLetter(data, batch, readMailDocument(data, step->Docname), m.number);
                            last.remember(m);
                        }
                        tx.commit();
                        ticked.emplace_back(m.rowId, taskOpen);
                        ++result.count;
                    }
                }
                // A row without task or plan step stays open for the next run.
            }
            if (!keepGoing(run, i + 1, n)) break;
        }
    } catch (const std::exception& e) {
        result.failure = failedStep(e, batch, stepStart);
    }
    result.message = kMsgMailRunDone;
    if (!batch.flush(QStringLiteral("letters-user-") + QString::number(run.user))) {
        // Nothing went to paper: the rows are to do again.
        for (const auto& [row, taskOpen] : ticked) ReopenMailMemberRow(data, row, taskOpen);
        result.count = 0;
        result.failure = kMsgDocumentNotPrinted;
    }
    return result;
}

}  // namespace

bool IsPrintableMailAttachment(const QString& fileName) {
    return QFileInfo(fileName).suffix().toUpper().contains(QLatin1String("RTF"));
}

MailRunResult RunMailLetters(TData& data, const MailRun& run, DocumentOutput& out) {
    return run.user > 0 ? userRun(data, run, out) : generalRun(data, run, out);
}

}  // namespace vd
