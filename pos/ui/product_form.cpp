/*
 * Builds the product editor dialog around one ProductFields object, which supplies the widgets for
 * the product's own data and holds the values. The constructor lays those widgets out on eight tab
 * pages and adds what belongs to the dialog alone: the sales documents table, the label key and
 * the save, delete and close keys. Saving runs from the field checks through ProductFields::save
 * to accept(); other ways out end in done(), which discards. The frame module at the end hooks the
 * product settings screen, the label editor and the dealers list into the main window.
 */
#include "pos/ui/product_form.h"

#include "core/base/money.h"
#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "members/ui/company_page.h"
#include "pos/catalogue.h"
#include "pos/ui/catalogue_lists_forms.h"
#include "pos/pos_log.h"
#include "pos/product_stock.h"
#include "pos/ui/cash_settings_form.h"
#include "pos/ui/label_editor_form.h"
#include "pos/ui/product_label_print.h"
#include "pos/ui/product_picker_form.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace vd {

namespace {

constexpr int kMsgConfirmDeleteProduct = 4550;
constexpr int kMsgNotInThisVersion = 501;

// The layout is made without a parent: the form or box layout it is added to takes it over, and
// its widgets become children of the page that layout sits on. A result that is never added to a
// layout would leak.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets) {
    auto* h = new QHBoxLayout;
    for (QWidget* w : widgets) h->addWidget(w);
    return h;
}

}  // namespace

