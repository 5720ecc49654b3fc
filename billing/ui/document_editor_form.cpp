/*
 * Edits one sales document: header, two addresses, lines and totals, with keys to save, print,
 * queue and pay. What the user types goes straight to a DocumentEditor, and the show methods draw
 * the editor's state back into the widgets. The flag showing_ is up while they draw, so the
 * signals they cause are not taken for typing. Saving, queueing and line changes run inside
 * guarded, which reports a failure and lets the window go on. Printing, paying and adding product
 * lines go through hooks the caller can replace. A second, smaller dialog collects a free-text
 * line.
 */
#include "billing/ui/document_editor_form.h"

#include "billing/billing_log.h"
#include "billing/company_documents.h"
#include "billing/ui/document_payments_form.h"
#include "billing/ui/document_print_ui.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/number_series.h"
#include "core/texts/captions.h"
#include "core/texts/lookups.h"
#include "core/texts/messages.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "pos/ui/payment_dialogs.h"
#include "pos/ui/product_picker_form.h"
#include "billing/ui/company_address_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace vd {

namespace {

namespace inv = tbl::Invoices;
namespace il = tbl::InvoiceList;

// The answer of ConfirmMessage that means yes; the questions below go on with this value and treat
// any other answer as a no.
constexpr int kYes = 6;
// The writable columns of an open document's grid.
const QColor kWritableColour(255, 208, 145);

// The static is created on the first call, so the hook can be set at any point of program start.
// The setter and the getter below share this one object through the returned reference.
DocumentPrintHook& programPrintHook() {
    static DocumentPrintHook hook;
    return hook;
}

// A push button in a QDialog is auto-default unless told otherwise, and Enter would then press it.
// Here Enter only confirms a field (see keyPressEvent), so the property is switched off for each
// button made this way.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// A null amount gives an empty text, so a value that was never filled in looks different from a
// real zero.
QString moneyText(const QVariant& v) { return v.isNull() ? QString() : FormatMoney(Money::fromVariant(v)); }

QString dateText(const QVariant& v) {
    const QDate d = v.toDate();
    return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString();
}

// Three outcomes that the caller must tell apart: empty text gives a valid variant holding a null
// date, which clears the column; a readable date gives that date; anything else gives an invalid
// variant, which means nothing is to be taken. The locale's short format is tried first, then ISO
// year-month-day.
QVariant dateFromText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return QVariant(QMetaType(QMetaType::QDate));
    QDate d = QLocale().toDate(t, QLocale::ShortFormat);
    if (!d.isValid()) d = QDate::fromString(t, Qt::ISODate);
    return d.isValid() ? QVariant(d) : QVariant();
}

// Up to six significant digits without trailing zeros: 21.0 shows as 21, and 12.5 keeps its
// decimal, written with the locale's separator.
QString percentText(const QVariant& v) {
    if (v.isNull()) return QString();
    return QLocale().toString(v.toDouble(), 'g', 6);
}

// Empty and unreadable text both come back as an invalid variant. A caller that must tell clearing
// a field from a typing slip has to look at the text as well, as fieldEdit does.
QVariant numberFromText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return QVariant();
    const auto n = parseDecimalNumber(t);
    return n ? QVariant(*n) : QVariant();
}

// The grid's cell editor: Tab while the discount is being typed takes the discount and starts a
// further product line, as Tab on the discount cell does when it is not being typed in.
class LineCellDelegate : public QStyledItemDelegate {
public:
    // The parent is also the context object of the timer in eventFilter, so a pending onTab is
    // dropped when the parent is destroyed first.
    LineCellDelegate(int discountColumn, std::function<void()> onTab, QObject* parent)
        : QStyledItemDelegate(parent), discountColumn_(discountColumn), onTab_(std::move(onTab)) {}

    // Remembers which column is being typed in, because the event filter is given the editor
    // widget and not its cell. The method is const in Qt, hence the mutable member.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        editingColumn_ = index.column();
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

protected:
    // The delegate is the event filter of the cell editors it creates. Left to the base class, Tab
    // would store the value and move the editor on to the next cell. In the discount column it
    // stores the value, closes the editor without moving on, and starts a new line instead. Tab
    // with a modifier keeps its usual meaning.
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && editingColumn_ == discountColumn_) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
                if (auto* editor = qobject_cast<QWidget*>(object)) {
                    emit commitData(editor);
                    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                    // Put off until control is back in the event loop: onTab opens a dialog and
                    // rebuilds the grid's rows, which must not happen while the closing editor is
                    // still handling this key.
                    QTimer::singleShot(0, parent(), onTab_);
                    return true;
                }
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    int discountColumn_;
    std::function<void()> onTab_;
    mutable int editingColumn_ = -1;
};

}  // namespace

// The program-wide printer, used by windows whose own hooks hold none. An open window finds a new
// hook at its next print, but its print key was shown or hidden when the window was built, so the
// hook belongs in place before the first editor opens.
void setDocumentPrintHook(DocumentPrintHook hook) { programPrintHook() = std::move(hook); }
const DocumentPrintHook& documentPrintHook() { return programPrintHook(); }

// The stock way to add a line, used when the caller gives no addProductLine hook. A cancelled
// picker or a product ID of zero or less adds nothing and gives false; otherwise true means at
// least one line was added.
bool AddPickedProductLines(QWidget* parent, TData& data, const DocumentSession& session) {
    TfrmselProd1 picker(data, parent);
    if (picker.exec() != QDialog::Accepted || picker.productId() <= 0) return false;
    return AddProductLines(data, session.documentId, picker.productId()) > 0;
}

