/*
 * Reads and writes the club's predefined comments and the groups they belong to. Each write opens
 * a transaction, notifies the data module of the changed table only when a row was really touched,
 * and commits last; a refused edit leaves before the commit. Group names are stored once per
 * language, so the order of LanguageNames ties together the columns, the captions read for them
 * and the values bound on insert. Comment texts are trimmed before they are checked and stored.
 */
#include "core/texts/return_reasons.h"

#include "core/base/languages.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

namespace vd {

namespace {
namespace rt = tbl::Returns;
namespace cg = tbl::CommentsGroups;

// The fixed groups and the captions that name them.
struct FixedGroup {
    int id;
    int caption;
};
constexpr FixedGroup kFixedGroups[] = {
    {kCommentGroupReturn, 6180},
    {kCommentGroupClosing, 6181},
    {kCommentGroupStop, 6182},
};

// Shared condition for one row of Returns; the number itself is bound by the caller and never put
// into the statement.
QString idIs(const TData& data) { return data.dialect().ident(rt::ID) + QStringLiteral(" = ?"); }

// The fixed groups the table does not hold yet.
std::vector<FixedGroup> missingGroups(const TData& data) {
    const Dialect& d = data.dialect();
    std::vector<FixedGroup> out;
    for (const FixedGroup& g : kFixedGroups)
        if (!scalar(data.database(), QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(d.ident(cg::TABLE), d.ident(cg::ID)), {g.id})
                 .isValid())
            out.push_back(g);
    return out;
}

// A caption in every language, read from the database being opened (the text caches follow the
// program's current data module, which this may not be yet); a language without a text of its
// own takes the English one.
QStringList captionInEveryLanguage(const TData& data, int number) {
    const Dialect& d = data.dialect();
    const QStringList& languages = LanguageNames();
    // A database whose catalogue has no Captions table gives an empty list, whereas a missing
    // caption row gives one empty text per language.
    if (!data.catalogue().table(QStringLiteral("Captions"))) return QStringList();
    QStringList columns;
    for (const QString& l : languages) columns << d.ident(l);
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(columns.join(QStringLiteral(", ")), d.ident(QStringLiteral("Captions")),
                                                                                d.ident(QStringLiteral("ID"))),
                          {number});
    QStringList out;
    const bool found = q.next();
    // Relies on English being the first name in LanguageNames, and so the first column selected.
    const QString english = found ? q.value(0).toString() : QString();
    for (int i = 0; i < languages.size(); ++i) {
        const QString text = found ? q.value(i).toString() : QString();
        // A text of only blanks counts as missing too: if Greek holds "  " and English "Return",
        // the Greek entry becomes "Return".
        out << (text.trimmed().isEmpty() ? english : text);
    }
    return out;
}

}  // namespace

// Sorted by text and then by number, so that two comments with the same wording keep a fixed
// order.
std::vector<ReturnReason> readReturnReasons(const TData& data, int group) {
    const Dialect& d = data.dialect();
    std::vector<ReturnReason> out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? ORDER BY %2, %1")
                              .arg(d.ident(rt::ID), d.ident(rt::Reason), d.ident(rt::TABLE), d.ident(rt::GroupID)),
                          {group});
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

QString commentText(const TData& data, int id) {
    const Dialect& d = data.dialect();
    return scalar(data.database(), QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(d.ident(rt::Reason), d.ident(rt::TABLE), idIs(data)),
                  {id})
        .toString();
}

// languageIndexOf counts from 1 and gives 1 for an unknown language, so subtracting 1 yields a
// valid list position, with English at 0.
QString commentGroupNameColumn(const QString& language) { return LanguageNames().at(languageIndexOf(language) - 1); }

std::vector<CommentGroup> readCommentGroups(const TData& data, const QString& language) {
    const Dialect& d = data.dialect();
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT %1, %2, %3 FROM %4 ORDER BY %1")
                                               .arg(d.ident(cg::ID), d.ident(cg::English),
                                                    d.ident(commentGroupNameColumn(language)), d.ident(cg::TABLE)));
    std::vector<CommentGroup> out;
    while (q.next()) {
        QString name = q.value(2).toString();
        // The English name is selected in the same row for this case, which saves a second query.
        if (name.trimmed().isEmpty()) name = q.value(1).toString();
        out.push_back({q.value(0).toInt(), name});
    }
    return out;
}

