#include "core/texts/captions.h"

#include "core/db/data_module.h"
#include "core/base/languages.h"
#include "core/db/shipped_texts.h"
#include "core/db/sql.h"
#include "core/texts/texts_log.h"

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

// Fills `lt` with every row of the table.
void fill(LoadedTable& lt, const QSqlDatabase& db, TextTable t) {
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
}

// The connection a cache is filled on. Inside a transaction of the club connection the rows are
// read on a connection of their own: the fill neither lengthens that transaction nor, should it
// fail, spoils it (on PostgreSQL a failed statement aborts the whole transaction).
QSqlDatabase fillConnection(const TData& data, const QSqlDatabase& db) {
    if (!transactionOpen(db.connectionName())) return db;
    try {
        return data.connectionForThread(QStringLiteral("texts"));
    } catch (const DbError& e) {
        qCWarning(lcTexts).noquote() << "the texts are read inside the transaction: no connection of their own:" << e.logText();
        return db;
    }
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
    LoadedTable loaded;
    fill(loaded, fillConnection(*data, db), t);
    loaded.loaded = true;
    lt = std::move(loaded);
    return &lt;
}

// The shipped messages, for when there is no database to read them from (a start that failed):
// every failure is still told in words.
LoadedTable* shippedMessages() {
    static LoadedTable lt;
    if (lt.loaded) return &lt;
    const TsvTable tsv = readTsvFile(shippedDataFolder() + QStringLiteral("messages.tsv"));
    const int idCol = tsv.columns.indexOf(QStringLiteral("ID"));
    lt.columns = tsv.columns;
    for (int i = 0; i < tsv.columns.size(); ++i) lt.columnIndex.insert(tsv.columns.at(i).toLower(), i);
    for (const QStringList& row : tsv.rows) {
        bool ok = false;
        const int number = idCol < 0 ? 0 : row.at(idCol).trimmed().toInt(&ok);
        if (!ok) continue;
        std::vector<std::optional<QString>> values(row.size());
        for (int i = 0; i < row.size(); ++i)
            if (!row.at(i).isEmpty()) values[i] = row.at(i);
        lt.rows.insert(number, std::move(values));
    }
    lt.loaded = true;
    return &lt;
}

bool databaseOpen() {
    const TData* data = TData::instance();
    return data && data->database().isOpen();
}

bool g_showCaptionNumbers = false;
std::function<int()> g_memberLanguage;

}  // namespace

std::optional<QString> lookupText(TextTable table, int number, const QString& column) {
    LoadedTable* lt = tableFor(table);
    if (!lt && table == TextTable::Messages && !databaseOpen()) lt = shippedMessages();
    if (!lt) return std::nullopt;
    auto col = lt->columnIndex.constFind(column.toLower());
    if (col == lt->columnIndex.constEnd())
        throw DbError(QStringLiteral("Column %1 not found in table %2").arg(column, tableName(table)));
    auto row = lt->rows.constFind(number);
    if (row == lt->rows.constEnd()) return std::nullopt;
    return (*row)[*col];
}

void preloadTexts() {
    for (TextTable t : {TextTable::Captions, TextTable::Messages, TextTable::HelpTexts}) tableFor(t);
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
