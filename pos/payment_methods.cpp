/*
 * Stores and reads the PaymentMethods table and its per-point-of-sale companion PmPos, and turns
 * those rows into what the payment screen and the method editors show. Start-up reserves the fixed
 * numbers 1 to 11, while the loyalty and token methods are added on demand through one shared
 * check-and-insert. For the payment screen, ReadPmPos supplies rows that plain functions without
 * database access turn into card buttons. The editor functions write PmPos and then read it again,
 * so what they return is the stored state. Helpers that add missing PmPos rows or clear buttons
 * open no transaction and leave change notices to their callers.
 */
#include "pos/payment_methods.h"

#include "core/base/languages.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/schema_builder.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"

#include <QSqlQuery>
#include <algorithm>

namespace vd {

namespace pm = tbl::PaymentMethods;

QString FixedPayMethodName(int id, const std::function<QString(int caption)>& caption) {
    switch (id) {
    case pmCash: return caption(142);
    case pmCLUBCARD: return caption(129);
    case pmMONTHLY: return caption(130);
    // Besides 4 to 11 this branch takes any other number as well; with caption 25 reading "Card",
    // method 4 becomes "Card 4".
    default: return caption(25) + QLatin1Char(' ') + QString::number(id);
    }
}

namespace {

// Counts a number as taken whatever the type or deleted mark of its row, so a club's own method on
// number 7 keeps it. With 1, 2, 3 and 7 stored, the result is 4, 5, 6, 8, 9, 10, 11.
std::vector<int> freeFixedNumbers(const QSqlDatabase& db) {
    // Twelve slots, so that an ID indexes its own slot directly and slot 0 stays unused; the
    // bounds in the query keep the index within range.
    std::vector<bool> taken(size_t(kLastFixedPayMethod + 1), false);
    QSqlQuery q = execSql(db, QStringLiteral("SELECT ID FROM PaymentMethods WHERE ID >= ? AND ID <= ?"),
                          {1, kLastFixedPayMethod});
    while (q.next()) taken[size_t(q.value(0).toInt())] = true;
    std::vector<int> free;
    for (int id = 1; id <= kLastFixedPayMethod; ++id)
        if (!taken[size_t(id)]) free.push_back(id);
    return free;
}

// A caption's text read from the database being opened (the text caches follow the program's
// current data module, which this may not be yet).
QString captionOf(const TData& data, int number) {
    const Dialect& d = data.dialect();
    // The language becomes a column name, which cannot be bound as a parameter. It is therefore
    // taken in the spelling of LanguageNames(), matched without regard to case, and a setting that
    // matches none of them reads the English column.
    QString language = QStringLiteral("English");
    for (const QString& known : LanguageNames())
        if (known.compare(data.UILanguage, Qt::CaseInsensitive) == 0) language = known;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT %1, %2 FROM Captions WHERE ID = ?").arg(d.ident(language), d.ident(QStringLiteral("English"))),
                          {number});
    if (!q.next()) return QString();
    const QString text = q.value(0).toString();
    // A caption not translated yet, NULL or empty, falls back to the English text from the same
    // row.
    return text.isEmpty() ? q.value(1).toString() : text;
}

}  // namespace

void ReserveFixedPayMethods(TData& data) {
    // Without the table in the catalogue there is nothing to reserve, and the queries below would
    // have no table to read.
    if (!data.catalogue().table(QString(pm::TABLE))) return;
    QSqlDatabase db = data.database();
    if (freeFixedNumbers(db).empty()) return;  // the usual start: nothing to write, no lock taken
    {
        Transaction tx(db);
        // The lock has to come before the second reading: the first one ran without it, and
        // inserting from that older list could collide with IDs stored since.
        takeSchemaLock(db, data.dialect());
        // Another desk may have reserved them meanwhile.
        const std::vector<int> free = freeFixedNumbers(db);
        if (free.empty()) return;
        for (int id : free) {
            execSql(db, QStringLiteral("INSERT INTO PaymentMethods (ID, Name, Type, ClosePayScreen, SubsFromMain, deleted, "
                                       "PrintTicket, GivePoints) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                    {id, FixedPayMethodName(id, [&](int c) { return captionOf(data, c); }), kFixedPayMethodType, false,
                     false, false, false, true});
        }
        // Rows inserted with their own numbers leave PostgreSQL's identity counter where it was.
        const QString sync = data.dialect().syncIdentity(QStringLiteral("PaymentMethods"), QStringLiteral("ID"));
        // An empty statement means this dialect has no counter to move. Otherwise it runs before
        // the commit, so the rows and the counter change together.
        if (!sync.isEmpty()) execSql(db, sync);
        tx.commit();
    }
    // Sent after the transaction's block has ended, so that a listener reading the table again
    // finds the committed rows.
    data.notifyChanged(pm::TABLE);
}

