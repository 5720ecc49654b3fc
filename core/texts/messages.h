#pragma once
// Messages by number. Errors, notices and questions take their wording from the messages
// table in the workstation's language; a number without a text there falls back to the
// English text followed by " in " and the language's name. The boxes themselves are drawn by
// core/ui/message_boxes.h; which box is shown, with which text, is decided here so that it is
// tested without a window.
#include <QString>
#include <optional>

namespace vd {

// Dialog results: OK 1, Yes 6, No 7; 0 means that no box was shown.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

// The message text, or the English fallback; nothing when the number has no English text
// either (no row, or a null English column).
std::optional<QString> FindMessageText(int number);
// The same as text: empty when there is none.
QString GetMessageText(int number);
// The text in a member's own language (0..9); when that is empty, GetMessageText.
QString GetMessageTextNative(int number, int nativeLang);
QString GetMessageTextNative(int number);  // the current member's language (captions.h)

// While the unattended check-in screen exists, information and confirmation boxes are not
// shown (their routines return 0); errors still are. The check-in screen sets this.
bool CheckinScreenOpen();
void setCheckinScreenOpen(bool open);

enum class MessageBoxKind { Error, Information, Confirmation, Warning, Notice, Question };

// One box to show (or not): what ShowErrorMessage and friends decided.
struct MessageBoxPlan {
    bool show = false;
    MessageBoxKind kind = MessageBoxKind::Information;
    QString text;
    bool beep = false;         // errors sound the default beep first
    int number = 0;            // the message number; 0 for a free text
    QString yesCaption;        // Question: the button captions (the standard ones when empty)
    QString noCaption;
    QString title;             // Notice and Question: the title of the question form
    bool defaultNo = false;    // Confirmation: No is the default answer (a question before a delete)
};

MessageBoxPlan planErrorMessage(int number);
MessageBoxPlan planInfoMessage(int number);
MessageBoxPlan planConfirmMessage(int number);
// The question form: OK alone (okOnly) or Yes and No; empty captions take captions 729 and 730,
// the title caption 728.
MessageBoxPlan planAskYesNo(const QString& text, bool okOnly, const QString& yesCaption,
                            const QString& noCaption);

}  // namespace vd