TfrmEdProd::TfrmEdProd(TData& data, int productId, int type, bool priceInclVat, double vatRate, int userNumber,
                       QWidget* parent, ProductEditorDialogs dialogs)
    : QDialog(parent), data_(data), userNumber_(userNumber), dialogs_(dialogs) {
    setObjectName(QStringLiteral("frmEdProd"));
    setWindowTitle(GetCaption(152));
    // The fields must exist before the pages are built, since the pages only place widgets made
    // here. Moving `dialogs` is possible because the initializer list has already copied it into
    // dialogs_, which openDocument() needs later. The closing true is compositeReadOnly.
    fields = new ProductFields(data, this, productId, type, priceInclVat, vatRate, std::move(dialogs), true);
    ProductFields& f = *fields;
    const WorkstationSettings& settings = ws();

    auto* root = new QVBoxLayout(this);
    pcProduct = new QTabWidget(this);
    pcProduct->setObjectName(QStringLiteral("pcProduct"));
    root->addWidget(pcProduct, 1);

    // The product itself and its prices.
    tsProducts = new QWidget;
    tsProducts->setObjectName(QStringLiteral("tsProducts"));
    {
        auto* h = new QHBoxLayout(tsProducts);
        auto* form = new QFormLayout;
        h->addLayout(form, 1);
        form->addRow(GetCaption(143), f.DBEdName);
        form->addRow(GetCaption(1093), f.DBEdCode);
        form->addRow(GetCaption(146), f.cbType);
        form->addRow(GetCaption(61), row({f.DBEdBarcode, f.sbBarcode}));
        form->addRow(GetCaption(1066), row({f.cbSubGroup, f.sbSubGroup}));
        form->addRow(GetCaption(1067), row({f.cbBrand, f.sbBrand}));
        form->addRow(QString(), row({f.cbAddOnGroup, f.cbBlocked, f.cbRental}));
        form->addRow(GetCaption(1442), f.DBEdPoints);
        form->addRow(GetCaption(1071), row({f.cbStockPlace, f.sbStockPlace}));
        form->addRow(GetCaption(1072), row({f.cbDepot, f.sbDepot}));
        form->addRow(GetCaption(151), row({f.cbSupplier, f.sbClearSupplier}));
        form->addRow(GetCaption(156), f.DBMemoComment);
        auto* side = new QVBoxLayout;
        h->addLayout(side);
        auto* prices = new QGroupBox(GetCaption(1070), tsProducts);
        auto* inBox = new QVBoxLayout(prices);
        // The grid comes whole from ProductFields, so this page decides only whether the token
        // fields are part of it. bbSaveClick() passes the same setting to the save check, so both
        // must keep using UseGetonsSystem.
        inBox->addLayout(f.priceGrid(settings.UseGetonsSystem));
        side->addWidget(prices);
        side->addLayout(row({f.sbColor, f.sbFontColor}));
        side->addLayout(row({f.imgPicture, f.sbImport, f.sbDelPicture}));
        side->addStretch(1);
    }
    pcProduct->addTab(tsProducts, GetCaption(145));

    tsMovement = new QWidget;
    tsMovement->setObjectName(QStringLiteral("tsMovement"));
    {
        auto* v = new QVBoxLayout(tsMovement);
        auto* form = new QFormLayout;
        v->addLayout(form);
        form->addRow(QString(), f.cbIsCounted);
        form->addRow(GetCaption(150), f.DBEdStock);
        form->addRow(GetCaption(147), f.DBEdStockMin);
        form->addRow(GetCaption(1087), f.lbStockvalPur);
        form->addRow(GetCaption(1088), f.lbStockvalSales);
        // The count stays plain text without a validator. PrintProductLabels turns it into a
        // number of copies when the key is pressed.
        edLabelCount = new QLineEdit(tsMovement);
        edLabelCount->setObjectName(QStringLiteral("edLabelCount"));
        sbLabelPrint = new QPushButton(GetCaption(1085), tsMovement);
        sbLabelPrint->setObjectName(QStringLiteral("sbLabelPrint"));
        // A push button in a dialog is auto-default unless told otherwise, and would then take
        // Enter over from bbSave while it has the focus.
        sbLabelPrint->setAutoDefault(false);
        form->addRow(GetCaption(1099), row({edLabelCount, sbLabelPrint}));
        const auto [from, to] = SalesDocumentsPeriod(QDate::currentDate());
        dtFrom = new QDateEdit(from, tsMovement);
        dtFrom->setObjectName(QStringLiteral("dtFrom"));
        dtTo = new QDateEdit(to, tsMovement);
        dtTo->setObjectName(QStringLiteral("dtTo"));
        for (QDateEdit* d : {dtFrom, dtTo}) d->setCalendarPopup(true);
        form->addRow(GetCaption(114), row({dtFrom, new QLabel(GetCaption(115)), dtTo}));
        // The position of a tab is also its document type: the index goes as it is to
        // ReadProductSalesDocuments and to the openDocument dialog. Reordering these captions
        // would therefore show and open the wrong kind of document.
        tcDocuments = new QTabBar(tsMovement);
        tcDocuments->setObjectName(QStringLiteral("tcDocuments"));
        for (int c : {1128, 1129, 1130, 1131}) tcDocuments->addTab(GetCaption(c));
        v->addWidget(tcDocuments);
        // The six headers follow the order of the cells filled in reloadDocuments(): date,
        // company, number, quantity, amount, print date. A column added here needs its cell there.
        dbgDocuments = new QTableWidget(0, 6, tsMovement);
        dbgDocuments->setObjectName(QStringLiteral("dbgDocuments"));
        dbgDocuments->setHorizontalHeaderLabels({GetCaption(172), GetCaption(378), GetCaption(83), GetCaption(139),
                                                 GetCaption(171), GetCaption(1048)});
        dbgDocuments->setEditTriggers(QAbstractItemView::NoEditTriggers);
        dbgDocuments->setSelectionBehavior(QAbstractItemView::SelectRows);
        dbgDocuments->verticalHeader()->hide();
        v->addWidget(dbgDocuments, 1);
    }
    pcProduct->addTab(tsMovement, GetCaption(1086));

    tsHoreca = new QWidget;
    tsHoreca->setObjectName(QStringLiteral("tsHoreca"));
    {
        auto* v = new QVBoxLayout(tsHoreca);
        auto* form = new QFormLayout;
        v->addLayout(form);
        form->addRow(QString(), f.cbDish);
        form->addRow(GetCaption(1112), f.cbKitchenGroup);
        sbOpenTables = new QPushButton(GetCaption(376), tsHoreca);
        sbOpenTables->setObjectName(QStringLiteral("sbOpenTables"));
        sbOpenTables->setAutoDefault(false);
        form->addRow(QString(), sbOpenTables);
        v->addWidget(new QLabel(GetCaption(1113)));
        v->addWidget(f.dbgAddons, 1);
        v->addLayout(row({f.sbAddAddon, f.sbDelAddon}));
    }
    pcProduct->addTab(tsHoreca, GetCaption(1114));

    tsBookkeeping = new QWidget;
    tsBookkeeping->setObjectName(QStringLiteral("tsBookkeeping"));
    {
        auto* v = new QVBoxLayout(tsBookkeeping);
        auto* box = new QGroupBox(GetCaption(905), tsBookkeeping);
        auto* g = new QGridLayout(box);
        const int labels[] = {900, 5300, 1077, 827};
        g->addWidget(new QLabel(GetCaption(1069)), 0, 1);
        g->addWidget(new QLabel(GetCaption(1068)), 0, 4);
        for (int i = 0; i < 4; ++i) {
            g->addWidget(new QLabel(GetCaption(labels[i])), i + 1, 0);
            for (int side = 0; side < 2; ++side) {
                // The combo boxes lie in one vector, sales in 0 to 3 and purchases in 4 to 7. For
                // example i = 2 on the purchase side (side = 1) gives n = 6, placed in grid row 3
                // with the combo in column 4 and its clear button in column 5. Column 3 stays
                // empty between the two sides.
                const int n = i + 4 * side;
                g->addWidget(f.cbBookkeeping[n], i + 1, 1 + 3 * side);
                g->addWidget(f.sbClearBookkeeping[n], i + 1, 2 + 3 * side);
            }
        }
        v->addWidget(box);
        auto* form = new QFormLayout;
        v->addLayout(form);
        form->addRow(GetCaption(1080), f.DBEdNettoWeight);
        form->addRow(GetCaption(1081), f.DBEdBruttoWeight);
        form->addRow(GetCaption(1079), f.DBEdQtyPack);
        v->addStretch(1);
        // New numbers are made from the wizard; the editor chooses among them.
        for (QPushButton* b : f.sbNewBookkeeping) b->hide();
    }
    pcProduct->addTab(tsBookkeeping, GetCaption(1084));

    tsExtra = new QWidget;
    tsExtra->setObjectName(QStringLiteral("tsExtra"));
    {
        auto* form = new QFormLayout(tsExtra);
        form->addRow(GetCaption(9), f.cbSex);
        form->addRow(GetCaption(283) + QStringLiteral(" >"), f.DBEdAgeGroup);
        form->addRow(GetCaption(1350), f.DBEdCounter);
    }
    pcProduct->addTab(tsExtra, GetCaption(1078));

    tsComposite = new QWidget;
    tsComposite->setObjectName(QStringLiteral("tsComposite"));
    {
        auto* v = new QVBoxLayout(tsComposite);
        v->addWidget(f.dbgComponents, 1);
        v->addLayout(row({f.sbAddProduct, f.sbAddInsType, f.sbAddMsType, f.sbDelComponent}));
        v->addWidget(f.lbCompositePrice);
        v->addWidget(f.lbCompositeHelp);
    }
    pcProduct->addTab(tsComposite, GetCaption(1474));

    tsReductions = new QWidget;
    tsReductions->setObjectName(QStringLiteral("tsReductions"));
    {
        auto* v = new QVBoxLayout(tsReductions);
        v->addWidget(f.dbgReductions, 1);
        v->addLayout(row({f.sbAddReduction, f.sbEditReduction, f.sbDelReduction}));
    }
    pcProduct->addTab(tsReductions, GetCaption(1517));

    tsService = new QWidget;
    tsService->setObjectName(QStringLiteral("tsService"));
    {
        auto* form = new QFormLayout(tsService);
        form->addRow(QString(), f.cbService);
        form->addRow(GetCaption(1870), f.edServiceTime);
        form->addRow(GetCaption(1877), f.DBEdServiceCapacity);
        form->addRow(QString(), f.cbUserPriority);
        form->addRow(QString(), f.cbNotAffectDuration);
    }
    pcProduct->addTab(tsService, GetCaption(540));

    // Only these four pages depend on the workstation's settings. A hidden tab keeps its page and
    // its index in the tab widget, so indexOf() still finds it and pageShown() can tell later
    // whether the user could see it.
    pcProduct->setTabVisible(pcProduct->indexOf(tsMovement), settings.MovementVis);
    pcProduct->setTabVisible(pcProduct->indexOf(tsHoreca), settings.HorecaVis);
    pcProduct->setTabVisible(pcProduct->indexOf(tsBookkeeping), settings.AnalytVis);
    pcProduct->setTabVisible(pcProduct->indexOf(tsExtra), settings.ExtraVis);

    auto* keys = new QHBoxLayout;
    root->addLayout(keys);
    sbDelete = new QPushButton(GetCaption(3456), this);
    sbDelete->setObjectName(QStringLiteral("sbDelete"));
    sbDelete->setAutoDefault(false);
    bbSave = new QPushButton(GetCaption(29), this);
    bbSave->setObjectName(QStringLiteral("bbSave"));
    // Enter saves from fields that do not handle the key themselves. The price fields do: the
    // event filter in ProductFields uses Enter there to move on along the price box.
    bbSave->setDefault(true);
    bbClose = new QPushButton(GetCaption(92), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    bbClose->setAutoDefault(false);
    keys->addWidget(sbDelete);
    keys->addStretch(1);
    keys->addWidget(bbSave);
    keys->addWidget(bbClose);
    // A new product has no stored record to delete yet. deleteProduct() checks the same condition
    // again.
    sbDelete->setEnabled(!f.isNew());

    connect(f.sbImport, &QPushButton::clicked, this, [this] {
        // Cancelling the file dialog gives an empty name, and the picture is then left as it is.
        const QString file = QFileDialog::getOpenFileName(this, GetCaption(435), QString(), QStringLiteral("JPG (*.jpg);;JPEG (*.JPEG)"));
        if (!file.isEmpty()) fields->importPicture(file);
    });
    connect(f.sbColor, &QPushButton::clicked, this, [this] { fields->chooseColor(false, QColorDialog::getColor(Qt::white, this)); });
    connect(f.sbFontColor, &QPushButton::clicked, this, [this] { fields->chooseColor(true, QColorDialog::getColor(Qt::black, this)); });
    // The label shows the product as the fields stand, as the staff see it, also before a save.
    connect(sbLabelPrint, &QPushButton::clicked, this, [this] { PrintProductLabels(data_, fields->labelData(), edLabelCount->text(), this); });
    connect(sbOpenTables, &QPushButton::clicked, this, [] { ShowInfoMessage(kMsgNotInThisVersion); });
    // Connected only after the tabs were added, because adding the first one moves the current
    // index from -1 to 0 and would already start a read.
    connect(tcDocuments, &QTabBar::currentChanged, this, &TfrmEdProd::reloadDocuments);
    connect(dbgDocuments, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { openDocument(r); });
    // What a page shows from the database is read again when the page is opened: the sales
    // documents for the stock page, the detail lists for the others. The connection is made after
    // the pages were added, so building the dialog triggers no reads, and the documents are first
    // read when their page is opened.
    connect(pcProduct, &QTabWidget::currentChanged, this, [this] {
        QWidget* page = pcProduct->currentWidget();
        if (page == tsMovement) reloadDocuments();
        else guarded([&] { fields->reloadDetails(); }, kMsgReadFailed, lcPos());
    });
    connect(sbDelete, &QPushButton::clicked, this, &TfrmEdProd::deleteProduct);
    connect(bbSave, &QPushButton::clicked, this, &TfrmEdProd::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);

    // This has to come after the layouts are filled, since the tab order is taken from where the
    // fields ended up on each page.
    for (QWidget* page : {tsProducts, tsMovement, tsHoreca, tsBookkeeping, tsExtra, tsComposite, tsReductions, tsService})
        ProductFields::orderTabsByLayout(page);
    pcProduct->setCurrentWidget(tsProducts);
    ApplyLanguageCharset(this);
    f.DBEdName->setFocus();
}

// False for a page that the settings hide. It tells whether the tab is offered, not whether it is
// the current one.
bool TfrmEdProd::pageShown(QWidget* page) const { return pcProduct->isTabVisible(pcProduct->indexOf(page)); }

// Runs the checks in order of weight: a refusal stops, the token warning only informs, and the
// bookkeeping question stops unless it is confirmed. Nothing is written before they are through.
// Where a check moves the focus, it first brings the page with that field to the front, because a
// field on a page behind another cannot be seen.
void TfrmEdProd::bbSaveClick() {
    ProductFields& f = *fields;
    // Whether the bookkeeping page is shown is part of the check's input, so the setting that
    // hides the page also reaches the rule behind the question below.
    const ProductSaveCheck check = CheckProductSave(f.saveFields(pageShown(tsBookkeeping), ws().UseGetonsSystem));
    // The refusal is itself the number of the message to show; 0 means there is none.
    if (check.refusal) {
        ShowInfoMessage(check.refusal);
        pcProduct->setCurrentWidget(tsProducts);
        f.DBEdName->setFocus();
        return;
    }
    // There is no return here: once the message is closed, the save goes on with the next check.
    // The field that gets the focus is the purchase price typed in the current mode, including or
    // excluding VAT.
    if (check.warnTokensNoPrice) {
        pcProduct->setCurrentWidget(tsProducts);
        (f.priceInclVat() ? f.DBEdPriceInclVatPur : f.DBEdPricePur)->setFocus();
        ShowInfoMessage(321);
    }
    // Answer 6 is the one that lets the save go on. With another answer the user lands on the
    // first bookkeeping list, the one for domestic sales.
    if (check.askBookkeeping && ConfirmMessage(241) != 6) {
        pcProduct->setCurrentWidget(tsBookkeeping);
        f.cbBookkeeping[0]->setFocus();
        return;
    }
    // Starts as false so that an error caught by guarded() counts as not saved, just like a
    // product that is gone. The dialog then stays open with the entries still in it.
    bool saved = false;
    guarded([&] { saved = f.save(); }, kMsgSaveFailed, lcPos());
    if (saved) accept();
}

// The close key, Esc and the window's close button come through reject() to this point, so the
// clean-up has a single place. Save and delete end with accept() and skip it; otherwise discard()
// would run on a product that was just stored or deleted.
void TfrmEdProd::done(int result) {
    // A new product left without saving leaves nothing behind.
    if (result != QDialog::Accepted) guarded([&] { fields->discard(); }, kMsgSaveFailed, lcPos());
    QDialog::done(result);
}

// Marks the product as deleted under the current user's number after a confirmation. It closes
// with accept(), so a caller sees the same result for a deleted product as for a saved one. When
// the deletion fails the editor stays open.
void TfrmEdProd::deleteProduct() {
    if (fields->isNew() || ConfirmDeleteMessage(kMsgConfirmDeleteProduct) != 6) return;
    bool deleted = false;
    guarded([&] { deleted = SoftDeleteProduct(data_, fields->productId(), userNumber_); }, kMsgSaveFailed, lcPos());
    if (deleted) accept();
}

// Reads the documents for the chosen tab and period and rebuilds the table from them. The list is
// emptied first, so a new product or a failed read leaves an empty table and not the rows of the
// previous tab. Table row r must stay documents_[r], because openDocument() looks the document up
// by row.
void TfrmEdProd::reloadDocuments() {
    documents_.clear();
    const int id = fields->productId();
    // The number alone does not prove that the product is stored: a new one already has a
    // provisional number once a detail needed it.
    if (id && !fields->isNew())
        guarded([&] {
            documents_ = ReadProductSalesDocuments(data_, id, tcDocuments->currentIndex(), dtFrom->date(), dtTo->date());
        }, kMsgReadFailed, lcPos());
    dbgDocuments->setRowCount(int(documents_.size()));
    for (int r = 0; r < int(documents_.size()); ++r) {
        const ProductSalesDocument& d = documents_[r];
        const QStringList cells{d.date.toString(QStringLiteral("dd-MM-yyyy")), d.company, d.number, QString::number(d.quantity),
                                FormatMoney(d.amount), d.printDate.isValid() ? d.printDate.toString(QStringLiteral("dd-MM-yyyy")) : QString()};
        // The table owns its items, and setItem() deletes the one it replaces, so refilling needs
        // no clean-up. A document not yet printed gets an empty last cell.
        for (int c = 0; c < int(cells.size()); ++c) dbgDocuments->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

// The current tab still is the type of the listed documents, because changing the tab reloads the
// list at once.
void TfrmEdProd::openDocument(int row) {
    if (row < 0 || row >= int(documents_.size())) return;
    if (!dialogs_.openDocument) {
        ShowInfoMessage(kMsgNotInThisVersion);
        return;
    }
    dialogs_.openDocument(this, documents_[row].documentId, tcDocuments->currentIndex());
}

void ProductFormFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    TData& data = context.data;
    const WorkstationSettings& settings = context.settings;
    TUser& user = context.user;
    // The handler outlives this call, so it captures the objects behind these references, not the
    // local names. The frame, data, settings and user must live as long as the command can be
    // called. The user's number is read when the screen opens, so it is that of the moment.
    context.commands.setHandler(QStringLiteral("msSetProducts"), [&frame, &data, &settings, &user] {
        TfrmCashSettings form(data, DefaultCashSettingsScreens(data, settings, user.Number), user.Number, &frame);
        form.exec();
    });
    installLabelEditorCommand(frame, context);
    // The Companies page's dealers list.
    data.hooks().get<CompanyWindowHooks>().openDealers = [&data](QWidget* parent) {
        // The form lives on the stack and exec() blocks until it is closed, so the hook returns
        // only when the user is done with the list.
        TfrmVendors form(data, AddressList::Dealers, parent);
        form.exec();
    };
}

}  // namespace vd