std::optional<int> EnsureKeptPayMethod(TData& data, const KeptPayMethod& method) {
    QVariantMap row = method.options;
    // These four columns are inserted after the options were copied; QVariantMap::insert replaces
    // an existing key, so they win over an option of the same name.
    row.insert(pm::Type, method.type);
    // The stored name is the caption's text itself, without a caption-debugging prefix.
    row.insert(pm::Name, TextInLanguage(TextTable::Captions, method.nameCaption, currentLanguage()));
    row.insert(pm::SubsFromMain, true);
    row.insert(pm::deleted, false);

    QSqlDatabase db = data.database();
    std::optional<int> id;
    {
        // The check and the insert together, so that a method is never added twice.
        Transaction tx(db);
        // The claim is made per type, for example "PaymentMethods:6" for type 6, and must precede
        // the check; otherwise two desks could both find no row and both insert one.
        claimInTransaction(data, QStringLiteral("PaymentMethods:%1").arg(method.type));
        // The deleted mark is not looked at: a row of this type that is marked deleted still
        // counts as present, and no second one is added.
        if (scalar(db, QStringLiteral("SELECT 1 FROM PaymentMethods WHERE Type = ?"), {method.type}).isValid())
            return std::nullopt;
        const QVariant key = insertRow(data, pm::TABLE, row);
        // Thrown before the commit and the notice, so the caller never receives an ID that was not
        // given.
        if (!key.isValid()) throw DbError(QStringLiteral("the new payment method of type %1 got no ID").arg(method.type));
        id = key.toInt();
        tx.commit();
    }
    data.notifyChanged(pm::TABLE);
    return id;
}

std::optional<int> EnsureLoyaltyPayMethod(TData& data) {
    return EnsureKeptPayMethod(data, {kLoyaltyPayMethodType, 1442, {{pm::ClosePayScreen, false}}});
}

std::optional<int> EnsureTokenPayMethod(TData& data, bool useTokenSystem) {
    if (!useTokenSystem) return std::nullopt;
    return EnsureKeptPayMethod(data, {kTokenPayMethodType, 1818,
                                      {{pm::ClosePayScreen, true},
                                       {pm::PrintTicket, false},
                                       {pm::GivePoints, false}}});
}

// The rows must all belong to one point of sale, since PmPosRow carries no number for it. The
// first row of the method decides, and any State other than 0 means switched off.
bool IsPayMethodAvailable(const std::vector<PmPosRow>& rowsOfPos, int pm) {
    for (const PmPosRow& r : rowsOfPos)
        if (r.pm == pm) return r.state == 0;
    return true;
}

PayCardLayout DefaultPayCards(const std::vector<PmPosRow>& rowsOfPos) {
    PayCardLayout layout;
    // An unavailable method keeps its place here and is only disabled, whereas a placed layout
    // leaves such a button hidden. BtnPos plays no part.
    for (size_t i = 0; i < kDefaultCardOrder.size(); ++i)
        layout.cards[i] = {kDefaultCardOrder[i], IsPayMethodAvailable(rowsOfPos, kDefaultCardOrder[i])};
    return layout;
}

