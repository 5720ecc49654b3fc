#include "agenda/mail_email_run.h"

#include "billing/document_print.h"

#include "agenda/mail_queue.h"
#include "core/base/cp1252.h"
#include "core/base/ini_file.h"
#include "core/base/app_paths.h"
#include "platform/secret_store.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/letters/rtf_reader.h"
#include "core/letters/template_merge.h"
#include "core/settings/workstation_settings.h"
#include "members/member_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <optional>

namespace vd {

namespace {

// Merges one member's texts: the tag table read once per run, each tag's value once per member
// (the body and the attachment share them).
class MemberMerge {
public:
    // `run` holds what every member's letter shares (the run's day): copied, not made anew, so
    // the date is not read again for each member.
    MemberMerge(const TData& data, const TagTable& tags, int member, const QVariantMap* row, const MergeContext& run)
        : data_(data), tags_(tags), context_(run) {
        context_.memberNumber = member;
        context_.memberRow = row;
        context_ = WithOwnersAmounts(data, context_);
    }
    QString merge(const QString& text) {
        if (!text.contains(QStringLiteral("@["))) return text;
        const bool rtf = IsRtfText(text);
        return ReplaceTemplatePlaceholders(tags_, text, [&](int tag) -> std::optional<QString> {
            auto it = values_.constFind(tag);
            if (it == values_.constEnd()) it = values_.insert(tag, TagValue(data_, tag, context_));
            std::optional<QString> v = *it;
            if (v && rtf) *v = RtfEscapeText(*v);
            return v;
        });
    }

private:
    const TData& data_;
    const TagTable& tags_;
    MergeContext context_;
    QHash<int, std::optional<QString>> values_;
};

// The sender attaches MailDocs + the queued name, and the run reads an RTF one from there: only a
// plain name of that folder, so that a stored name with a path cannot reach another file.
void checkAttachmentName(const QString& name) {
    if (name.isEmpty()) return;
    if (QFileInfo(name).fileName() != name || name == QLatin1String("..") || name == QLatin1String(".") || name.contains(QLatin1Char('\\')))
        throw std::runtime_error("the attachment name is not a file of the mail documents: " + name.toStdString());
}

bool isRtfName(const QString& name) { return QFileInfo(name).suffix().toUpper().contains(QStringLiteral("RTF")); }

// The files of the mail-documents folder a run attaches, each read once.
class AttachmentFiles {
public:
    explicit AttachmentFiles(const TData& data) : folder_(QDir(data.AppDir).filePath(QStringLiteral("MailDocs"))) {}
    const QString& text(const QString& name) {
        auto it = texts_.constFind(name);
        if (it != texts_.constEnd()) return *it;
        checkAttachmentName(name);
        QFile f(QDir(folder_).filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("the attachment cannot be read: " + f.fileName().toStdString() + ": " + f.errorString().toStdString());
        return *texts_.insert(name, decodeTextFile(f.readAll()));
    }

private:
    QString folder_;
    QHash<QString, QString> texts_;
};

struct Definition {
    QString subject, body, attachmentName;
};

std::optional<Definition> followUpOf(const TData& data, int task) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT F.Descr, F.MailBody, F.Docname FROM GeneratedTasks T "
                                         "JOIN InscrTypes IT ON IT.ID = T.IType "
                                         "JOIN InsTypeFollowUps F ON F.IType = T.IType AND F.Nr = T.FollowID WHERE T.ID = ?"),
                          {task});
    if (!q.next()) return std::nullopt;
    return Definition{q.value(0).toString(), q.value(1).toString(), q.value(2).toString().trimmed()};
}

}  // namespace

bool IsQueueableEmailAddress(const QString& address) {
    return !IsEmailAddressInvalid(address) && address.size() <= kMailQueueAddressLength;
}

MailQueueRunFailed::MailQueueRunFailed(int queued_, std::exception_ptr cause_, const std::string& what)
    : std::runtime_error(what), queued(queued_), cause(std::move(cause_)) {}