// The order inside matters: the editor exists before any widget asks it for data, the empty hooks
// are filled before the keys' visibility is derived from them, and the first refresh comes after
// all widgets are made, because it writes to them without checking for null.
TfrmInvoices::TfrmInvoices(TData& data, DocumentSession session, DocumentEditorHooks hooks, QWidget* parent)
    : QDialog(parent), data_(data), editor_(std::make_unique<DocumentEditor>(data, std::move(session))),
      hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("frmInvoices"));
    if (!hooks_.addProductLine) hooks_.addProductLine = AddPickedProductLines;
    // The delivery-note key prints on this workstation unless the caller prints another way.
    if (!hooks_.deliveryNote)
        hooks_.deliveryNote = [this](QWidget* parent, int documentId) { PrintDeliveryNoteHere(data_, documentId, parent); };
    // The overview key lists the document's payments unless the caller shows them another way.
    if (!hooks_.overview)
        hooks_.overview = [this](QWidget* parent, int documentId) { ShowDocumentPayments(data_, documentId, parent); };
    // The pay key opens the payment screen on the document unless the caller pays another way.
    if (!hooks_.pay)
        hooks_.pay = [this](QWidget* parent, int documentId, Money amount) {
            // Read when the key is pressed and not when the window is built, so the payment goes
            // to the client that stands in the header at that moment.
            const QVariantMap& h = editor_->header();
            PayDialogOptions options;
            options.parent = parent;
            PayInvoiceDialog(data_, documentId, valueOf(h, inv::ClientID).toInt(),
                             valueOf(h, inv::CliType).toInt() == kDocClientCompany, amount, options);
        };
    const DocumentSession& s = editor_->session();
    // A document type without a caption number gives 0 here, and the window then gets no title
    // from this code.
    if (const int caption = DocumentTitleCaption(s.docType)) setWindowTitle(GetCaption(caption));
    const int docType = s.docType;
    // The document types that show amounts paid and due. For the others the widgets are still
    // created, so that the show methods can fill them, and are hidden at the end of the
    // constructor.
    const bool paymentFields = docType == dtInvoice || docType == dtCreditNote || docType == dtAcceptgiro;

    auto* root = new QVBoxLayout(this);

    // The top bar: number and the output keys.
    auto* top = new QHBoxLayout;
    dbeInvNo = fieldEdit("dbeInvNo", QString(inv::InvNoStr), 24);
    QFont bold = dbeInvNo->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    dbeInvNo->setFont(bold);
    dbeInvNo->setMinimumWidth(180);
    top->addWidget(dbeInvNo);
    top->addStretch(1);
    sbContractQueue = makeButton(this, "sbContractQueue", QStringLiteral("Select"));
    sbQueue = makeButton(this, "sbQueue", GetCaption(1037));
    sbDeliveryNote = makeButton(this, "sbDeliveryNote", GetCaption(1170));
    sbPrint = makeButton(this, "sbPrint", GetCaption(30));
    sbPrint->setToolTip(GetCaption(30));
    for (QPushButton* b : {sbContractQueue, sbQueue, sbDeliveryNote, sbPrint}) top->addWidget(b);
    root->addLayout(top);

    // The header: dates, the two addresses, the Textual box.
    auto* header = new QHBoxLayout;
    auto* dates = new QFormLayout;
    // Each date has two widgets. The text field carries the stored date and can be empty, which a
    // QDateEdit cannot; the picker starts at today and hands a chosen date to the editor.
    // showHeader fills the text field and leaves the picker where it is.
    const auto dateRow = [&](const char* editName, const char* pickerName, const QString& column, QLineEdit*& edit,
                             QDateEdit*& picker) {
        edit = fieldEdit(editName, column, 10);
        edit->setMinimumWidth(100);
        edit->setMaximumWidth(110);
        picker = new QDateEdit(QDate::currentDate(), this);
        picker->setObjectName(QString::fromLatin1(pickerName));
        picker->setCalendarPopup(true);
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(picker);
        return row;
    };
    dates->addRow(GetCaption(172), dateRow("dbeRegDate", "dtpRegDate", QString(inv::RegDate), dbeRegDate, dtpRegDate));
    dates->addRow(GetCaption(16), dateRow("dbePayDate", "dtpPayDate", QString(inv::PayDate), dbePayDate, dtpPayDate));
    dbcbTextual = new QCheckBox(GetCaption(1035), this);
    dbcbTextual->setObjectName(QStringLiteral("dbcbTextual"));
    dates->addRow(QString(), dbcbTextual);
    header->addLayout(dates);

    // Read once and used for both address boxes.
    const auto countries = CountryChoices(data_, GetLanguageIndex() - 1);
    std::vector<QWidget*> boxOrder;  // the address fields in the order they are typed
    // Builds either address box from the same steps. Column and object names are put together from
    // a prefix: for the invoice address, "Inv" with "Zip" gives the column InvZip and the widget
    // dbeInvZip. The compiler cannot check such names, so a renamed column has to be followed here
    // by hand.
    const auto addressBox = [&](bool invoice) {
        auto* box = new QGroupBox(GetCaption(invoice ? 877 : 881), this);
        box->setObjectName(QString::fromLatin1(invoice ? "gbInvoice" : "gbDelivery"));
        auto* form = new QFormLayout(box);
        const QString p = invoice ? QStringLiteral("Inv") : QStringLiteral("Del");
        const QByteArray n = (QStringLiteral("dbe") + p).toLatin1();
        auto* nameRow = new QHBoxLayout;
        // The joined name is a temporary that lives until the end of the statement. That is long
        // enough, because fieldEdit copies it into the widget's object name.
        nameRow->addWidget(fieldEdit((n + "Company").constData(), p + QStringLiteral("Company"), 32), 1);
        QPushButton* pick = makeButton(box, invoice ? "sbInvAddress" : "sbDelAddress", QStringLiteral("..."));
        pick->setMaximumWidth(32);
        nameRow->addWidget(pick);
        form->addRow(GetCaption(860), nameRow);
        form->addRow(GetCaption(48), fieldEdit((n + "Address1").constData(), p + QStringLiteral("Address1"), 128));
        form->addRow(QString(), fieldEdit((n + "Address2").constData(), p + QStringLiteral("Address2"), 128));
        form->addRow(QString(), fieldEdit((n + "Address3").constData(), p + QStringLiteral("Address3"), 128));
        auto* zipCity = new QHBoxLayout;
        QLineEdit* zip = fieldEdit((n + "Zip").constData(), p + QStringLiteral("Zip"), 12);
        zip->setMaximumWidth(90);
        zipCity->addWidget(zip);
        zipCity->addWidget(fieldEdit((n + "City").constData(), p + QStringLiteral("City"), 32), 1);
        form->addRow(GetCaption(49) + QStringLiteral(", ") + GetCaption(50), zipCity);
        auto* country = new QComboBox(box);
        country->setObjectName(QString::fromLatin1(invoice ? "dblcInvCountry" : "dblcDelCountry"));
        // The blank first entry with ID 0 stands for no country; showHeader falls back on it.
        country->addItem(QString(), 0);
        for (const auto& [id, name] : countries) country->addItem(name, id);
        form->addRow(GetCaption(192), country);
        const QString countryColumn = p + QStringLiteral("CountryCode");
        // activated is sent when the user chooses an entry, not when code calls setCurrentIndex,
        // so drawing the header does not come through here.
        connect(country, &QComboBox::activated, this, [this, country, countryColumn] {
            if (showing_) return;
            editor_->setField(countryColumn, country->currentData());
            showButtons();
        });
        {
            const QString prefix = QString::fromLatin1(n);
            // fieldEdit makes its widgets children of the window; putting them in the form's
            // layout moved them into the box. The search by name inside the box therefore works
            // only after the rows above have been added.
            const auto named = [&](const char* suffix) { return box->findChild<QWidget*>(prefix + QLatin1String(suffix)); };
            for (QWidget* w : {named("Company"), static_cast<QWidget*>(pick), named("Address1"), named("Address2"), named("Address3"),
                               named("Zip"), named("City"), static_cast<QWidget*>(country)})
                if (w) boxOrder.push_back(w);
        }
        if (invoice) {
            // Only the invoice address has a VAT number. It is added after the loop above, so it
            // comes last of this box in the Tab order too.
            form->addRow(GetCaption(903), fieldEdit("dbeVatNo", QString(inv::VatNo), 32));
            boxOrder.push_back(box->findChild<QWidget*>(QStringLiteral("dbeVatNo")));
            sbInvAddress = pick;
            dblcInvCountry = country;
            gbInvoice = box;
        } else {
            sbDelAddress = pick;
            dblcDelCountry = country;
            gbDelivery = box;
        }
        connect(pick, &QPushButton::clicked, this, [this, invoice] { chooseAddress(invoice); });
        return box;
    };
    header->addWidget(addressBox(true), 1);
    header->addWidget(addressBox(false), 1);
    root->addLayout(header);

    // The lines.
    dbgLines = new QTableView(this);
    dbgLines->setObjectName(QStringLiteral("dbgLines"));
    linesModel_ = new QStandardItemModel(0, colCount, dbgLines);
    // The labels stand in the order of the column constants, and showLines adds its cells in that
    // same order. A new column has to be put in at the same place in all three.
    linesModel_->setHorizontalHeaderLabels({GetCaption(143), GetCaption(1038), GetCaption(139), GetCaption(171),
                                            GetCaption(642) + QStringLiteral(" %"), GetCaption(642), GetCaption(1039)});
    dbgLines->setModel(linesModel_);
    dbgLines->horizontalHeader()->setSectionResizeMode(colName, QHeaderView::Stretch);
    for (int c = colUnitPrice; c < colCount; ++c) dbgLines->setColumnWidth(c, 96);
    dbgLines->horizontalHeader()->setMinimumSectionSize(60);
    dbgLines->setSelectionBehavior(QAbstractItemView::SelectItems);
    dbgLines->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgLines->setMinimumHeight(160);
    // Catches Tab while the grid itself has the focus. Once a cell is open for typing, the keys go
    // to the cell's editor and the delegate below catches them.
    dbgLines->installEventFilter(this);
    // A view does not take ownership of its delegate, so the window is given as the parent that
    // deletes it.
    dbgLines->setItemDelegate(new LineCellDelegate(colDiscountProc, [this] {
        if (hooks_.addProductLine) newProductLine();
    }, this));
    // F2 starts a product line anywhere in the window, the grid included (where F2 would
    // otherwise open the cell for typing).
    auto* newLineKey = new QShortcut(QKeySequence(Qt::Key_F2), this);
    newLineKey->setContext(Qt::WindowShortcut);
    connect(newLineKey, &QShortcut::activated, this, [this] { newProductLine(); });
    // The model sends itemChanged for any change to a cell, including the flags and backgrounds
    // showLockView sets. Without the showing_ test, drawing the grid would be handled as edits by
    // the user.
    connect(linesModel_, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        if (!showing_) lineEdited(item->row(), item->column());
    });
    root->addWidget(dbgLines, 1);

    // The totals: comments and the lock on the left, the amounts on the right.
    auto* totals = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(GetCaption(22), this));
    dbmComments = new QPlainTextEdit(this);
    dbmComments->setObjectName(QStringLiteral("dbmComments"));
    // Tab leaves the comments for the next field instead of typing a tab character into the text.
    dbmComments->setTabChangesFocus(true);
    dbmComments->setMaximumHeight(90);
    left->addWidget(dbmComments);
    dbcbLocked = new QCheckBox(GetCaption(1031), this);
    dbcbLocked->setObjectName(QStringLiteral("dbcbLocked"));
    left->addWidget(dbcbLocked);
    totals->addLayout(left, 1);
    auto* amounts = new QGridLayout;
    const auto readOnly = [&](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        // Left out of the Tab order, yet a click still gives focus, so an amount can be selected
        // and copied.
        e->setFocusPolicy(Qt::ClickFocus);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(130);
        return e;
    };
    dbeExclvat = readOnly("dbeExclvat");
    dbeShipIncl = fieldEdit("dbeShipIncl", QString(inv::ShipIncl), 16);
    dbeShipVatPercent = fieldEdit("dbeShipVatPercent", QString(inv::Shipvatpercent), 8);
    for (QLineEdit* e : {dbeShipIncl, dbeShipVatPercent}) {
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(130);
    }
    dbeVat = readOnly("dbeVat");
    dbeAmount = readOnly("dbeAmount");
    QFont totalFont = dbeAmount->font();
    totalFont.setBold(true);
    dbeAmount->setFont(totalFont);
    dbcbPaid = new QCheckBox(GetCaption(779), this);
    dbcbPaid->setObjectName(QStringLiteral("dbcbPaid"));
    // Paid by payments only: the box shows the state and changes nothing.
    dbcbPaid->setEnabled(false);
    dbeAmountDue = readOnly("dbeAmountDue");
    dbeAmountPaid = readOnly("dbeAmountPaid");
    lbAmountDue = new QLabel(GetCaption(1033), this);
    lbAmountPaid = new QLabel(GetCaption(779), this);
    // The row number goes up with the last widget of a row. A widget added to an existing row has
    // to come before that step, or it lands one row lower.
    int r = 0;
    amounts->addWidget(new QLabel(GetCaption(218), this), r, 0);
    amounts->addWidget(dbeExclvat, r++, 1);
    amounts->addWidget(new QLabel(GetCaption(1036), this), r, 0);
    amounts->addWidget(dbeShipIncl, r, 1);
    amounts->addWidget(new QLabel(GetCaption(118), this), r, 2);
    amounts->addWidget(dbeShipVatPercent, r++, 3);
    amounts->addWidget(new QLabel(GetCaption(173), this), r, 0);
    amounts->addWidget(dbeVat, r++, 1);
    amounts->addWidget(new QLabel(GetCaption(166), this), r, 0);
    amounts->addWidget(dbeAmount, r, 1);
    amounts->addWidget(dbcbPaid, r++, 2, 1, 2);
    amounts->addWidget(lbAmountDue, r, 0);
    amounts->addWidget(dbeAmountDue, r, 1);
    amounts->addWidget(lbAmountPaid, r, 2);
    amounts->addWidget(dbeAmountPaid, r++, 3);
    totals->addLayout(amounts);
    root->addLayout(totals);

    // The bottom bar.
    auto* bottom = new QHBoxLayout;
    bbNewLine = makeButton(this, "bbNewLine", GetCaption(27));
    bbDeleteLine = makeButton(this, "bbDeleteLine", GetCaption(34));
    bbFreeLine = makeButton(this, "bbFreeLine", GetCaption(1139));
    bbOverview = makeButton(this, "bbOverview", GetCaption(493));
    bbPay = makeButton(this, "bbPay", GetCaption(140));
    bbSave = makeButton(this, "bbSave", GetCaption(29));
    bbClose = makeButton(this, "bbClose", GetCaption(92));
    for (QPushButton* b : {bbNewLine, bbDeleteLine, bbFreeLine}) bottom->addWidget(b);
    bottom->addStretch(1);
    for (QPushButton* b : {bbOverview, bbPay, bbSave, bbClose}) bottom->addWidget(b);
    root->addLayout(bottom);

    // What the keys do.
    connect(bbSave, &QPushButton::clicked, this, [this] { bbSaveClick(); });
    connect(sbPrint, &QPushButton::clicked, this, [this] { sbPrintClick(); });
    connect(sbQueue, &QPushButton::clicked, this, [this] { sbQueueClick(); });
    connect(bbPay, &QPushButton::clicked, this, [this] { bbPayClick(true); });
    connect(bbClose, &QPushButton::clicked, this, [this] { reject(); });
    connect(bbNewLine, &QPushButton::clicked, this, [this] { newProductLine(); });
    connect(bbFreeLine, &QPushButton::clicked, this, [this] { freeLine(); });
    connect(bbDeleteLine, &QPushButton::clicked, this, [this] { deleteLine(); });
    connect(bbOverview, &QPushButton::clicked, this, [this] {
        if (hooks_.overview) guarded([&] { hooks_.overview(this, editor_->documentId()); }, kMsgReadFailed, lcBilling());
    });
    connect(sbDeliveryNote, &QPushButton::clicked, this, [this] {
        // The delivery note is asked for by document ID, so changes still waiting in the window
        // would not be part of it. When MessageBeforeOutput gives a message number, that is told
        // and nothing is printed.
        if (const int m = MessageBeforeOutput(editor_->changesPending())) {
            ShowInfoMessage(m);
            return;
        }
        if (hooks_.deliveryNote) guarded([&] { hooks_.deliveryNote(this, editor_->documentId()); }, kMsgActionFailed, lcBilling());
    });
    connect(sbContractQueue, &QPushButton::clicked, this, [this] {
        guarded([&] { QueueContract(data_, editor_->documentId(), hooks_.contractMemberNumber, hooks_.contractInscriptionId); },
                kMsgSaveFailed, lcBilling());
        showButtons();
    });
    connect(dtpRegDate, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (showing_) return;
        // The picked date goes through the editor, and the header is drawn again so that the text
        // field beside the picker follows.
        editor_->pickDocumentDate(d);
        showHeader();
        showButtons();
    });
    connect(dtpPayDate, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (showing_) return;
        if (editor_->pickDueDate(d)) showHeader();
        showButtons();
    });
    connect(dbcbTextual, &QCheckBox::toggled, this, [this](bool on) {
        if (showing_) return;
        editor_->setField(QString(inv::Textual), on);
        showButtons();
    });
    connect(dbcbLocked, &QCheckBox::toggled, this, [this](bool on) {
        if (showing_) return;
        editor_->setField(QString(inv::Locked), on);
        // Locking takes effect in the grid at once, without waiting for a save. showLockView asks
        // the editor for the state and not this box, so the editor has to be told first.
        showLockView();
        showButtons();
    });
    connect(dbmComments, &QPlainTextEdit::textChanged, this, [this] {
        // Unlike textEdited on the line fields, textChanged is also sent when code sets the text.
        // This test keeps showHeader from writing the comments back as if they had been typed.
        if (showing_) return;
        editor_->setField(QString(inv::Comments), dbmComments->toPlainText());
        showButtons();
    });
    // The freight is split again when it is left (or confirmed with Enter).
    for (QLineEdit* e : {dbeShipIncl, dbeShipVatPercent})
        connect(e, &QLineEdit::editingFinished, this, [this] { showTotals(); });

    // Keyboard: what is typed first, top to bottom, then the lines, the amounts and the keys.
    std::vector<QWidget*> order{dbeInvNo, dbeRegDate, dtpRegDate, dbePayDate, dtpPayDate, dbcbTextual};
    for (QWidget* w : boxOrder)
        if (w) order.push_back(w);
    for (QWidget* w : std::initializer_list<QWidget*>{dbgLines, bbNewLine, bbDeleteLine, bbFreeLine, dbmComments, dbcbLocked,
                                                      dbeShipIncl, dbeShipVatPercent, bbSave, sbPrint, sbQueue,
                                                      sbDeliveryNote, bbPay, bbOverview, bbClose})
        order.push_back(w);
    // setTabOrder links two widgets at a time, so the list is chained in pairs: for A, B and C it
    // makes A to B and then B to C. A widget missing from the list keeps its place from the order
    // of creation.
    for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    // What shows for which document.
    for (QWidget* w : std::initializer_list<QWidget*>{lbAmountDue, dbeAmountDue, lbAmountPaid, dbeAmountPaid, dbcbPaid, bbOverview})
        w->setVisible(paymentFields);
    bbOverview->setVisible(paymentFields && bool(hooks_.overview));
    bbPay->setVisible(paymentFields && bool(hooks_.pay));
    // An offer has nothing to deliver yet, so it gets no delivery-note key.
    sbDeliveryNote->setVisible(bool(hooks_.deliveryNote) && docType != dtOffer);
    // Shown only when the caller passed an inscription, since queueing the contract needs its ID.
    sbContractQueue->setVisible(hooks_.contractInscriptionId > 0);
    sbPrint->setVisible(bool(printer()));
    bbNewLine->setVisible(bool(hooks_.addProductLine));

    ApplyLanguageCharset(this);
    refresh();
    // Called after the first fill of the widgets. The buttons are set once more afterwards,
    // because refresh judged them before the editor was told that loading is over.
    editor_->finishLoading();
    showButtons();
    // Below this the address fields and the grid's amounts no longer show what they hold.
    setMinimumSize(940, 600);
    resize(980, 640);
}

