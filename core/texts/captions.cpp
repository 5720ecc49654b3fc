#include "core/texts/captions.h"

#include "core/db/data_module.h"
#include "core/base/languages.h"
#include "core/db/sql.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <vector>

namespace vd {

namespace {

struct LoadedTable {
    bool loaded = false;
    QStringList columns;                                   // stored column names, as the table has them
    QHash<QString, int> columnIndex;                       // lower-case name -> index
    QHash<int, std::vector<std::optional<QString>>> rows;  // number -> values by column index
};

struct Cache {
    QString connection;  // the data module's connection the rows were read from
    quint64 generation = 0;  // and the data module's generation then
    LoadedTable tables[3];
};

Cache& cache() {
    static Cache c;
    return c;
}

QString tableName(TextTable t) {
    switch (t) {
    case TextTable::Captions: return QStringLiteral("Captions");
    case TextTable::Messages: return QStringLiteral("Messages");
    case TextTable::HelpTexts: return QStringLiteral("helptexts");
    }
    return QString();
}

LoadedTable* tableFor(TextTable t) {
    TData* data = TData::instance();
    if (!data) return nullptr;
    QSqlDatabase db = data->database();
    if (!db.isOpen()) return nullptr;
    Cache& c = cache();
    if (c.connection != db.connectionName() || c.generation != data->generation()) {
        for (LoadedTable& lt : c.tables) lt = LoadedTable();
        c.connection = db.connectionName();
        c.generation = data->generation();
    }
    LoadedTable& lt = c.tables[int(t)];
    if (lt.loaded) return &lt;
    if (!data->catalogue().table(tableName(t))) return nullptr;
    QSqlQuery q = execSql(db, QStringLiteral("SELECT * FROM ") + tableName(t));
    const QSqlRecord rec = q.record();
    int idCol = -1;
    for (int i = 0; i < rec.count(); ++i) {
        lt.columns << rec.fieldName(i);
        lt.columnIndex.insert(rec.fieldName(i).toLower(), i);
        if (rec.fieldName(i).compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0) idCol = i;
    }
    if (idCol < 0) throw DbError(QStringLiteral("Column ID not found in table ") + tableName(t));
    while (q.next()) {
        const QVariant id = q.value(idCol);
        if (id.isNull()) continue;
        // The number is stored as a floating-point value holding a whole number.
        const int number = int(std::llround(id.toDouble()));
        std::vector<std::optional<QString>> values(rec.count());
        for (int i = 0; i < rec.count(); ++i) {
            const QVariant v = q.value(i);
            if (!v.isNull()) values[i] = v.toString();
        }
        lt.rows.insert(number, std::move(values));
    }
    lt.loaded = true;
    return &lt;
}

bool g_showCaptionNumbers = false;
std::function<int()> g_memberLanguage;

}  // namespace

std::optional<QString> lookupText(TextTable table, int number, const QString& column) {
    LoadedTable* lt = tableFor(table);
    if (!lt) return std::nullopt;
    auto col = lt->columnIndex.constFind(column.toLower());
    if (col == lt->columnIndex.constEnd())
        throw DbError(QStringLiteral("Column %1 not found in table %2").arg(column, tableName(table)));
    auto row = lt->rows.constFind(number);
    if (row == lt->rows.constEnd()) return std::nullopt;
    return (*row)[*col];
}

void invalidateTexts() {
    Cache& c = cache();
    c.connection.clear();
    for (LoadedTable& lt : c.tables) lt = LoadedTable();
}

QString currentLanguage() {
    TData* data = TData::instance();
    return data ? data->UILanguage : QStringLiteral("English");
}

bool ShowCaptionNumbers() { return g_showCaptionNumbers; }
void setShowCaptionNumbers(bool on) { g_showCaptionNumbers = on; }

QString withCaptionNumber(int number, const QString& text) {
    return g_showCaptionNumbers ? QString::number(number) + QLatin1Char(':') + text : text;
}

QString TextInLanguage(TextTable table, int number, const QString& language, const QString& prefix) {
    QString text = lookupText(table, number, prefix + language).value_or(QString());
    if (text.isEmpty() && language.compare(QLatin1String("English"), Qt::CaseInsensitive) != 0)
        text = lookupText(table, number, prefix + QStringLiteral("English")).value_or(QString());
    return text;
}

QString GetCaption(int number) {
    return withCaptionNumber(number, TextInLanguage(TextTable::Captions, number, currentLanguage()));
}

QString GetCaptionNative(int number, int nativeLang) {
    QString text;
    if (nativeLang >= 0 && nativeLang < LanguageNames().size())
        text = lookupText(TextTable::Captions, number, LanguageNames().at(nativeLang)).value_or(QString());
    if (text.isEmpty()) text = TextInLanguage(TextTable::Captions, number, currentLanguage());
    return withCaptionNumber(number, text);
}

QString GetCaptionNative(int number) { return GetCaptionNative(number, currentMemberNativeLanguage()); }

QString GetHelpText(int number) {
    return withCaptionNumber(number, TextInLanguage(TextTable::HelpTexts, number, currentLanguage()));
}

QString GetHelpUrl(int number) {
    return withCaptionNumber(number, TextInLanguage(TextTable::HelpTexts, number, currentLanguage(), QStringLiteral("URL")));
}

void setCurrentMemberLanguageSource(std::function<int()> source) { g_memberLanguage = std::move(source); }

int currentMemberNativeLanguage() { return g_memberLanguage ? g_memberLanguage() : -1; }

}  // namespace vd
