/*
 * Keeps the language names in one list, built on first use, and turns a name into its 1-based
 * place there.
 */
#include "core/base/languages.h"

namespace vd {

const QStringList& LanguageNames() {
    static const QStringList names = {
        QStringLiteral("English"), QStringLiteral("German"), QStringLiteral("Dutch"),
        QStringLiteral("French"), QStringLiteral("Spanish"), QStringLiteral("Italian"),
        QStringLiteral("Turkish"), QStringLiteral("Portugal"), QStringLiteral("Norwegian"),
        QStringLiteral("Greek")};
    return names;
}

int languageIndexOf(const QString& language) {
    const QStringList& names = LanguageNames();
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(language, Qt::CaseInsensitive) == 0) return i + 1;
    // "german" gives 2. An unknown name gives the number of English, so callers cannot tell the
    // two apart.
    return 1;
}

}  // namespace vd