// Defined here, where DocumentEditor is a complete type; unique_ptr needs that to delete the
// editor.
TfrmInvoices::~TfrmInvoices() = default;

// The window's own hook goes before the program-wide one, and the result is empty when neither is
// set. It is returned by value, so a print under way keeps its hook even if the program-wide one
// is replaced meanwhile.
DocumentPrintHook TfrmInvoices::printer() const { return hooks_.print ? hooks_.print : documentPrintHook(); }

// Makes a text field tied to one header column. The pair is kept in fieldEdits_, from which
// showHeader fills the field; in the other direction, each change the user types goes to the
// editor at once. textEdited is sent for typing and not for setText, so filling the field does not
// come back as an edit.
QLineEdit* TfrmInvoices::fieldEdit(const char* name, const QString& column, int maxLength) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    fieldEdits_.emplace_back(e, column);
    connect(e, &QLineEdit::textEdited, this, [this, e, column](const QString& text) {
        if (showing_) return;
        const QString c = column.toLower();
        QVariant value = text;
        // Columns are compared in lower case here and in showHeader. A column that needs its own
        // conversion has to be handled in both places: here from text to value, there from value
        // to text.
        if (c == QStringLiteral("regdate") || c == QStringLiteral("paydate")) {
            value = dateFromText(text);
            if (!value.isValid()) return;  // not a date yet: nothing taken until it is one
        } else if (c == QStringLiteral("shipincl") || c == QStringLiteral("shipvatpercent")) {
            value = numberFromText(text);
            // An emptied field passes and clears the column. Text such as "abc" is no number and
            // is left alone, so the editor keeps the last value it could read while the user types
            // on.
            if (!value.isValid() && !text.trimmed().isEmpty()) return;
        }
        editor_->setField(column, value);
        (void)e;
        showButtons();
    });
    return e;
}