PayCardLayout LayOutPayCards(const std::vector<PmPosRow>& rowsOfPos) {
    // Only the available card methods count: a placed method that is switched off here leaves
    // its button empty, and with nothing placed at all the default order applies.
    std::vector<PmPosRow> placed;
    // The range check on btnPos also protects the array index below: button 3 goes to cards[2],
    // while 0 (not placed) or 9 is dropped.
    for (const PmPosRow& r : rowsOfPos)
        if (r.pm >= 4 && r.pm <= 11 && r.state == 0 && r.btnPos >= 1 && r.btnPos <= 8) placed.push_back(r);
    if (placed.empty()) return DefaultPayCards(rowsOfPos);
    PayCardLayout layout;
    layout.defaultOrder = false;
    for (const PmPosRow& r : placed) {
        PayCard& card = layout.cards[size_t(r.btnPos - 1)];
        // When two methods claim one button, the first row wins. ReadPmPos sorts by PM, so of
        // methods 4 and 9 on button 2, method 4 is shown. ReadCardLayoutEditor settles it the same
        // way, which keeps editor and payment screen in agreement.
        if (card.method == 0) card = {r.pm, true};
    }
    return layout;
}

std::vector<PmPosRow> ReadPmPos(const TData& data, int pos) {
    std::vector<PmPosRow> rows;
    // A NULL BtnPos, as clearing a button writes it, is read as 0 and so as not placed. The order
    // by PM decides which method wins a shared button.
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT PM, State, BtnPos FROM PmPos WHERE POS = ? ORDER BY PM"),
                          {pos});
    while (q.next()) rows.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()});
    return rows;
}

QString CardPicturePath(const QString& appDir, int method) {
    QString dir = appDir;
    // An empty folder gets no slash, which gives a path relative to the working directory instead
    // of one from the root.
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir + QStringLiteral("Images/Card_%1.bmp").arg(method);
}

// A NULL deleted mark counts as not deleted. The order by ID is also the order in which
// FillSpecPayPage hands out buttons when given rows from here.
std::vector<PayMethodInfo> ReadPayMethods(const TData& data) {
    std::vector<PayMethodInfo> rows;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, Name, Type, PrintTicket, GivePoints, ClosePayScreen FROM PaymentMethods "
                                         "WHERE deleted IS NULL OR deleted = ? ORDER BY ID"),
                          {false});
    while (q.next())
        rows.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toBool(),
                        q.value(4).toBool(), q.value(5).toBool()});
    return rows;
}

int SpecPayPageCount(int rows) {
    // 16 rows need 2 pages, 17 need 3, and 0 rows give 0 pages.
    return rows / 8 + (rows % 8 ? 1 : 0);
}

SpecPayPage FillSpecPayPage(const std::vector<PayMethodInfo>& specRows, int page,
                            const std::function<bool(int)>& available) {
    SpecPayPage out;
    size_t k = 0;
    // The loop ends when eight buttons are filled, not after eight rows. With ten available rows
    // except the third, page 0 shows rows 1, 2 and 4 to 9. A negative page is treated as page 0,
    // and a page past the end comes back with all ids 0.
    for (size_t i = size_t(std::max(page, 0)) * 8; i < specRows.size() && k < 8; ++i) {
        if (!available(specRows[i].id)) continue;
        out.ids[k] = specRows[i].id;
        out.names[k] = specRows[i].name;
        ++k;
    }
    return out;
}

// ---- list, editor and card-layout editor ----------------------------------------------------

namespace {

namespace pp = tbl::PmPos;

// Gives -1 when no row has this ID: SavePayMethod turns that into an error, and
// DeleteUserPayMethod refuses because it is not the user type.
int methodType(const TData& data, int id) {
    const QVariant t = scalar(data.database(), QStringLiteral("SELECT Type FROM PaymentMethods WHERE ID = ?"), {id});
    return t.isValid() ? t.toInt() : -1;
}

// Inside the caller's transaction: a row (available) at every point of sale that has none.
void addMissingRowsForMethod(TData& data, int pm) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT Pos FROM PointsOfSales WHERE Pos NOT IN "
                                         "(SELECT POS FROM PmPos WHERE PM = ?) ORDER BY Pos"),
                          {pm});
    // The numbers are collected completely before the first insert, because the inserts go into
    // the very table that the NOT IN part reads. BtnPos is not given, so a new row places no
    // button.
    std::vector<int> missing;
    while (q.next()) missing.push_back(q.value(0).toInt());
    for (int pos : missing) insertRow(data, pp::TABLE, {{pp::POS, pos}, {pp::PM, pm}, {pp::State, 0}});
}

