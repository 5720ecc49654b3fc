#pragma once
// The ten user-interface languages, in their fixed order (1-based). A language's name is
// also the name of its text column in the captions, messages and help-text tables, and a
// member's native-language number indexes this list.
#include <QString>
#include <QStringList>

namespace vd {

const QStringList& LanguageNames();
// The 1-based position of the language, compared without regard to case; 1 when unknown.
int languageIndexOf(const QString& language);

}  // namespace vd
