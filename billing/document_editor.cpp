/*
 * Edits one document's header in memory and its lines directly in the database. Two copies of the
 * header are kept, as loaded and as edited; typed fields change only the edited copy until save
 * hands both to SaveDocument. A line change is stored at once, after which the header is reread
 * and only its non-editable columns are taken over. The pending flag follows changes once
 * finishLoading has run, and printing and queueing pass it to MessageBeforeOutput first. The free
 * functions supply the address, country and bookkeeping choices and decide how a print is booked.
 */
#include "billing/document_editor.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/number_series.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

#include <algorithm>

namespace vd {

namespace {

namespace inv = tbl::Invoices;
namespace line = tbl::InvoiceList;

// The declared spelling of a column of the header, or empty when the editor may not type it.
QString editableColumn(const QString& column) {
    // The comparison ignores case, but the result is the declared spelling, so callers can go on
    // with one name whatever spelling came in.
    for (const ColumnName& c : DocumentEditableColumns())
        if (QString(c).compare(column, Qt::CaseInsensitive) == 0) return QString(c);
    return {};
}

bool isEditable(const QString& declared) { return !editableColumn(declared).isEmpty(); }

// Every reread of the header comes through here, so a document that was deleted meanwhile surfaces
// as a DbError from whichever editor method rereads it, not as an empty header.
QVariantMap storedHeader(const TData& data, int documentId) {
    const auto rows = selectRows(data, inv::TABLE, data.dialect().ident(inv::ID) + QStringLiteral(" = ?"), {documentId});
    if (rows.empty()) throw DbError(QStringLiteral("no document %1 to edit").arg(documentId));
    return rows.front();
}

Money moneyOf(const QVariant& v) { return Money::fromVariant(v); }

}  // namespace

// Only inscription payments and memberships pass their source kind on as the booking type; any
// other source gives 0. Booking is skipped for a member's document and for an acceptgiro, whatever
// the source.
DocumentPrintBooking PrintBookingOf(const DocumentSession& s) {
    DocumentPrintBooking b;
    b.bookingType = s.sourceKind == kSourceInscriptionPayments || s.sourceKind == kSourceMembership ? s.sourceKind : 0;
    b.skipBooking = s.memberDocument || s.docType == dtAcceptgiro;
    return b;
}

// Both address tables go through the same reader, which takes the column names as parameters, and
// come back in order of row id. A company without addresses gives an empty list.
std::vector<CompanyAddressRow> CompanyAddressRows(const TData& data, int companyNumber, bool invoiceAddresses) {
    std::vector<CompanyAddressRow> out;
    const auto read = [&](const TableName& table, const ColumnName& idComp, const ColumnName& id, const ColumnName& a1,
                          const ColumnName& a2, const ColumnName& a3, const ColumnName& zip, const ColumnName& city) {
        for (const QVariantMap& r : selectRows(data, table, data.dialect().ident(idComp) + QStringLiteral(" = ?"),
                                               {companyNumber}, data.dialect().ident(id))) {
            CompanyAddressRow row;
            row.id = valueOf(r, id).toInt();
            row.addr1 = valueOf(r, a1).toString();
            row.addr2 = valueOf(r, a2).toString();
            row.addr3 = valueOf(r, a3).toString();
            row.zip = valueOf(r, zip).toString();
            row.city = valueOf(r, city).toString();
            row.compName = valueOf(r, QStringLiteral("CompName")).toString();
            out.push_back(row);
        }
    };
    if (invoiceAddresses) {
        namespace a = tbl::CompInvAddress;
        read(a::TABLE, a::IDComp, a::ID, a::Addr1, a::Addr2, a::Addr3, a::Zip, a::City);
    } else {
        namespace a = tbl::CompDelivAddress;
        read(a::TABLE, a::IDComp, a::ID, a::Addr1, a::Addr2, a::Addr3, a::Zip, a::City);
    }
    return out;
}

std::vector<std::pair<int, QString>> CountryChoices(const TData& data, int languageIndex) {
    namespace co = tbl::Countries;
    // The position in this array is the language index, so the order must not change: 2 reads the
    // Dutch names, while -1 or 10 falls outside and reads the English ones.
    static const ColumnName columns[] = {co::English, co::German,  co::Dutch,    co::French,    co::Spanish,
                                         co::Italian, co::Turkish, co::Portugal, co::Norwegian, co::Greek};
    const ColumnName& column = languageIndex >= 0 && languageIndex < int(std::size(columns)) ? columns[languageIndex] : co::English;
    std::vector<std::pair<int, QString>> out;
    for (const QVariantMap& r : selectRows(data, co::TABLE, QString(), {}, data.dialect().ident(co::ID))) {
        QString name = valueOf(r, column).toString();
        // A country not translated into the chosen language is listed under its English name
        // instead of as a blank choice.
        if (name.trimmed().isEmpty()) name = valueOf(r, co::English).toString();
        out.emplace_back(valueOf(r, co::ID).toInt(), name);
    }
    return out;
}

std::vector<std::pair<int, QString>> BookkeepingNumberChoices(const TData& data) {
    namespace bk = tbl::BookedKeepNo;
    const Dialect& d = data.dialect();
    std::vector<std::pair<int, QString>> out;
    // COALESCE makes a row whose deleted flag is null count as not deleted; a plain comparison
    // with false would drop it from the list.
    for (const QVariantMap& r : selectRows(data, bk::TABLE, QStringLiteral("COALESCE(%1, %2) = %2").arg(d.ident(bk::Deleted), d.boolLiteral(false)),
                                           {}, d.ident(bk::ID)))
        out.emplace_back(valueOf(r, bk::ID).toInt(), valueOf(r, bk::Description).toString());
    return out;
}

DocumentEditor::DocumentEditor(TData& data, DocumentSession session, DocumentBookingSync sync)
    : data_(data), session_(std::move(session)), sync_(std::move(sync)) {
    // The id is read from the member session_, because the constructor's own parameter has been
    // moved from by now.
    loaded_ = storedHeader(data_, session_.documentId);
    edited_ = loaded_;
}

QVariant DocumentEditor::field(const QString& column) const { return valueOf(edited_, column); }

std::vector<QVariantMap> DocumentEditor::lines() const {
    return selectRows(data_, line::TABLE, data_.dialect().ident(line::InvoiceNo) + QStringLiteral(" = ?"), {documentId()},
                      data_.dialect().ident(line::ID));
}

// Until this is called setField changes values without marking them pending, so filling the
// window's controls does not count as an edit by the user.
void DocumentEditor::finishLoading() {
    ready_ = true;
    // A member's document made or taken up for saving starts with its save key enabled; a stored
    // one opened to be looked at opens as it was stored, with nothing to save.
    if (session_.startsPending) pending_ = true;
}

bool DocumentEditor::locked() const { return IsDocumentLocked(edited_); }
bool DocumentEditor::mayChooseAddressOrDueDate() const { return MayChooseAddressOrDueDate(edited_); }

bool DocumentEditor::setField(const QString& column, const QVariant& value) {
    const QString declared = editableColumn(column);
    if (declared.isEmpty()) return false;
    // The map keeps one spelling per column: the stored row's.
    QString key = declared;
    // Map keys are case-sensitive. If the row came back with "paydate" and the declared name is
    // "PayDate", inserting under the declared name would leave two entries for one column, the old
    // value still among them.
    for (auto it = edited_.begin(); it != edited_.end(); ++it)
        if (it.key().compare(declared, Qt::CaseInsensitive) == 0) key = it.key();
    edited_.insert(key, value);
    if (ready_) pending_ = true;
    return true;
}

void DocumentEditor::pickDocumentDate(const QDate& date) { setField(QString(inv::RegDate), date); }

bool DocumentEditor::pickDueDate(const QDate& date) {
    if (!mayChooseAddressOrDueDate()) return false;
    return setField(QString(inv::PayDate), date);
}

bool DocumentEditor::chooseAddress(bool invoiceAddress, int addressRowId) {
    if (!mayChooseAddressOrDueDate()) return false;
    // The chosen address is a change of the header like a typed one: saved with the others, or
    // dropped when the window is closed without saving.
    const QVariantMap values = AddressFieldsFrom(data_, documentId(), invoiceAddress, addressRowId);
    // Going through setField gives the address columns the same spelling rule and pending mark as
    // typed ones.
    for (auto it = values.begin(); it != values.end(); ++it) setField(it.key(), it.value());
    return true;
}

bool DocumentEditor::lineChangeRefused() const { return locked(); }

void DocumentEditor::storedChanged(const QVariantMap& stored) {
    // What the editor does not edit follows the stored row; the user's edits stay as typed and the
    // loaded values they are compared with stay as they were.
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        // Say the due date was loaded as 1 May, typed as 10 May and meanwhile stored as 5 May: the
        // copies keep 1 and 10 May, so save still compares against the value the user started
        // from.
        if (isEditable(it.key())) continue;
        loaded_.insert(it.key(), it.value());
        edited_.insert(it.key(), it.value());
    }
}