// Inside the caller's transaction: a row (available) for every method at the point of sale.
void addMissingRowsForPos(TData& data, int pos) {
    // Covers every method that is not deleted, not just the cards 4 to 11, so the point of sale
    // also gets rows for cash or the club's own methods.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID FROM PaymentMethods WHERE (deleted IS NULL OR deleted = ?) AND ID NOT IN "
                                         "(SELECT PM FROM PmPos WHERE POS = ?) ORDER BY ID"),
                          {false, pos});
    std::vector<int> missing;
    while (q.next()) missing.push_back(q.value(0).toInt());
    for (int pm : missing) insertRow(data, pp::TABLE, {{pp::POS, pos}, {pp::PM, pm}, {pp::State, 0}});
}

// Picks the columns a save may touch from the stored type. Values in the edit for other columns
// are dropped silently and the stored ones stay: a new name for a fixed method is ignored, while
// its BkNr is written. For a new method isNew opens the name and screen options, but BkNr and Rate
// still depend on the type.
QVariantMap editedColumns(int type, const PayMethodEdit& e, bool isNew) {
    QVariantMap row;
    if (isNew || type == kUserPayMethodType || type == kLoyaltyPayMethodType) {
        row.insert(pm::Name, e.name);
        row.insert(pm::ClosePayScreen, e.closePayScreen);
        row.insert(pm::SubsFromMain, e.subsFromMain);
    }
    row.insert(pm::PrintTicket, e.printTicket);
    row.insert(pm::GivePoints, e.givePoints);
    row.insert(pm::BkNrBy, e.bkNrBy);
    if (type == kFixedPayMethodType) row.insert(pm::BkNr, e.bkNr);
    if (type == kTokenPayMethodType) row.insert(pm::Rate, e.rate.toVariant());
    return row;
}

// Takes every method of the point of sale off its button, switched-off ones included, and leaves
// State alone.
void clearButtons(TData& data, int pos) {
    updateRows(data, pp::TABLE, {{pp::BtnPos, QVariant()}}, QStringLiteral("POS = ?"), {pos});
}

}  // namespace

std::optional<StoredPayMethod> ReadPayMethod(const TData& data, int id) {
    // The deleted mark is not checked, so a method removed from the lists can still be read by its
    // ID.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT Name, Type, ClosePayScreen, SubsFromMain, PrintTicket, GivePoints, BkNr, "
                                         "BkNrBy, Rate FROM PaymentMethods WHERE ID = ?"),
                          {id});
    if (!q.next()) return std::nullopt;
    StoredPayMethod m;
    m.type = q.value(1).toInt();
    m.edit.name = q.value(0).toString();
    m.edit.closePayScreen = q.value(2).toBool();
    m.edit.subsFromMain = q.value(3).toBool();
    m.edit.printTicket = q.value(4).toBool();
    m.edit.givePoints = q.value(5).toBool();
    m.edit.bkNr = q.value(6).toInt();
    m.edit.bkNrBy = q.value(7).toInt();
    m.edit.rate = Money::fromVariant(q.value(8));
    return m;
}

int AddUserPayMethod(TData& data, const PayMethodEdit& edit) {
    QVariantMap row = editedColumns(kUserPayMethodType, edit, true);
    row.insert(pm::Type, kUserPayMethodType);
    row.insert(pm::deleted, false);
    int id = 0;
    {
        Transaction tx(data.database());
        const QVariant key = insertRow(data, pm::TABLE, row);
        if (!key.isValid()) throw DbError(QStringLiteral("the new payment method got no ID"));
        id = key.toInt();
        // Needs the ID from the insert, and shares its transaction so that no method is stored
        // without its availability rows.
        addMissingRowsForMethod(data, id);
        tx.commit();
    }
    data.notifyChanged(pm::TABLE);
    data.notifyChanged(pp::TABLE);
    return id;
}