MailRunResult QueueMailRun(TData& data, const MailRun& run,
                           const std::function<QString(const MailRunMember&, const QString& address)>& fixAddress) {
    MailRunResult out;
    out.message = kMsgMailRunDone;
    const bool userMode = run.user > 0;
    Definition document;
    if (!userMode) {
        QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT Subject, Body, attachment, StopSending FROM maildocs WHERE ID = ?"),
                              {run.document});
        if (!q.next()) return out;
        if (q.value(3).toBool()) {
            out.message = kMsgMailDocStopped;
            return out;
        }
        document = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString().trimmed()};
    }
    AttachmentFiles files(data);
    // The document's attachment is checked, and an RTF one read, before the first member: a bad
    // name or a missing file queues nothing.
    if (!userMode) checkAttachmentName(document.attachmentName);
    if (!userMode && isRtfName(document.attachmentName)) files.text(document.attachmentName);
    const TagTable tags = TagTable::read(data);
    // One date for the whole run: every member's letter is of the day it started.
    const MergeContext runContext;

    const std::vector<MailRunMember> members = ReadMailRunMembers(data, run.group, MailRunMode::Email, false, run.sort);
    const int n = int(members.size());
    // What every member's step needs, read at once: who has the document already (a hint: the
    // claim below decides), and the rows the merge takes the members' values from.
    QSet<int> sent;
    if (!userMode) {
        QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ClientID FROM mailmembdoc WHERE DocID = ?"), {run.document});
        while (q.next()) sent.insert(q.value(0).toInt());
    }
    QHash<int, QVariantMap> rows;
    for (QVariantMap& row : selectRows(data, QStringLiteral("Members"),
                                       QStringLiteral("Number IN (SELECT ClientID FROM mailgrmembers WHERE %1 = ?)")
                                           .arg(data.dialect().ident(QStringLiteral("Group"))),
                                       {run.group}))
        rows.insert(valueOf(row, QStringLiteral("Number")).toInt(), std::move(row));
    for (int i = 0; i < n; ++i) {
        const MailRunMember& m = members[size_t(i)];
        try {
            const auto row = rows.constFind(m.number);
            bool eligible = row != rows.constEnd() && (userMode ? m.status != 1 : !sent.contains(m.number));
            std::optional<Definition> def;
            if (eligible && userMode) {
                def = m.taskId > 0 ? followUpOf(data, m.taskId) : std::nullopt;
                eligible = def.has_value();
            }
            QString address = m.email;
            bool corrected = false;
            if (eligible && !IsQueueableEmailAddress(address)) {
                address = fixAddress ? fixAddress(m, address) : QString();
                eligible = IsQueueableEmailAddress(address);
                corrected = true;
            }
            if (eligible) {
                const Definition& d = userMode ? *def : document;
                if (userMode) checkAttachmentName(d.attachmentName);
                // A corrected member is read again: his row has changed since.
                MemberMerge merge(data, tags, m.number, corrected ? nullptr : &*row, runContext);
                QueuedMail mail;
                mail.email = address.trimmed();
                mail.subject = d.subject;
                mail.body = merge.merge(d.body);
                mail.parsed = isRtfName(d.attachmentName);
                if (!d.attachmentName.isEmpty()) mail.fname = userMode ? QStringLiteral(";;") + d.attachmentName : d.attachmentName;
                if (mail.parsed) mail.attachment = merge.merge(files.text(d.attachmentName));
                mail.member = m.number;
                mail.document = userMode ? 0 : run.document;
                // The member's record is the claim: another desk that recorded him first leaves
                // him out, and his queue row goes only with his record.
                Transaction tx(data.database());
                const bool claimed = userMode ? MarkMailMemberHandled(data, m.rowId) : RecordMailDocumentSent(data, run.document, m.number);
                if (claimed) {
                    EnqueueMail(data, mail);
                    tx.commit();
                    ++out.count;
                }
            }
        } catch (...) {
            throw MailQueueRunFailed(out.count, std::current_exception(), "the e-mail run stopped at a member");
        }
        if (run.progress && !run.progress(i + 1, n)) break;
    }
    return out;
}

int SaveMailBatchSettings(const QString& mailnums, const QString& mailper) {
    bool ok1 = false, ok2 = false;
    const int nums = mailnums.trimmed().toInt(&ok1);
    const int per = mailper.trimmed().toInt(&ok2);
    if (!ok1 || !ok2 || nums < 1 || per < 1) return kMsgMailBatchNotANumber;
    WorkstationSettings next = ws();
    next.mailnums = nums;
    next.mailper = per;
    // Both keys in one write of the file: when it cannot be written, nothing has changed.
    IniFile ini = IniFile::load(iniFilePath());
    next.writeSetting(ini, QStringLiteral("mailnums"), SecretStore::installation());
    next.writeSetting(ini, QStringLiteral("mailper"), SecretStore::installation());
    if (!ini.save(iniFilePath())) return kMsgMailBatchNotWritten;
    ws() = next;
    return 0;
}

}  // namespace vd