// Draws everything from the editor again. The lines are fetched first because showLines and the
// methods that look up the current line work on lines_. showLockView follows showLines, since the
// rebuilt cells start out editable and without their colour.
void TfrmInvoices::refresh() {
    lines_ = editor_->lines();
    showHeader();
    showLines();
    showTotals();
    showLockView();
    showButtons();
}

void TfrmInvoices::showHeader() {
    // A plain flag and not a counter: each show method that raises it also lowers it at its end.
    // One of them called from inside another would lower it too early, and the rest of the outer
    // drawing would be taken for input.
    showing_ = true;
    const QVariantMap& h = editor_->header();
    for (const auto& [edit, column] : fieldEdits_) {
        const QVariant v = valueOf(h, column);
        const QString c = column.toLower();
        QString text;
        if (c == QStringLiteral("regdate") || c == QStringLiteral("paydate")) text = dateText(v);
        else if (c == QStringLiteral("shipincl")) text = moneyText(v);
        else if (c == QStringLiteral("shipvatpercent")) text = percentText(v);
        else text = v.toString();
        // Setting the text moves the cursor to the end and drops the selection, so a field that
        // already shows the right text is left untouched.
        if (edit->text() != text) edit->setText(text);
    }
    const auto showCountry = [&](QComboBox* box, const ColumnName& column) {
        // A null country reads as 0 and finds the blank entry. A code missing from the list gives
        // -1 and shows blank as well, while the header keeps the code as long as the user chooses
        // nothing.
        const int i = box->findData(valueOf(h, column).toInt());
        box->setCurrentIndex(i < 0 ? 0 : i);
    };
    showCountry(dblcInvCountry, inv::InvCountryCode);
    showCountry(dblcDelCountry, inv::DelCountryCode);
    dbcbTextual->setChecked(valueOf(h, inv::Textual).toBool());
    dbcbLocked->setChecked(valueOf(h, inv::Locked).toBool());
    dbcbPaid->setChecked(valueOf(h, inv::Status).toInt() == 1);
    const QString comments = valueOf(h, inv::Comments).toString();
    // setPlainText puts the cursor back at the start and clears the undo history, so it is called
    // only when the text differs.
    if (dbmComments->toPlainText() != comments) dbmComments->setPlainText(comments);
    showing_ = false;
}