void SavePayMethod(TData& data, int id, const PayMethodEdit& edit) {
    {
        Transaction tx(data.database());
        // The type comes from the database and not from the caller, since it decides which columns
        // editedColumns lets through.
        const int type = methodType(data, id);
        if (type < 0) throw DbError(QStringLiteral("payment method %1 is not stored").arg(id));
        updateRows(data, pm::TABLE, editedColumns(type, edit, false), QStringLiteral("ID = ?"), {id});
        addMissingRowsForMethod(data, id);
        tx.commit();
    }
    data.notifyChanged(pm::TABLE);
    data.notifyChanged(pp::TABLE);
}

bool DeleteUserPayMethod(TData& data, int id) {
    {
        Transaction tx(data.database());
        // Fixed, loyalty, token and unknown methods all end here, before anything is written.
        if (methodType(data, id) != kUserPayMethodType) return false;
        // These rows are really deleted, while the method's own row stays and is only marked. A
        // missing PmPos row reads as available, so it is the mark that keeps the method out of
        // ReadPayMethods.
        deleteRows(data, pp::TABLE, QStringLiteral("PM = ?"), {id});
        updateRows(data, pm::TABLE, {{pm::deleted, true}}, QStringLiteral("ID = ?"), {id});
        tx.commit();
    }
    data.notifyChanged(pm::TABLE);
    data.notifyChanged(pp::TABLE);
    return true;
}

std::vector<PayMethodAvailability> EnsureAvailabilityRows(TData& data, int pmId) {
    {
        Transaction tx(data.database());
        addMissingRowsForMethod(data, pmId);
        tx.commit();
    }
    std::vector<PayMethodAvailability> out;
    // The inner join leaves out PmPos rows whose point of sale is no longer in PointsOfSales.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT p.POS, s.Name, p.State FROM PmPos p JOIN PointsOfSales s ON s.Pos = p.POS "
                                         "WHERE p.PM = ? ORDER BY p.POS"),
                          {pmId});
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt() == 0});
    return out;
}

void ToggleAvailability(TData& data, int pmId, int pos) {
    {
        Transaction tx(data.database());
        const QVariant state =
            scalar(data.database(), QStringLiteral("SELECT State FROM PmPos WHERE PM = ? AND POS = ?"), {pmId, pos});
        // No row already means available, so the first switch must store State 1 (off); inserting
        // 0 would change nothing for the user.
        if (!state.isValid()) {
            insertRow(data, pp::TABLE, {{pp::POS, pos}, {pp::PM, pmId}, {pp::State, 1}});
        } else {
            updateRows(data, pp::TABLE, {{pp::State, state.toInt() == 1 ? 0 : 1}},
                       QStringLiteral("PM = ? AND POS = ?"), {pmId, pos});
        }
        tx.commit();
    }
    data.notifyChanged(pp::TABLE);
}

CardLayoutEditor ReadCardLayoutEditor(const TData& data, int pos) {
    CardLayoutEditor out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT p.PM, p.BtnPos, m.Name FROM PmPos p LEFT JOIN PaymentMethods m ON m.ID = p.PM "
                                         "WHERE p.POS = ? AND p.PM >= 4 AND p.PM <= 11 AND p.State = 0 ORDER BY p.PM"),
                          {pos});
    while (q.next()) {
        const int method = q.value(0).toInt();
        const int button = q.value(1).toInt();
        // A method whose button is out of range or already filled goes to the unplaced list
        // instead of vanishing. With 5 and 9 both on button 3, buttons[2] holds 5 and 9 is offered
        // for placing.
        if (button >= 1 && button <= 8 && out.buttons[size_t(button - 1)] == 0)
            out.buttons[size_t(button - 1)] = method;
        else
            out.unplaced.emplace_back(method, q.value(2).toString());
    }
    return out;
}

