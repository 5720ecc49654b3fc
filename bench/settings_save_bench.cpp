// Save of the general settings, each of the fifteen pages in turn, beside the bare read-modify-
// save of the same keys with IniFile and the same table writes (the address-label row that the
// edit changes, the support row's copy of the file). Both sides change one value of their own
// each iteration, so both really write. The settings are the workstation's own, not the club's
// history, so a club of its own is fair. On SQLite and, when VELDESK_BENCH_PG names a server, on
// PostgreSQL; job and bare interleaved per iteration; the goal is twice the bare time.
#include "bench/bench_support.h"
#include "core/base/app_paths.h"
#include "core/base/ini_file.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "platform/secret_store.h"
#include "settings/general_settings.h"

#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

void fill(BenchClub& c) {
    const QSqlDatabase db = c.data->database();
    Transaction tx(db);
    if (!scalar(db, "SELECT COUNT(*) FROM IDS").toInt()) execSql(db, "INSERT INTO IDS (basNo) VALUES (1)");
    execSql(db, "INSERT INTO AddrLabels (pageWidth, PageLength, LeftM, TopM, RightM, BottomM, Rows) VALUES (210, 297, 5, 5, 5, 5, 8)");
    execSql(db, "INSERT INTO SuppComp (IdVelm, Name) VALUES (?, ?)", {4242, "bench"});
    for (int m = 3; m <= 36; m += 3) execSql(db, "INSERT INTO DaysPoints (Months, Points) VALUES (?, ?)", {m, 0});
    tx.commit();
    ws() = WorkstationSettings();
    ws().ComputerNumber = 4242;
    ws().mailPassw = QStringLiteral("mail-secret");
    c.size = QStringLiteral("15 pages");
}

Step saveEveryPage(BenchClub& c) {
    return [&c](Iteration& it) {
        const auto page = GeneralSettingsPage(int(it.index() % kGeneralSettingsPageCount));
        it.pause();  // the window's load is not the save
        GeneralSettingsEdit edit = LoadGeneralSettings(*c.data, page, false);
        edit.values[QStringLiteral("backup")] = QStringLiteral("/srv/backup/%1").arg(it.index());
        edit.addressLabels[QStringLiteral("Rows")] = QString::number(it.index() % 20 + 1);
        it.resume();
        const GeneralSettingsSaved saved = SaveGeneralSettings(*c.data, CheckGeneralSettings(edit, ws()));
        if (!saved.ok()) throw std::runtime_error("the settings were not saved");
    };
}

Step bareSave(BenchClub& c) {
    // The keys and their texts as the settings hold them.
    IniFile texts;
    for (const GeneralSettingField& f : generalSettingFields()) ws().writeSetting(texts, QLatin1String(f.key), SecretStore::installation());
    struct Key {
        QString section, key, text;
    };
    std::vector<Key> keys;
    for (const GeneralSettingField& f : generalSettingFields()) {
        const SettingKey* k = registryEntry(f);
        const QString section = QString::fromUtf8(k->section), key = QString::fromUtf8(k->key);
        keys.push_back({section, key, texts.value(section, key).value_or(QString())});
    }
    return [&c, keys](Iteration& it) {
        const QString path = iniFilePath();
        IniFile ini = IniFile::load(path);
        for (const Key& k : keys) ini.setValue(k.section, k.key, k.text);
        ini.setValue(QStringLiteral("Settings"), QStringLiteral("backup"), QStringLiteral("/srv/bare/%1").arg(it.index()));
        const QSqlDatabase db = c.data->database();
        Transaction tx(db);
        execSql(db, "UPDATE AddrLabels SET pageWidth = ?, PageLength = ?, LeftM = ?, TopM = ?, RightM = ?, BottomM = ?, Rows = ?",
                {210, 297, 5, 5, 5, 5, int(it.index() % 20 + 1)});
        execSql(db, "UPDATE SuppComp SET Ini = ? WHERE IdVelm = ?", {ini.toText(), 4242});
        if (!ini.save(path)) throw std::runtime_error("the file was not written");
        tx.commit();
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_settings_save_bench");
    plan.fill = fill;
    JobAgainstBare save{"general settings save, each page"};
    save.jobStep = saveEveryPage;
    save.bareStep = bareSave;
    save.goal = 2;
    plan.runs.push_back(save);
    return runJobsAgainstBare(argc, argv, plan);
}
