#pragma once
// Texts by number. Every visible text of the program is fetched at run time by its number
// from the captions table, in the column of the workstation's language (TData::UILanguage);
// help texts and help addresses come from the help-texts table the same way. The tables are
// read through the data module once and kept; the language is looked up on every call, so a
// language switch takes effect for every text fetched afterwards.
#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace vd {

class TData;

enum class TextTable { Captions, Messages, HelpTexts };

// The stored value of one column of one row of a text table, read through the program's data
// module (TData::instance()); nothing for a missing row or a null value. The tables are read
// once per data module and kept; a table read while a transaction is open on the club
// connection is read on a connection of its own. Without an open database (no data module, or
// a start that failed) the messages come from the shipped file, the other tables give nothing.
// A column that the table does not have throws DbError (a language name that is not one of the
// ten, for instance).
std::optional<QString> lookupText(TextTable table, int number, const QString& column);
// Reads the captions, messages and help texts now. The program does so at start, once the
// schema is ready and before anybody acts, so that no save fills a cache inside its
// transaction. Throws DbError.
void preloadTexts();
// Forget what was read (the data module calls it after it has loaded the shipped texts).
void invalidateTexts();

// The workstation's language name (the data module's UILanguage; "English" without one).
QString currentLanguage();

// Caption debugging: every text fetched by number is prefixed with "<number>:". Loaded from
// the ini key "DebugLang" at start; the language settings change it.
bool ShowCaptionNumbers();
void setShowCaptionNumbers(bool on);
// "452:" + text when caption debugging is on, else the text.
QString withCaptionNumber(int number, const QString& text);

// The text of a number in a language, or the English text where that language has none (the
// shipped texts fill English completely and other languages as far as they are translated, so
// no screen is ever blank; a club's own wording in its tables is read first). `prefix` goes in
// front of the column name ("URL" for the help addresses). Empty when English has none either.
QString TextInLanguage(TextTable table, int number, const QString& language, const QString& prefix = QString());

// The caption in the workstation's language (English where it has none); empty for a missing
// number.
QString GetCaption(int number);
// The weekday's name: caption 248 (Monday) to 254 (Sunday).
QString GetWeekdayCaption(const QDate& date);
// The caption in a member's own language (0 English .. 9 Greek, the order of LanguageNames);
// an empty text there falls back to the workstation's language, then to English. A number
// outside 0..9 reads the workstation's language.
QString GetCaptionNative(int number, int nativeLang);
// The same for the member the program currently stands on (see setCurrentMemberLanguage).
QString GetCaptionNative(int number);
// The help text and address (column "URL" + the language) fall back to English the same way.
QString GetHelpText(int number);
QString GetHelpUrl(int number);
// Whether a help address may be opened: a web address (http or https) with a host, nothing a
// shell or the desktop would run or open from the disk.
bool IsOpenableHelpUrl(const QString& url);

// The native language of the current member. Whoever holds the current member (the main
// window's member context) installs the source; without one the workstation's language is used.
void setCurrentMemberLanguageSource(std::function<int()> source);
int currentMemberNativeLanguage();  // -1 when there is no current member

}  // namespace vd