// Builds all rows anew from lines_ and then puts the cursor back by position, not by line ID. Row
// and column are read before the rows are removed, because the current index is lost with them.
void TfrmInvoices::showLines() {
    showing_ = true;
    const int row = dbgLines->currentIndex().row();
    const int col = dbgLines->currentIndex().column();
    linesModel_->setRowCount(0);
    for (const QVariantMap& l : lines_) {
        QList<QStandardItem*> items;
        const auto item = [](const QString& text, bool right) {
            auto* i = new QStandardItem(text);
            if (right) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            return i;
        };
        items << item(valueOf(l, il::ProdName).toString(), false) << item(moneyText(valueOf(l, il::PricePerUnitExcl)), true)
              << item(valueOf(l, il::Qty).toString(), true) << item(moneyText(valueOf(l, il::PriceExclVat)), true)
              << item(percentText(valueOf(l, il::DiscountProc)), true) << item(moneyText(valueOf(l, il::Discount)), true)
              << item(moneyText(valueOf(l, il::PriceInclVatTot)), true);
        // The line's ID sits in the first cell of its row. currentLineId and lineEdited find the
        // line through it, so the first column must keep this data even if its text changes.
        items.front()->setData(valueOf(l, il::ID), Qt::UserRole);
        linesModel_->appendRow(items);
    }
    // The row is held within the new count: with the last of three lines removed, the old row 2
    // becomes min(2, 1) = 1, the line that is now last. When no cell was current before, none is
    // chosen now.
    if (row >= 0 && linesModel_->rowCount() > 0)
        dbgLines->setCurrentIndex(linesModel_->index(std::min(row, linesModel_->rowCount() - 1), std::max(col, 0)));
    showing_ = false;
}

