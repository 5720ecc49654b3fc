/*
 * Turns margins into text and back in the C locale, and saves a fixed list of settings. That list
 * drives the save twice: it picks what goes into the ini file and then what is copied from the
 * edited settings into the live ones, so both cover the same settings. A setting left off the list
 * is neither written nor taken over.
 */
#include "agenda/nutrition_settings.h"

#include "core/base/app_paths.h"
#include "core/base/ini_file.h"
#include "platform/secret_store.h"

#include <QLocale>
#include <cmath>

namespace vd {

const QStringList& nutritionSettingNames() {
    static const QStringList names = {
        QStringLiteral("bShowAddmeas"),   QStringLiteral("bCutmenuPrint"),  QStringLiteral("PageFormat"),
        QStringLiteral("LeftMargin"),     QStringLiteral("RightMargin"),    QStringLiteral("TopMargin"),
        QStringLiteral("BottomMargin"),   QStringLiteral("BodyGym"),        QStringLiteral("TanitaPort"),
        QStringLiteral("PrintOnlyLastFit"), QStringLiteral("PrintOvTest"),  QStringLiteral("PrintExtraMeas"),
        QStringLiteral("PrintWeight"),    QStringLiteral("PrintGrosery"),   QStringLiteral("PrintMenuPages"),
        QStringLiteral("PrintFitEvol"),   QStringLiteral("PrintWeightReport")};
    return names;
}

QString NutritionMarginText(double value) { return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest); }

std::optional<double> ParseNutritionMargin(const QString& typed) {
    QString t = typed.trimmed();
    // A comma counts as the decimal point, so "12,5" gives 12.5, while "1.234,5" becomes "1.234.5"
    // and gives no value.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v) || v < 0) return std::nullopt;
    return v;
}

namespace {
const SettingKey* keyNamed(const QString& name) {
    for (const SettingKey& k : workstationSettingKeys())
        if (QString::fromUtf8(k.key).trimmed() == name) return &k;
    return nullptr;
}
}  // namespace

int SaveNutritionSettings(const WorkstationSettings& edited) {
    // The file first and in one write: when it cannot be written, nothing has changed.
    IniFile ini = IniFile::load(iniFilePath());
    for (const QString& name : nutritionSettingNames()) edited.writeSetting(ini, name, SecretStore::installation());
    if (!ini.save(iniFilePath())) return kMsgNutritionSettingsNotWritten;
    WorkstationSettings& live = ws();
    // A name that keyNamed does not find is skipped here. Settings outside the list keep their
    // live values even where `edited` differs.
    for (const QString& name : nutritionSettingNames())
        if (const SettingKey* k = keyNamed(name))
            std::visit([&](auto member) { live.*member = edited.*member; }, k->member);
    return 0;
}

}  // namespace vd