// Called after the line itself is stored. The header is reread because a line change can alter
// columns of it that the user does not type, and pending is set even though no header field was
// edited.
void DocumentEditor::afterLineChange() {
    storedChanged(storedHeader(data_, documentId()));
    if (ready_) pending_ = true;
}

bool DocumentEditor::addFreeLine(const FreeLineInput& input) {
    if (lineChangeRefused()) return false;
    AddFreeProductLine(data_, documentId(), session_.docType, input);
    afterLineChange();
    return true;
}

bool DocumentEditor::addOrderLines(int orderNo) {
    if (lineChangeRefused()) return false;
    AddOrderLines(data_, documentId(), orderNo);
    afterLineChange();
    return true;
}

// The callback must store its line itself before it returns, since the header is reread straight
// afterwards. An empty callback is refused like a locked document.
bool DocumentEditor::addLineBy(const std::function<void(TData&, const DocumentSession&)>& add) {
    if (lineChangeRefused() || !add) return false;
    add(data_, session_);
    afterLineChange();
    return true;
}

bool DocumentEditor::deleteLine(int lineId) {
    if (lineChangeRefused()) return false;
    // When nothing was deleted the method leaves before afterLineChange, so a failed attempt does
    // not mark the document as pending.
    if (!DeleteDocumentLine(data_, lineId)) return false;
    afterLineChange();
    return true;
}