// Needs no showing_ guard, since the five amount fields are read-only and have no handlers
// connected. It also runs alone when a freight field is left, so the totals follow without
// redrawing the lines.
void TfrmInvoices::showTotals() {
    const DocumentTotals t = editor_->totals();
    dbeExclvat->setText(FormatMoney(t.exclVat));
    dbeVat->setText(FormatMoney(t.vat));
    dbeAmount->setText(FormatMoney(t.amount));
    dbeAmountPaid->setText(FormatMoney(t.amountPaid));
    dbeAmountDue->setText(FormatMoney(t.amountDue));
}

// The lock works in two layers: the view stops opening editors, and each cell loses its editable
// flag and colour. In an open document four columns can be written: name, unit price, quantity and
// discount percent. The other amounts are for display, and lineEdited ignores their columns.
void TfrmInvoices::showLockView() {
    const bool locked = editor_->locked();
    showing_ = true;
    dbgLines->setEditTriggers(locked ? QAbstractItemView::NoEditTriggers
                                     : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                           QAbstractItemView::AnyKeyPressed);
    const QBrush base = dbgLines->palette().base();
    for (int row = 0; row < linesModel_->rowCount(); ++row) {
        for (int col = 0; col < colCount; ++col) {
            QStandardItem* item = linesModel_->item(row, col);
            const bool writable = !locked && (col == colName || col == colUnitPrice || col == colQty || col == colDiscountProc);
            item->setEditable(writable);
            item->setBackground(writable ? QBrush(kWritableColour) : base);
        }
    }
    showing_ = false;
}

// Sets the save and queue keys. It runs after each accepted change in a header field, mayQueue
// included. When that check fails, queued keeps its false and the queue key stays enabled.
void TfrmInvoices::showButtons() {
    bbSave->setEnabled(editor_->changesPending());
    bool queued = false;
    guarded([&] { queued = !editor_->mayQueue(); }, kMsgReadFailed, lcBilling());
    sbQueue->setEnabled(!queued);
}

// Gives 0 when the grid has no current cell, which callers take as no line.
int TfrmInvoices::currentLineId() const {
    const QModelIndex i = dbgLines->currentIndex();
    if (!i.isValid()) return 0;
    return linesModel_->item(i.row(), 0)->data(Qt::UserRole).toInt();
}

// The kind of line that decides how the document is paid. Without a current line the first one
// counts, and a document with no lines gives -1.
int TfrmInvoices::currentLineProdType() const {
    // A composite product's inscription type is no inscription: it is paid like the products.
    const auto kind = [](const QVariantMap& l) {
        const int type = valueOf(l, il::ProdType).toInt();
        return type == kLineInscription && valueOf(l, il::ItemType).toInt() == kItemInscriptionType ? kLineProduct : type;
    };
    const int id = currentLineId();
    for (const QVariantMap& l : lines_)
        if (valueOf(l, il::ID).toInt() == id) return kind(l);
    return lines_.empty() ? -1 : kind(lines_.front());
}

// Takes one cell's new text to the editor as a single changed column. Text that cannot be read as
// a price or a whole quantity leaves values empty, and the refresh at the end then puts the stored
// value back in the cell.
void TfrmInvoices::lineEdited(int row, int column) {
    const QStandardItem* idItem = linesModel_->item(row, 0);
    const QStandardItem* item = linesModel_->item(row, column);
    if (!idItem || !item) return;
    const int lineId = idItem->data(Qt::UserRole).toInt();
    QVariantMap values;
    const QString text = item->text();
    switch (column) {
    case colName: values.insert(QString(il::ProdName), text); break;
    case colUnitPrice: {
        const auto n = parseDecimalNumber(text.trimmed());
        if (!n) break;
        // Typed prices are rounded to whole cents before they reach the editor: 12.344 goes on as
        // 12.34.
        values.insert(QString(il::PricePerUnitExcl), RoundToCents(Money::fromDouble(*n)).toVariant());
        break;
    }
    case colQty: {
        bool ok = false;
        // Quantities are whole numbers: "3" and "-2" are taken, while "1.5" fails the conversion
        // and is dropped.
        const int qty = text.trimmed().toInt(&ok);
        if (ok) values.insert(QString(il::Qty), qty);
        break;
    }
    case colDiscountProc: values.insert(QString(il::DiscountProc), numberFromText(text)); break;
    default: break;
    }
    // A value that is no number is not taken: the cell shows the stored one again.
    if (!values.isEmpty()) guarded([&] { editor_->editLine(lineId, values); }, kMsgSaveFailed, lcBilling());
    // This runs inside the model's itemChanged signal. Refreshing right here would delete the very
    // cell that is reporting its change, so it waits until the event loop is reached again.
    QTimer::singleShot(0, this, [this] { refresh(); });
}

// The key below the grid, F2 and Tab on the discount all end here, so the lock is tested here and
// not in each of them.
void TfrmInvoices::newProductLine() {
    if (!hooks_.addProductLine || editor_->locked()) return;
    guarded([&] {
        // The hook's own answer is not used: the refresh below reads the lines again, whether one
        // was added, the picker was cancelled or saving failed.
        editor_->addLineBy([this](TData& data, const DocumentSession& s) { hooks_.addProductLine(this, data, s); });
    }, kMsgSaveFailed, lcBilling());
    refresh();
    dbgLines->setFocus();
    // The cursor goes to the quantity of the last line, ready for typing. It is set after the
    // refresh, because the refresh rebuilds the rows and restores the old position.
    if (linesModel_->rowCount() > 0) dbgLines->setCurrentIndex(linesModel_->index(linesModel_->rowCount() - 1, colQty));
}

