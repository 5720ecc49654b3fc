#pragma once
// The predefined comments of the club (table Returns) by group (table CommentsGroups): the
// return reasons of the register (group 1), the closing reasons of an inscription (group 2) and
// the reasons of a stop period (group 3). The one write path of both tables: the fixed groups,
// and every comment added, changed or deleted; the pick lists and the maintenance list read
// through here too.
#include <QString>
#include <QStringList>
#include <vector>

namespace vd {

class TData;

struct ReturnReason {
    int ID = 0;
    QString Reason;
};

// The groups every club database holds (fixed data: no screen edits them).
inline constexpr int kCommentGroupReturn = 1;
inline constexpr int kCommentGroupClosing = 2;
inline constexpr int kCommentGroupStop = 3;

// The comment text is longer than this column holds.
inline constexpr int kCommentMaxLength = 240;
// A comment with only blanks is refused with this message.
inline constexpr int kMsgCommentEmpty = 14;
// Asked before a comment is deleted (Yes/No).
inline constexpr int kMsgConfirmDeleteComment = 87;
// Another workstation changed the comment while it was edited here; nothing was saved.
inline constexpr int kMsgCommentChanged = 6720;
// Another workstation deleted the comment while it was edited here; nothing was saved.
inline constexpr int kMsgCommentGone = 5386;

// The comments of one group, by text.
std::vector<ReturnReason> readReturnReasons(const TData& data, int group);
// The text of one comment; empty when there is none of that number.
QString commentText(const TData& data, int id);

// The column of CommentsGroups that holds the group names in `language`: one of the fixed
// language columns, the language compared without regard to case; English for a language
// that is none of them. Outside text never becomes a column name.
QString commentGroupNameColumn(const QString& language);

struct CommentGroup {
    int ID = 0;
    QString name;
};
// Every group in the table's order (by number), named in `language` (the English name where
// that language has none).
std::vector<CommentGroup> readCommentGroups(const TData& data, const QString& language);
// The group a list entry of that name stands for: the first of the list with the name, 0 when
// none has it.
int commentGroupOfName(const std::vector<CommentGroup>& groups, const QString& name);

// Writes the fixed groups that are missing, in one transaction, named in every language by
// the captions of the database being opened; a database that has them all is not written.
// Installed as the fixed rows of CommentsGroups.
void EnsureCommentGroups(TData& data);

// What an addition or an edit of a comment did.
struct CommentWrite {
    int message = 0;  // 0: written; else the refusal by number, nothing written
    int id = 0;       // the comment's number
    bool written() const { return message == 0; }
};
// A new comment of `group`; a text of only blanks is refused (kMsgCommentEmpty). The text is
// stored without its outer blanks.
CommentWrite AddComment(TData& data, int group, const QString& text);
// The comment's text as edited here (`loaded` is what the edit began with). Refused when blank,
// when another workstation changed the text meanwhile (kMsgCommentChanged) or deleted the
// comment (kMsgCommentGone).
CommentWrite SaveComment(TData& data, int id, const QString& loaded, const QString& edited);
// True when a comment was deleted.
bool DeleteComment(TData& data, int id);

}  // namespace vd