bool DocumentEditor::editLine(int lineId, const QVariantMap& values) {
    if (lineChangeRefused()) return false;
    if (!EditDocumentLine(data_, lineId, session_.docType, values)) return false;
    afterLineChange();
    return true;
}

DocumentTotals DocumentEditor::totals() const {
    // The freight as typed, not yet saved.
    const DocumentLineTotals c = ComputeDocumentTotals(lines(), moneyOf(valueOf(edited_, inv::ShipIncl)),
                                                       valueOf(edited_, inv::Shipvatpercent).toDouble());
    DocumentTotals t;
    t.exclVat = c.exclVat;
    t.vat = c.vat;
    t.shipExcl = c.shipExcl;
    t.shipVat = c.shipVat;
    t.amount = c.amount;
    t.amountPaid = moneyOf(valueOf(edited_, inv::AmountPaid));
    // The amount due is worked out on a copy carrying the new total; writing it into edited_ would
    // make a computed figure look like a change of the header.
    QVariantMap shown = edited_;
    shown.insert(QString(inv::Amount), t.amount.toVariant());
    t.amountDue = DocumentAmountDue(shown);
    return t;
}

// There are three outcomes. A document not found leaves both copies as they are; a conflict
// rebases them and keeps pending set, so a second save is possible; success rereads the row and
// clears pending.
DocumentSaveResult DocumentEditor::save() {
    DocumentHeaderEdit edit{loaded_, edited_};
    DocumentSaveResult r = SaveDocument(data_, session_, &edit, sync_);
    if (!r.found) return r;
    if (!r.conflicts.empty()) {
        // Nothing was written. The user has now seen what the other desk stored: saving again
        // writes what he typed over it, and keeps the other desk's other changes.
        QVariantMap stored = storedHeader(data_, documentId());
        rebaseEdit(data_, inv::TABLE, edited_, loaded_, stored);
        return r;
    }
    // Reread instead of copied from edited_, so the next save compares with what the row really
    // holds.
    loaded_ = storedHeader(data_, documentId());
    edited_ = loaded_;
    pending_ = false;
    return r;
}

void DocumentEditor::takeOrdersAsTheyStand() {
    // The ids are collected first because the assignment below replaces the very list they come
    // from. The same orders stay followed, now with their present state.
    std::vector<int> ids;
    for (const FollowedOrder& o : session_.followedOrders) ids.push_back(o.orderId);
    session_.followedOrders = ReadFollowedOrders(data_, ids);
}

// Returns the number of the message that prevents printing, or 0. Since 0 is also returned without
// a printer or when the printer reports failure, lastPrinted_ tells whether it was printed.
int DocumentEditor::print(const DocumentPrinter& printer) {
    lastPrinted_ = false;
    if (const int m = MessageBeforeOutput(pending_)) return m;
    if (!printer) return 0;
    const DocumentPrintBooking b = PrintBookingOf(session_);
    lastPrinted_ = printer(documentId(), b.bookingType, b.skipBooking);
    reload();
    pending_ = false;
    return 0;
}

bool DocumentEditor::mayQueue() const { return !IsDocumentQueued(data_, documentId()); }

int DocumentEditor::queue() {
    if (const int m = MessageBeforeOutput(pending_)) return m;
    // The document row is held while the queue is looked at, so two desks pressing the key at
    // once give it one row.
    Transaction tx(data_.database());
    if (!lockStoredRow(data_, inv::TABLE, data_.dialect().ident(inv::ID) + QStringLiteral(" = ?"), {documentId()})) return 0;
    // Asked again under the row lock, because an answer obtained before it may be out of date.
    // Leaving here or above writes nothing and still returns 0.
    if (!mayQueue()) return 0;
    if (valueOf(edited_, inv::CliType).toInt() == kDocClientCompany)
        QueueDocument(data_, documentId(), valueOf(edited_, inv::ClientID).toInt());
    else
        // A member's document waits in the queue for its member, not for a company.
        QueueCurrentDocument(data_, documentId(), 0);
    tx.commit();
    return 0;
}

bool DocumentEditor::close() {
    if (closed_) return false;
    // Set before CloseDocument runs, so a repeated call returns false and does not close the
    // session twice.
    closed_ = true;
    pending_ = false;
    edited_ = loaded_;
    return CloseDocument(data_, session_);
}

DocumentPayCheck DocumentEditor::payCheck(int currentLineProdType, bool byButton) const {
    // Judged on the edited copy, so typed values count before they are saved.
    return CheckDocumentPayable(edited_, currentLineProdType, byButton);
}

void DocumentEditor::reload() {
    const QVariantMap stored = storedHeader(data_, documentId());
    // With nothing pending both copies are simply replaced; otherwise only the non-editable
    // columns follow and the typed values survive.
    if (!pending_) {
        loaded_ = stored;
        edited_ = stored;
        return;
    }
    storedChanged(stored);
}

}  // namespace vd