void TfrmInvoices::freeLine() {
    if (editor_->locked()) return;
    std::vector<std::pair<int, QString>> numbers;
    // If the numbers cannot be read, the dialog still opens, with just the blank choice in its
    // list.
    guarded([&] { numbers = BookkeepingNumberChoices(data_); }, kMsgReadFailed, lcBilling());
    TfrmAddFreeProd dialog(numbers, this);
    if (dialog.exec() != QDialog::Accepted) return;
    const FreeLineInput input = dialog.input();  // checked by the dialog before it closed
    guarded([&] { editor_->addFreeLine(input); }, kMsgSaveFailed, lcBilling());
    refresh();
    dbgLines->setFocus();
    if (linesModel_->rowCount() > 0) dbgLines->setCurrentIndex(linesModel_->index(linesModel_->rowCount() - 1, colQty));
}

void TfrmInvoices::deleteLine() {
    const int id = currentLineId();
    // An ID of zero or less means there is no current line, as in an empty grid. The line goes
    // without a question; afterwards the cursor stands on the line that moved into its place, or
    // on the new last one.
    if (id <= 0 || editor_->locked()) return;
    guarded([&] { editor_->deleteLine(id); }, kMsgSaveFailed, lcBilling());
    refresh();
}

// Lets the user pick one of the company's addresses for the invoice or delivery box. It ends
// quietly when the editor does not allow a choice or when the client is not a company, since
// ClientID is a company number only for that client type. After the choice only the header is
// drawn again; the lines are not touched.
void TfrmInvoices::chooseAddress(bool invoiceAddress) {
    if (!editor_->mayChooseAddressOrDueDate()) return;
    const int company = valueOf(editor_->header(), inv::ClientID).toInt();
    if (valueOf(editor_->header(), inv::CliType).toInt() != kDocClientCompany) return;
    std::vector<CompanyAddressRow> rows;
    if (!guarded([&] { rows = CompanyAddressRows(data_, company, invoiceAddress); }, kMsgReadFailed, lcBilling())) return;
    TfrmCompAddr picker(rows, invoiceAddress ? 0 : 1, this);
    // Closed without a choice: the document keeps its address.
    if (picker.exec() != TfrmCompAddr::kChosen || picker.chosenRowId() <= 0) return;
    const int rowId = picker.chosenRowId();
    guarded([&] { editor_->chooseAddress(invoiceAddress, rowId); }, kMsgSaveFailed, lcBilling());
    showHeader();
    showButtons();
}

// When saving throws, the method ends before the refresh, so the window stays as the user left it
// and the save can be tried again.
void TfrmInvoices::bbSaveClick() {
    DocumentSaveResult r;
    if (!guarded([&] { r = editor_->save(); }, kMsgSaveFailed, lcBilling())) return;
    // An order of this invoice was invoiced at another desk since it was chosen: asked as when
    // it was chosen; Yes saves again over what stands now, No keeps the editor unsaved.
    while (r.ordersInvoicedMeanwhile && ConfirmMessage(kMsgOrderInvoicedBefore) == kYes)
        if (!guarded([&] {
                // Has to come before the second save, which would otherwise run into the same
                // orders again. The loop asks anew if yet another order is invoiced between the
                // answer and that save.
                editor_->takeOrdersAsTheyStand();
                r = editor_->save();
            }, kMsgSaveFailed, lcBilling()))
            return;
    if (!r.found) {
        ShowInfoMessage(kMsgDocumentRemovedElsewhere);
    } else if (!r.conflicts.empty()) {
        QStringList fields;
        // The columns that clash are gathered into one list for the message, such as "RegDate,
        // Comments", so the user sees what to look at.
        for (const ColumnConflict& c : r.conflicts) fields << c.column;
        MessageBoxPlan plan = planInfoMessage(kMsgDocumentChangedElsewhere);
        // ShowInfoMessage takes a number and has no room for the column names. The plan is
        // therefore made as for any information message, and only its text is replaced by one with
        // the names filled in.
        plan.text = GetMessageText(kMsgDocumentChangedElsewhere).arg(fields.join(QStringLiteral(", ")));
        ShowMessagePlan(plan);
    }
    refresh();
}

void TfrmInvoices::sbPrintClick() {
    // Fetched once and held for the whole print; the callback below refers to this copy, which
    // outlives the call. With no hook at all the callback reports false.
    const DocumentPrintHook hook = printer();
    int message = 0;
    guarded([&] {
        message = editor_->print([this, &hook](int id, int bookingType, bool skip) { return hook && hook(this, id, bookingType, skip); });
    }, kMsgActionFailed, lcBilling());
    // A print that failed with an exception has already been reported by guarded and leaves
    // message at 0, so the user does not get a second box.
    if (message) ShowInfoMessage(message);
    refresh();
}

void TfrmInvoices::sbQueueClick() {
    int message = 0;
    guarded([&] { message = editor_->queue(); }, kMsgSaveFailed, lcBilling());
    if (message) ShowInfoMessage(message);
    // Asks mayQueue again, so the queue key shows whether the document can still be queued.
    showButtons();
}

// Runs in three steps: the editor decides whether this document may be paid and with what message,
// the amount to offer is worked out, and the pay hook does the rest. A refusal with a message is
// told; one without ends quietly.
void TfrmInvoices::bbPayClick(bool byButton) {
    const DocumentPayCheck check = editor_->payCheck(currentLineProdType(), byButton);
    if (check.message) {
        ShowInfoMessage(check.message);
        return;
    }
    if (!check.pay || !hooks_.pay) return;
    std::optional<Money> amount;
    int orderNo = 0;
    const int id = currentLineId();
    // Finds the order number of the line the cursor is on; it stays 0 when there is no current
    // line.
    for (const QVariantMap& l : lines_)
        if (valueOf(l, il::ID).toInt() == id) orderNo = valueOf(l, il::OrderNo).toInt();
    guarded([&] { amount = AmountOfferedForPayment(data_, editor_->header(), orderNo, byButton); }, kMsgReadFailed, lcBilling());
    // When no amount could be worked out, or reading it failed, zero is offered and the payment
    // step still opens.
    hooks_.pay(this, editor_->documentId(), amount.value_or(Money()));
    // The payment booking keeps the document's paid amount; the window shows it as stored now.
    guarded([&] { editor_->reload(); }, kMsgReadFailed, lcBilling());
    refresh();
}

