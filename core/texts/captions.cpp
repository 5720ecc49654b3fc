#include "core/texts/captions.h"

#include "core/db/data_module.h"
#include "core/db/dialect.h"
#include "core/db/schema.h"
#include "core/base/date_routines.h"
#include "core/base/languages.h"
#include "core/db/shipped_texts.h"
#include "core/db/sql.h"
#include "core/texts/texts_log.h"

#include <QHash>
#include <QRecursiveMutex>
#include <QThread>
#include <QUrl>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <vector>

namespace vd {

namespace {

// One texts table as far as it was read: its columns are read one at a time, when first looked
// up (the start reads the workstation's language and English).
struct LoadedTable {
    bool loaded = false;
    QHash<QString, QHash<int, QString>> columns;  // lower-case column -> number -> text (no null)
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

// The texts are also looked up on worker threads (a long statistic built off the window's
// thread): the cache is shared and locked.
QRecursiveMutex& cacheMutex() {
    static QRecursiveMutex m;
    return m;
}

bool onDataThread(const TData& data) { return QThread::currentThread() == data.thread(); }

QString tableName(TextTable t) {
    switch (t) {
    case TextTable::Captions: return QStringLiteral("Captions");
    case TextTable::Messages: return QStringLiteral("Messages");
    case TextTable::HelpTexts: return QStringLiteral("helptexts");
    }
    return QString();
}

// Reads the texts of the columns `wanted` (lower-case, declared) of the table into `lt`.
void fill(LoadedTable& lt, const QSqlDatabase& db, const Dialect& d, TextTable t, const QStringList& wanted) {
    QStringList select{QStringLiteral("ID")};
    for (const QString& c : wanted) select << d.ident(c);
    QSqlQuery q = execSql(db, QStringLiteral("SELECT %1 FROM %2").arg(select.join(QStringLiteral(", ")), tableName(t)));
    for (const QString& c : wanted) lt.columns[c];  // every key first: no later insert moves them
    std::vector<QHash<int, QString>*> into;
    for (const QString& c : wanted) into.push_back(&lt.columns[c]);
    while (q.next()) {
        const QVariant id = q.value(0);
        if (id.isNull()) continue;
        // The number is stored as a floating-point value holding a whole number.
        const int number = int(std::llround(id.toDouble()));
        for (int i = 0; i < int(wanted.size()); ++i) {
            const QVariant v = q.value(i + 1);
            if (!v.isNull()) into[std::size_t(i)]->insert(number, v.toString());
        }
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

// The table's cache with the columns `columns` read (as the table declares them, in any case);
// null without an open database or a table of that name. A column the table does not declare
// throws DbError.
LoadedTable* tableFor(TextTable t, const QStringList& columns) {
    TData* data = TData::instance();
    if (!data) return nullptr;
    Cache& c = cache();
    // Another thread may not touch the data module's connection: it keeps what was read there
    // and reads a missing column on a connection of its own.
    const bool own = onDataThread(*data);
    QSqlDatabase db;
    if (own) {
        db = data->database();
        if (!db.isOpen()) return nullptr;
    }
    if (own && (c.connection != db.connectionName() || c.generation != data->generation())) {
        for (LoadedTable& lt : c.tables) lt = LoadedTable();
        c.connection = db.connectionName();
        c.generation = data->generation();
    }
    const TableDef* def = data->catalogue().table(tableName(t));
    if (!def) return nullptr;
    LoadedTable& lt = c.tables[int(t)];
    QStringList missing;
    for (const QString& column : columns) {
        const QString lower = column.toLower();
        if (lt.columns.contains(lower) || missing.contains(lower)) continue;
        if (!def->column(column))
            throw DbError(QStringLiteral("Column %1 not found in table %2").arg(column, tableName(t)));
        missing << lower;
    }
    if (!missing.isEmpty()) {
        LoadedTable loaded = lt;
        fill(loaded, own ? fillConnection(*data, db) : data->connectionForThread(QStringLiteral("texts")), data->dialect(), t, missing);
        lt = std::move(loaded);
    }
    lt.loaded = true;
    return &lt;
}

// The shipped messages, for when there is no database to read them from (a start that failed):
// every failure is still told in words.
LoadedTable* shippedMessages() {
    static LoadedTable lt;
    if (lt.loaded) return &lt;
    const TsvTable tsv = readTsvFile(shippedDataFolder() + QStringLiteral("messages.tsv"));
    const int idCol = tsv.columns.indexOf(QStringLiteral("ID"));
    for (const QString& c : tsv.columns) lt.columns[c.toLower()];
    for (const QStringList& row : tsv.rows) {
        bool ok = false;
        const int number = idCol < 0 ? 0 : row.at(idCol).trimmed().toInt(&ok);
        if (!ok) continue;
        for (int i = 0; i < row.size() && i < tsv.columns.size(); ++i)
            if (!row.at(i).isEmpty()) lt.columns[tsv.columns.at(i).toLower()].insert(number, row.at(i));
    }
    lt.loaded = true;
    return &lt;
}

bool databaseOpen() {
    const TData* data = TData::instance();
    return data && (!onDataThread(*data) || data->database().isOpen());
}

bool g_showCaptionNumbers = false;
std::function<int()> g_memberLanguage;

}  // namespace

std::optional<QString> lookupText(TextTable table, int number, const QString& column) {
    QMutexLocker lock(&cacheMutex());
    LoadedTable* lt = tableFor(table, {column});
    if (!lt && table == TextTable::Messages && !databaseOpen()) lt = shippedMessages();
    if (!lt) return std::nullopt;
    auto col = lt->columns.constFind(column.toLower());
    if (col == lt->columns.constEnd())
        throw DbError(QStringLiteral("Column %1 not found in table %2").arg(column, tableName(table)));
    auto text = col->constFind(number);
    if (text == col->constEnd()) return std::nullopt;
    return *text;
}

void preloadTexts() {
    QMutexLocker lock(&cacheMutex());
    // The workstation's language and English, its fallback; another column is read when first
    // looked up (on a connection of its own while a change is open).
    QStringList columns{QStringLiteral("English")};
    if (currentLanguage().compare(QLatin1String("English"), Qt::CaseInsensitive) != 0) columns << currentLanguage();
    for (TextTable t : {TextTable::Captions, TextTable::Messages, TextTable::HelpTexts}) tableFor(t, columns);
}

void invalidateTexts() {
    QMutexLocker lock(&cacheMutex());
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

bool IsOpenableHelpUrl(const QString& url) {
    const QUrl u(url.trimmed(), QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty()) return false;
    const QString scheme = u.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

void setCurrentMemberLanguageSource(std::function<int()> source) { g_memberLanguage = std::move(source); }

int currentMemberNativeLanguage() { return g_memberLanguage ? g_memberLanguage() : -1; }

QString GetWeekdayCaption(const QDate& date) {
    static constexpr int kCaptions[] = {248, 249, 250, 251, 252, 253, 254};
    return date.isValid() ? GetCaption(kCaptions[GetIsoWeekday(date) - 1]) : QString();
}

}  // namespace vd
