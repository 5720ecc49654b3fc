/*
 * Finds the wording of numbered messages and decides which box to show, leaving the drawing to the
 * caller. Error, information and confirmation plans go through planFor, which consults the
 * check-in flag and then FindMessageText; the free-text question form is planned apart from both.
 * Database errors are caught while planning, whereas the plain text getters let them through.
 */
#include "core/texts/messages.h"

#include "core/texts/captions.h"
#include "core/base/languages.h"
#include "core/db/sql.h"
#include "core/texts/texts_log.h"

namespace vd {

namespace {
bool g_checkinOpen = false;
}

std::optional<QString> FindMessageText(int number) {
    const QString language = currentLanguage();
    std::optional<QString> text = lookupText(TextTable::Messages, number, language);
    // An empty text counts as missing here, just like a missing row or a null value.
    if (text && !text->isEmpty()) return text;
    std::optional<QString> english = lookupText(TextTable::Messages, number, QStringLiteral("English"));
    // Only a missing row or a null English value ends here; with Greek set, an English "Closed"
    // comes back as "Closed in Greek".
    if (!english) return std::nullopt;
    // Also for English itself: an English text that is empty reads " in English".
    return *english + QStringLiteral(" in ") + language;
}

QString GetMessageText(int number) { return FindMessageText(number).value_or(QString()); }

QString GetMessageTextNative(int number, int nativeLang) {
    QString text;
    // The range check also covers -1, which stands for no current member; such a call goes
    // straight on to the workstation's language.
    if (nativeLang >= 0 && nativeLang < LanguageNames().size())
        text = lookupText(TextTable::Messages, number, LanguageNames().at(nativeLang)).value_or(QString());
    if (text.isEmpty()) text = GetMessageText(number);
    return text;
}

QString GetMessageTextNative(int number) { return GetMessageTextNative(number, currentMemberNativeLanguage()); }

bool CheckinScreenOpen() { return g_checkinOpen; }
void setCheckinScreenOpen(bool open) { g_checkinOpen = open; }

namespace {
MessageBoxPlan planFor(int number, MessageBoxKind kind) {
    MessageBoxPlan plan;
    plan.number = number;
    // Left before any table is read: the plan carries its number but show stays false. Errors pass
    // this test.
    if (kind != MessageBoxKind::Error && g_checkinOpen) return plan;
    try {
        std::optional<QString> text = FindMessageText(number);
        plan.show = true;
        if (!text) {
            plan.kind = MessageBoxKind::Warning;
            plan.text = QStringLiteral("Cannot display message in ") + currentLanguage() + QStringLiteral(" language");
            return plan;
        }
        plan.kind = kind;
        plan.text = *text;
        plan.beep = kind == MessageBoxKind::Error;
    } catch (const DbError& e) {
        // A failure while the text is fetched shows nothing; the routine then returns 0.
        qCWarning(lcTexts).noquote() << "message" << number << "cannot be read; no box is shown:" << e.logText();
        // Starts from a fresh plan, so that nothing set before the failure, show included, reaches
        // the caller.
        plan = MessageBoxPlan();
        plan.number = number;
    }
    return plan;
}
}  // namespace

MessageBoxPlan planErrorMessage(int number) { return planFor(number, MessageBoxKind::Error); }
MessageBoxPlan planInfoMessage(int number) { return planFor(number, MessageBoxKind::Information); }
MessageBoxPlan planConfirmMessage(int number) { return planFor(number, MessageBoxKind::Confirmation); }

// The check-in flag is not consulted here, so this form is planned even while that screen is open.
MessageBoxPlan planAskYesNo(const QString& text, bool okOnly, const QString& yesCaption, const QString& noCaption) {
    MessageBoxPlan plan;
    plan.show = true;
    plan.kind = okOnly ? MessageBoxKind::Notice : MessageBoxKind::Question;
    plan.text = text;
    try {
        plan.title = GetCaption(728);
        plan.yesCaption = yesCaption.isEmpty() ? GetCaption(729) : yesCaption;
        plan.noCaption = noCaption.isEmpty() ? GetCaption(730) : noCaption;
    } catch (const DbError& e) {
        // The question is still asked, with the captions given (or the box's own).
        qCWarning(lcTexts).noquote() << "the captions of the question form cannot be read:" << e.logText();
        // The first failing caption skips the rest of the block. Both button captions return to
        // what the caller passed, possibly empty, while a title already read is kept.
        plan.yesCaption = yesCaption;
        plan.noCaption = noCaption;
    }
    return plan;
}

}  // namespace vd