CardLayoutEditor OpenCardLayoutEditor(TData& data, int pos) {
    {
        Transaction tx(data.database());
        // Must come before the default layout, which only updates existing rows and would place
        // nothing for a method without one.
        addMissingRowsForPos(data, pos);
        tx.commit();
    }
    CardLayoutEditor editor = ReadCardLayoutEditor(data, pos);
    // Only methods with State 0 are read into the buttons, so a layout made up solely of
    // switched-off methods counts as empty and is replaced by the default.
    if (std::all_of(editor.buttons.begin(), editor.buttons.end(), [](int m) { return m == 0; }))
        return DefaultCardLayout(data, pos);
    return editor;
}

CardLayoutEditor ClickLayoutButton(TData& data, int pos, int button, int chosen) {
    // A button outside 1 to 8 writes nothing and returns the stored layout.
    if (button < 1 || button > 8) return ReadCardLayoutEditor(data, pos);
    const CardLayoutEditor now = ReadCardLayoutEditor(data, pos);
    const int placed = now.buttons[size_t(button - 1)];
    if (placed != 0) {
        updateRows(data, pp::TABLE, {{pp::BtnPos, QVariant()}}, QStringLiteral("POS = ? AND PM = ?"), {pos, placed});
    } else {
        // The choice is checked against a fresh reading, because the caller's list may be
        // outdated: the method may have been placed or switched off since.
        const bool free = std::any_of(now.unplaced.begin(), now.unplaced.end(),
                                      [chosen](const auto& m) { return m.first == chosen; });
        if (chosen == 0 || !free) return now;
        updateRows(data, pp::TABLE, {{pp::BtnPos, button}}, QStringLiteral("POS = ? AND PM = ?"), {pos, chosen});
    }
    data.notifyChanged(pp::TABLE);
    return ReadCardLayoutEditor(data, pos);
}

CardLayoutEditor ClearCardLayout(TData& data, int pos) {
    clearButtons(data, pos);
    data.notifyChanged(pp::TABLE);
    return ReadCardLayoutEditor(data, pos);
}

CardLayoutEditor DefaultCardLayout(TData& data, int pos) {
    {
        Transaction tx(data.database());
        // Clearing comes first because the loop skips switched-off methods; they would otherwise
        // keep an old button that now belongs to another method.
        clearButtons(data, pos);
        // Index 0 puts method 4 on button 1 and index 7 puts method 10 on button 8. If method 6 is
        // switched off, button 2 stays empty and the later methods do not move up.
        for (size_t i = 0; i < kDefaultCardOrder.size(); ++i)
            updateRows(data, pp::TABLE, {{pp::BtnPos, int(i + 1)}}, QStringLiteral("POS = ? AND PM = ? AND State = 0"),
                       {pos, kDefaultCardOrder[i]});
        tx.commit();
    }
    data.notifyChanged(pp::TABLE);
    return ReadCardLayoutEditor(data, pos);
}

// The total adds up both updates, so a row with oldNo in BkNr and in BkNrBy counts as 2. No notice
// is sent when neither column held the number.
int RenumberPayMethodsBkNr(TData& data, int oldNo, int newNo) {
    int n = 0;
    n += execSql(data.database(), QStringLiteral("UPDATE PaymentMethods SET BkNr = ? WHERE BkNr = ?"), {newNo, oldNo})
             .numRowsAffected();
    n += execSql(data.database(), QStringLiteral("UPDATE PaymentMethods SET BkNrBy = ? WHERE BkNrBy = ?"), {newNo, oldNo})
             .numRowsAffected();
    if (n > 0) data.notifyChanged(QString(tbl::PaymentMethods::TABLE));
    return n;
}

}  // namespace vd

// --- the delete of a point of sale

namespace vd {
// Sends no change notice itself; the caller gets the count of removed rows.
int DeletePmPosOfPos(TData& data, int pos) {
    return execSql(data.database(), QStringLiteral("DELETE FROM PmPos WHERE POS = ?"), {pos}).numRowsAffected();
}
}  // namespace vd