// Compares exactly, case included, so the name must come from a list read in the same language.
// With two groups of equal name the earlier one, which has the lower number in a list from
// readCommentGroups, wins.
int commentGroupOfName(const std::vector<CommentGroup>& groups, const QString& name) {
    for (const CommentGroup& g : groups)
        if (g.name == name) return g.ID;
    return 0;
}

void EnsureCommentGroups(TData& data) {
    if (!data.catalogue().table(QString(cg::TABLE))) return;
    if (missingGroups(data).empty()) return;  // the usual start: nothing to write
    const Dialect& d = data.dialect();
    QSqlDatabase db = data.database();
    // Columns, marks and values must keep one order: number, GroupName, then the languages as
    // LanguageNames lists them. captionInEveryLanguage returns its texts in that same order.
    QStringList columns{d.ident(cg::ID), d.ident(cg::GroupName)};
    QStringList marks{QStringLiteral("?"), QStringLiteral("?")};
    for (const QString& l : LanguageNames()) {
        columns << d.ident(l);
        marks << QStringLiteral("?");
    }
    // Two desks opening a new database at once: the second finds the number taken and adds
    // nothing.
    const QString insert = QStringLiteral("INSERT INTO CommentsGroups (%1) VALUES (%2) ON CONFLICT (%3) DO NOTHING")
                               .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")), d.ident(cg::ID));
    Transaction tx(db);
    bool added = false;
    // Asked again inside the transaction, since another desk may have added a group after the
    // first check.
    for (const FixedGroup& g : missingGroups(data)) {
        const QStringList names = captionInEveryLanguage(data, g.caption);
        // GroupName takes the English caption. Every name is cut to 32 characters, here and in the
        // language columns.
        QVariantList values{g.id, names.value(0).left(32)};
        for (const QString& n : names) values << n.left(32);
        // The insert stands left of the || so that it runs for every group; with the operands
        // swapped, the first success would skip the remaining inserts. A conflict affects no row
        // and leaves the flag as it was.
        added = execSql(db, insert, values).numRowsAffected() > 0 || added;
    }
    if (added) data.notifyChanged(cg::TABLE);
    tx.commit();
}

CommentWrite AddComment(TData& data, int group, const QString& text) {
    const QString reason = text.trimmed();
    if (reason.isEmpty()) return {kMsgCommentEmpty, 0};
    Transaction tx(data.database());
    const QVariant key = insertRow(data, rt::TABLE, {{rt::GroupID, group}, {rt::Reason, reason}});
    // Thrown before the commit, because the caller needs the number to find the comment again.
    if (!key.isValid()) throw DbError(QStringLiteral("the new comment got no ID"));
    data.notifyChanged(rt::TABLE);
    tx.commit();
    return {0, key.toInt()};
}

CommentWrite SaveComment(TData& data, int id, const QString& loaded, const QString& edited) {
    const QString reason = edited.trimmed();
    if (reason.isEmpty()) return {kMsgCommentEmpty, id};
    Transaction tx(data.database());
    // Passes the text as it was when editing began along with the new one, so that a change made
    // elsewhere shows up as a conflict instead of being overwritten. The row is looked for first:
    // a deleted comment is reported as gone, not as changed.
    const EditedRowWrite w = writeEditedRow(data, rt::TABLE, {{rt::Reason, loaded}}, {{rt::Reason, reason}}, idIs(data), {id});
    if (!w.found) return {kMsgCommentGone, id};
    if (!w.conflicts.empty()) return {kMsgCommentChanged, id};
    // Saving an unchanged text writes no column; it still counts as success, but nobody is
    // notified.
    if (!w.written.isEmpty()) data.notifyChanged(rt::TABLE);
    tx.commit();
    return {0, id};
}

bool DeleteComment(TData& data, int id) {
    Transaction tx(data.database());
    // A number that no longer exists deletes nothing and returns false, without a notification.
    const bool deleted = deleteRows(data, rt::TABLE, idIs(data), {id}) > 0;
    if (deleted) data.notifyChanged(rt::TABLE);
    tx.commit();
    return deleted;
}

}  // namespace vd