// Accepting, rejecting and closing the window all come through here in QDialog, so this is the one
// place that asks about closing. Returning early leaves the window open. closing_ is set before
// the editor is closed, so that a second call does not ask or close again. A failure while closing
// is reported, and the window goes away all the same.
void TfrmInvoices::done(int result) {
    if (!closing_) {
        if (const int m = editor_->messageBeforeClosing(); m && ConfirmMessage(m) != kYes) return;
        closing_ = true;
        guarded([&] { editor_->close(); }, kMsgSaveFailed, lcBilling());
    }
    QDialog::done(result);
}

void TfrmInvoices::keyPressEvent(QKeyEvent* event) {
    // Enter confirms a field, never closes the window.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Moves on as Tab does. Escape is left to QDialog, which rejects the dialog and so reaches
        // the question in done.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfrmInvoices::eventFilter(QObject* watched, QEvent* event) {
    // Tab in the discount column starts a further product line.
    if (watched == dbgLines && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && dbgLines->currentIndex().column() == colDiscountProc && hooks_.addProductLine) {
            newProductLine();
            // Reports the key as handled, or the grid would also move its cursor to the next cell.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- the free-text line ---------------------------------------------------------------------

TfrmAddFreeProd::TfrmAddFreeProd(const std::vector<std::pair<int, QString>>& numbers, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAddFreeProd"));
    setWindowTitle(GetCaption(1139));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const auto edit = [this](const char* name, bool number) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (number) e->setAlignment(Qt::AlignRight);
        return e;
    };
    edProd = edit("edProd", false);
    edProd->setMaxLength(64);
    edProd->setMinimumWidth(240);
    neVat = edit("neVat", true);
    nePrice = edit("nePrice", true);
    nePriceIncl = edit("nePriceIncl", true);
    nePurch = edit("nePurch", true);
    dblcBookkeep = new QComboBox(this);
    dblcBookkeep->setObjectName(QStringLiteral("dblcBookkeep"));
    // The blank entry carries no data, so currentData is null for it. ok uses that to see that no
    // bookkeeping number was chosen.
    dblcBookkeep->addItem(QString());
    for (const auto& [id, description] : numbers) dblcBookkeep->addItem(QStringLiteral("%1  %2").arg(id).arg(description), id);
    form->addRow(GetCaption(143), edProd);
    form->addRow(GetCaption(118), neVat);
    form->addRow(GetCaption(149), nePrice);
    form->addRow(GetCaption(148), nePriceIncl);
    form->addRow(GetCaption(1068), nePurch);
    form->addRow(GetCaption(462), dblcBookkeep);
    root->addLayout(form);
    auto* keys = new QHBoxLayout;
    bbOK = new QPushButton(GetCaption(100), this);
    bbOK->setObjectName(QStringLiteral("bbOK"));
    bbClose = new QPushButton(GetCaption(92), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    // This leaves bbOK as the one auto-default key, so Enter confirms this dialog, unlike in the
    // editor window. The field with the focus reports editingFinished first, so the other price is
    // worked out before ok runs.
    bbClose->setAutoDefault(false);
    keys->addStretch(1);
    keys->addWidget(bbOK);
    keys->addWidget(bbClose);
    root->addLayout(keys);
    // Either price is worked out from the other when a field is left. setText does not send
    // editingFinished, so the two calculations do not set each other off.
    connect(nePrice, &QLineEdit::editingFinished, this, [this] { inclFromExcl(); });
    connect(nePurch, &QLineEdit::editingFinished, this, [this] { inclFromExcl(); });
    connect(nePriceIncl, &QLineEdit::editingFinished, this, [this] { exclFromIncl(); });
    connect(bbOK, &QPushButton::clicked, this, [this] { ok(); });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageCharset(this);
}

void TfrmAddFreeProd::inclFromExcl() {
    // When no price can be worked out from the two texts, the other field keeps what it holds. The
    // same goes for the opposite direction below.
    if (const auto incl = FreeLineInclFromExcl(nePrice->text(), neVat->text())) nePriceIncl->setText(*incl);
}

void TfrmAddFreeProd::exclFromIncl() {
    if (const auto excl = FreeLineExclFromIncl(nePriceIncl->text(), neVat->text())) nePrice->setText(*excl);
}

// The only way to an accepted dialog, so freeLine can use the input without checking it again.
// Fields are tested before the bookkeeping question, so the user is not asked about a line that
// would be refused anyway.
void TfrmAddFreeProd::ok() {
    // A number that is not one is shown while the dialog still holds what was typed.
    switch (FirstBadFreeLineField(input())) {
    case FreeLineField::None: break;
    case FreeLineField::Vat: return refuse(neVat);
    case FreeLineField::Price: return refuse(nePrice);
    case FreeLineField::PriceIncl: return refuse(nePriceIncl);
    case FreeLineField::Purchase: return refuse(nePurch);
    }
    // A line without a bookkeeping number is allowed, but only after a yes. Any other answer keeps
    // the dialog open with the cursor on the list.
    if (dblcBookkeep->currentData().isNull() && ConfirmMessage(241) != kYes) {
        dblcBookkeep->setFocus();
        return;
    }
    accept();
}

// Leaves the dialog open and selects the whole text, so that the next key typed replaces the wrong
// number.
void TfrmAddFreeProd::refuse(QLineEdit* field) {
    ShowInfoMessage(kMsgFreeLineNotANumber);
    field->setFocus();
    field->selectAll();
}

// Hands the numbers over as typed text, not converted, so that ok can judge exactly what the user
// sees. It is called once for that check and again by freeLine after the dialog has closed, while
// the dialog object still exists.
FreeLineInput TfrmAddFreeProd::input() const {
    FreeLineInput in;
    in.name = edProd->text();
    in.vatText = neVat->text();
    in.priceText = nePrice->text();
    in.priceInclText = nePriceIncl->text();
    in.purchaseText = nePurch->text();
    in.bkNr = dblcBookkeep->currentData();
    return in;
}

}  // namespace vd
