#include "core/ui/form_fonts.h"

#include "core/texts/captions.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QPointer>
#include <QWidget>

namespace vd {

namespace {

bool familyCoversGreek(const QString& family) {
    return QFontDatabase::writingSystems(family).contains(QFontDatabase::Greek);
}

// The first installed family that covers Greek and is not a symbol font; empty when none.
QString greekFallbackFamily() {
    static const QString family = [] {
        for (const QString& f : QFontDatabase::families(QFontDatabase::Greek))
            if (!QFontDatabase::writingSystems(f).contains(QFontDatabase::Symbol)) return f;
        return QString();
    }();
    return family;
}

}  // namespace

bool languageUsesGreekCharset(const QString& language) { return language == QLatin1String("Greek"); }

bool isSymbolFont(const QFont& font) {
    static const QStringList symbolFamilies = {QStringLiteral("Wingdings"), QStringLiteral("Wingdings 2"),
                                               QStringLiteral("Wingdings 3"), QStringLiteral("Webdings"),
                                               QStringLiteral("Symbol"), QStringLiteral("Marlett")};
    for (const QString& family : font.families())
        if (symbolFamilies.contains(family, Qt::CaseInsensitive)) return true;
    const QString family = font.family();
    if (symbolFamilies.contains(family, Qt::CaseInsensitive)) return true;
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    return systems.size() == 1 && systems.first() == QFontDatabase::Symbol;
}

bool fontCoversGreek(const QFont& font) {
    QStringList families = font.families();
    if (families.isEmpty()) families << font.family();
    for (const QString& f : families)
        if (familyCoversGreek(f)) return true;
    return false;
}

QFont greekCharsetFont(const QFont& font) {
    if (isSymbolFont(font) || fontCoversGreek(font)) return font;
    const QString fallback = greekFallbackFamily();
    if (fallback.isEmpty()) return font;
    QFont f = font;
    QStringList families = font.families();
    if (families.isEmpty()) families << font.family();
    families << fallback;
    f.setFamilies(families);
    return f;
}

void ApplyLanguageCharset(QWidget* form) {
    if (!form || !languageUsesGreekCharset(currentLanguage())) return;
    // Pending events may delete a control while the others are converted.
    QList<QPointer<QWidget>> controls;
    for (QWidget* w : form->findChildren<QWidget*>()) controls << w;
    for (const QPointer<QWidget>& w : controls) {
        if (!w) continue;
        const QFont f = greekCharsetFont(w->font());
        if (f != w->font()) w->setFont(f);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

}  // namespace vd
