/*
 * Runs the modal company finder: filters, tabs and a search-by list become a query, its rows fill
 * a grid, and the selected row yields a company number. The constructor builds the widgets, loads
 * the lists, sets the dates and then searches, in that order, because the search reads those
 * controls. RunSearch gathers them through criteria() and searchBy(), hands the result to the
 * model and puts the selection back. Typing in the quick search moves within the rows the model
 * already holds. Choosing, exporting and the status line read that same model, so they agree with
 * the grid.
 */
#include "members/ui/company_search_form.h"

#include "core/base/spreadsheet.h"
#include "core/db/data_module.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "members/members_log.h"
#include "members/ui/search_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace vd {

namespace {

using namespace search_ui;

// Set by the constructor and cleared by the destructor, which is how instance() knows whether a
// window exists. There is room for one pointer, so a second window takes it over from the first.
TfrmSearchComp* g_frmSearchComp = nullptr;
constexpr int kMsgSpreadsheetFailed = 5323;  // %1: why

// Caption numbers for GetCaption. The enum is unscoped, so its names convert to int without casts
// and can stand beside bare numbers in kColumnCaptions.
enum : int {
    capWindow = 5400, capJurForm = 5401, capWeb = 5402, capInvAddr = 5403, capInvZip = 5404, capInvCity = 5405,
    capInvCountry = 5406, capSearch = 28, capSearchBy = 2620, capChoose = 176, capCancel = 31, capExport = 285,
    capCompanies = 865, capCreated = 2664, capGroup = 419, capSalesPerson = 2660, capProvince = 2661, capEmail = 2634,
    capNotDone = 2689, capStaff = 2691, capInscrType = 2673, capAddFields = 2626, capClear = 2430,
};

// The grid's column titles, by result column.
const int kColumnCaptions[kCompanySearchColumnCount] = {
    83, 83, 860, capJurForm, capGroup, 51, 52, 2207, capWeb, capInvAddr, capInvZip, capInvCity, capInvCountry, 48, 50, 49,
};



// For lists whose key is the text itself: both halves of an item get the same string, and textOf()
// later reads that key back.
void fill(QComboBox* c, const QStringList& texts) {
    SearchList items;
    for (const QString& t : texts) items.push_back({t, t});
    // The qualifier is needed: inside this namespace the two-argument fill hides the one from
    // search_ui.
    search_ui::fill(c, items, QString());
}


// Index 0 is the none item and -1 means no item at all; both give an empty string, so a filter
// left alone and an unfilled list look the same to criteria().
QString textOf(const QComboBox* c) { return c->currentIndex() > 0 ? c->currentData().toString() : QString(); }


}  // namespace

// ----------------------------------------------------------------------------------------------
// The grid's model

CompanySearchModel::CompanySearchModel(QObject* parent) : QAbstractTableModel(parent) {}

void CompanySearchModel::setResult(CompanySearchResult result) {
    // The reset makes the view drop its current index and selection, so a caller that wants to
    // keep the selected company must read it before calling this and select it again afterwards.
    beginResetModel();
    result_ = std::move(result);
    endResetModel();
}

// The table is flat: a valid parent is a cell, and cells have no children, hence 0 here and in
// columnCount.
int CompanySearchModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : result_.size(); }
int CompanySearchModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kCompanySearchColumnCount; }

QVariant CompanySearchModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return QVariant();
    const QVariant v = result_.value(index.row(), index.column());
    // A null database value shows as an empty cell. exportTo reads the result directly instead, so
    // there a null stays a null.
    return v.isNull() ? QString() : v.toString();
}

QVariant CompanySearchModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
    // Titles are found by position, so kColumnCaptions must keep the order of the result columns:
    // section 4, for instance, gives capGroup. If the column count grew without a new entry, the
    // array would hold 0 there and the wrong caption number would be asked for.
    return section >= 0 && section < kCompanySearchColumnCount ? GetCaption(kColumnCaptions[section]) : QString();
}

// ----------------------------------------------------------------------------------------------
// The window

TfrmSearchComp* TfrmSearchComp::instance() { return g_frmSearchComp; }

TfrmSearchComp::TfrmSearchComp(TData& data, QWidget* parent) : QDialog(parent), data_(data) {
    g_frmSearchComp = this;
    setObjectName(QStringLiteral("frmSearchComp"));
    setWindowTitle(GetCaption(capWindow));
    buildUi();
    ApplyLanguageCharset(this);
    // Loading comes after buildUi(), which creates the lists, and before RunSearch(), which reads
    // them. The filter lists have no connection to RunSearch(), so filling them starts no search.
    guarded([&] { fillLists(); }, kMsgReadFailed, lcMembers());
    // From the defaults just the two dates are taken; the other controls start as buildUi() and
    // fillLists() left them, with the date box unticked.
    const CompanySearchCriteria defaults = CompanySearchCriteria::defaults(QDate::currentDate());
    dtpEFrom->setDate(defaults.createdDates.from);
    dtpETo->setDate(defaults.createdDates.to);
    RunSearch();
    edSearch->setFocus();
}

TfrmSearchComp::~TfrmSearchComp() {
    // A window that is destroyed after a newer one was opened must not wipe the newer one's
    // pointer.
    if (g_frmSearchComp == this) g_frmSearchComp = nullptr;
}

void TfrmSearchComp::buildUi() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 0);

    // In the order the keyboard walks them: quick search, tabs, filters, grid, buttons.
    auto* top = new QHBoxLayout;
    auto* lbSearch = new QLabel(GetCaption(capSearch), this);
    edSearch = new QLineEdit(this);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    lbSearch->setBuddy(edSearch);
    top->addWidget(lbSearch);
    top->addWidget(edSearch, 2);
    top->addWidget(new QLabel(GetCaption(capSearchBy), this));
    cbSearch = combo(this, "cbSearch");
    // The order is a contract: searchBy() casts the item's index to CompanySearchBy, and a click
    // on a column title casts the other way.
    for (int caption : {860, 83, 51}) cbSearch->addItem(GetCaption(caption));
    top->addWidget(cbSearch, 1);
    root->addLayout(top);

    tc = new QTabBar(this);
    tc->setObjectName(QStringLiteral("tc"));
    tc->setExpanding(false);
    // The tab order is a contract too, since criteria() casts the tab's index to CompanySearchTab.
    for (int caption : {240, 290, 291, 289, 368, 125}) tc->addTab(GetCaption(caption));
    root->addWidget(tc);

    auto* filters = new QGridLayout;
    int row = 0, col = 0;
    // Lays the filters out three to a row, where a filter takes three grid columns: label, field,
    // clear button. The fifth one placed, the province, has row 1 and col 1 and so lands in grid
    // columns 3, 4 and 5. The order of the calls decides the positions.
    auto place = [&](QWidget* label, QWidget* field, QToolButton* clear = nullptr) {
        filters->addWidget(label, row, col * 3);
        filters->addWidget(field, row, col * 3 + 1);
        if (clear) filters->addWidget(clear, row, col * 3 + 2);
        if (++col == 3) { col = 0; ++row; }
    };
    auto labelled = [this](int caption) { return new QLabel(GetCaption(caption), this); };
    // A clear button resets its list to the none item (and empties the text beside it).
    auto clearer = [this](const char* name, QComboBox* list, QLineEdit* text = nullptr) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QStringLiteral("x"));
        b->setToolTip(GetCaption(capClear));
        // Keeps the clear buttons out of the keyboard walk and leaves the focus where it was when
        // one is clicked.
        b->setFocusPolicy(Qt::NoFocus);
        // The pointers are captured by value, because the parameters are gone by the time of the
        // click. Clearing changes the controls but starts no search; that waits for butSearch, a
        // tab or the search-by list.
        connect(b, &QToolButton::clicked, this, [list, text] {
            list->setCurrentIndex(0);
            if (text) text->clear();
        });
        return b;
    };

    chbEnterBtw = new QCheckBox(GetCaption(capCreated), this);
    chbEnterBtw->setObjectName(QStringLiteral("chbEnterBtw"));
    // One container holds both date fields, so that they count as a single field for place().
    auto* dates = new QWidget(this);
    auto* datesRow = new QHBoxLayout(dates);
    datesRow->setContentsMargins(0, 0, 0, 0);
    dtpEFrom = dateEdit(dates, "dtpEFrom");
    dtpETo = dateEdit(dates, "dtpETo");
    datesRow->addWidget(dtpEFrom);
    datesRow->addWidget(dtpETo);
    place(chbEnterBtw, dates);
    DBLCBJurForm = combo(this, "DBLCBJurForm");
    place(labelled(capJurForm), DBLCBJurForm, clearer("sbClrJurForm", DBLCBJurForm));
    DBLCBGroup = combo(this, "DBLCBGroup");
    place(labelled(capGroup), DBLCBGroup, clearer("sbClrGroup", DBLCBGroup));
    DBLCBSP = combo(this, "DBLCBSP");
    place(labelled(capSalesPerson), DBLCBSP, clearer("sbClrSP", DBLCBSP));
    DBLCBProvince = combo(this, "DBLCBProvince");
    place(labelled(capProvince), DBLCBProvince, clearer("sbClrProvince", DBLCBProvince));
    DBLCBStaff = combo(this, "DBLCBStaff");
    place(labelled(capStaff), DBLCBStaff, clearer("sbClrStaff", DBLCBStaff));
    dbcbInsType = combo(this, "dbcbInsType");
    place(labelled(capInscrType), dbcbInsType, clearer("sbClrInsType", dbcbInsType));
    dbcbInsType1 = combo(this, "dbcbInsType1");
    place(labelled(capInscrType), dbcbInsType1, clearer("sbClrInsType1", dbcbInsType1));
    chbHasEmail = new QCheckBox(GetCaption(capEmail), this);
    chbHasEmail->setObjectName(QStringLiteral("chbHasEmail"));
    cbNotDone = new QCheckBox(GetCaption(capNotDone), this);
    cbNotDone->setObjectName(QStringLiteral("cbNotDone"));
    // Two independent check boxes share one filter position: the first sits in the label column,
    // the second in the field column.
    place(chbHasEmail, cbNotDone);
    // The tuples carry the addresses of the member pointers, so the loop body creates the widgets
    // and stores them in DBLBAdd1, edAF1 and their second pair. The clear button is made last, as
    // it needs both widgets to exist.
    for (auto [list, text, listName, textName, clearName] :
         {std::tuple{&DBLBAdd1, &edAF1, "DBLBAdd1", "edAF1", "sbClrAdd1"}, std::tuple{&DBLBAdd2, &edAF2, "DBLBAdd2", "edAF2", "sbClrAdd2"}}) {
        auto* box = new QWidget(this);
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 0);
        *list = combo(box, listName);
        *text = new QLineEdit(box);
        (*text)->setObjectName(QString::fromLatin1(textName));
        line->addWidget(*list);
        line->addWidget(*text);
        place(labelled(capAddFields), box, clearer(clearName, *list, *text));
    }
    root->addLayout(filters);
    butSearch = new QPushButton(GetCaption(capSearch), this);
    butSearch->setObjectName(QStringLiteral("butSearch"));
    // An auto-default button could become the dialog's default and be pressed by Enter. Here Enter
    // in edSearch has to mean accept, through returnPressed, so the other push buttons have this
    // switched off as well.
    butSearch->setAutoDefault(false);
    auto* searchRow = new QHBoxLayout;
    searchRow->addStretch(1);
    searchRow->addWidget(butSearch);
    root->addLayout(searchRow);

    dxDBGrid1 = new QTableView(this);
    dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
    model_ = new CompanySearchModel(this);
    dxDBGrid1->setModel(model_);
    dxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    dxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxDBGrid1->verticalHeader()->hide();
    dxDBGrid1->horizontalHeader()->setHighlightSections(false);
    dxDBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    root->addWidget(dxDBGrid1, 1);
    pmGrid = new QMenu(this);
    pmGrid->setObjectName(QStringLiteral("pmGrid"));
    QAction* toExcel = pmGrid->addAction(QStringLiteral("->Excel"));
    toExcel->setObjectName(QStringLiteral("miExcel"));

    auto* buttons = new QHBoxLayout;
    auto button = [this, buttons](const char* name, int caption) {
        auto* b = new QPushButton(GetCaption(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    bbExport = button("bbExport", capExport);
    buttons->addStretch(1);
    bbClose = button("bbClose", capChoose);
    bbCancel = button("bbCancel", capCancel);
    root->addLayout(buttons);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    root->addWidget(StatusBar1);

    // Connections come after the tabs and items were added. The first tab and the first item
    // change the current index, which would otherwise call RunSearch() before model_ exists.
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(dxDBGrid1, &QTableView::doubleClicked, this, &QDialog::accept);
    connect(edSearch, &QLineEdit::returnPressed, this, &QDialog::accept);
    connect(edSearch, &QLineEdit::textChanged, this, [this](const QString&) { edSearchChange(); });
    connect(butSearch, &QPushButton::clicked, this, [this] { RunSearch(); });
    connect(tc, &QTabBar::currentChanged, this, [this](int) { RunSearch(); });
    // searchBy() is an argument of the query as well as of the quick search, so a new choice has
    // to run the search again.
    connect(cbSearch, &QComboBox::currentIndexChanged, this, [this](int) { RunSearch(); });
    // A click on a column title chooses the search-by item of its column, without searching.
    connect(dxDBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (const auto item = companySearchByForColumn(column)) {
            // Holds back currentIndexChanged, which is connected to RunSearch() above.
            const QSignalBlocker block(cbSearch);
            cbSearch->setCurrentIndex(int(*item));
        }
    });
    connect(bbExport, &QPushButton::clicked, this, [this] {
        if (model_->result().size() > 0) exportClick();
    });
    connect(toExcel, &QAction::triggered, this, [this] { exportClick(); });
    // A scroll area reports this position in viewport coordinates, so it is mapped from the
    // viewport; mapping from the table itself would be off by the height of the header.
    connect(dxDBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmGrid->popup(dxDBGrid1->viewport()->mapToGlobal(at)); });
    resize(1100, 640);
}

// The third argument is the key of the none item and must equal the fallback given to keyOf() in
// criteria(): 0 for users and inscription types, -1 for the additional fields. The first three
// lists use their text as key. One list of users serves both the sales person and the staff
// filter.
void TfrmSearchComp::fillLists() {
    const CompanySearchLists l = loadCompanySearchLists(data_);
    fill(DBLCBJurForm, l.jurForms);
    fill(DBLCBGroup, l.groups);
    fill(DBLCBProvince, l.provinces);
    fill(DBLCBSP, l.users, 0);
    fill(DBLCBStaff, l.users, 0);
    fill(dbcbInsType, l.inscriptionTypes, 0);
    fill(dbcbInsType1, l.inscriptionTypes, 0);
    fill(DBLBAdd1, l.addFields, -1);
    fill(DBLBAdd2, l.addFields, -1);
}

CompanySearchBy TfrmSearchComp::searchBy() const {
    // Without a current item the index is -1, which the clamp turns into the first choice; a cast
    // of -1 would be no valid enum value.
    return CompanySearchBy(std::clamp(cbSearch->currentIndex(), 0, kCompanySearchByCount - 1));
}

CompanySearchCriteria TfrmSearchComp::criteria() const {
    CompanySearchCriteria c;
    c.tab = CompanySearchTab(std::clamp(tc->currentIndex(), 0, kCompanySearchTabCount - 1));
    c.created = chbEnterBtw->isChecked();
    // The dates are copied whether or not the box is ticked; the created flag tells if it was.
    c.createdDates = {dtpEFrom->date(), dtpETo->date()};
    c.jurForm = textOf(DBLCBJurForm);
    c.groupNo = textOf(DBLCBGroup);
    c.salesPerson = keyOf(DBLCBSP, 0);
    c.province = textOf(DBLCBProvince);
    c.hasEmail = chbHasEmail->isChecked();
    c.relationsNotDone = cbNotDone->isChecked();
    c.relationsStaff = keyOf(DBLCBStaff, 0);
    c.inscriptionType = keyOf(dbcbInsType, 0);
    c.inscriptionType1 = keyOf(dbcbInsType1, 0);
    c.addField1 = {keyOf(DBLBAdd1, -1), edAF1->text()};
    c.addField2 = {keyOf(DBLBAdd2, -1), edAF2->text()};
    return c;
}

void TfrmSearchComp::RunSearch() {
    // A change of a control while a run fills the grid runs nothing more.
    if (searching_) return;
    searching_ = true;
    // Must be read before setResult(), whose reset loses the current row.
    const int keep = selectedNumber();
    CompanySearchResult result;
    // If the query fails, result keeps its default-constructed state and still goes to the model,
    // so rows of an earlier search do not stay under the new criteria.
    guarded([&] { result = runCompanySearch(data_, criteria(), searchBy(), QDate::currentDate()); }, kMsgReadFailed, lcMembers());
    model_->setResult(std::move(result));
    const int row = model_->result().rowOfNumber(keep);
    // The company selected before is found again by number, wherever it now stands: from row 7 to
    // row 2, say. If it is no longer listed the first row is taken, and on an empty result
    // selectRow() ignores row 0.
    selectRow(row >= 0 ? row : 0);
    StatusBar1->showMessage(QStringLiteral(" %1 %2").arg(model_->result().size()).arg(GetCaption(capCompanies)));
    bbExport->setEnabled(model_->result().size() > 0);
    searching_ = false;
}

void TfrmSearchComp::edSearchChange() {
    const int row = model_->result().quickSearch(searchBy(), edSearch->text());
    // Without a match the selection stays where it was.
    if (row >= 0) selectRow(row);
}

int TfrmSearchComp::currentRow() const {
    const QModelIndex i = dxDBGrid1->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TfrmSearchComp::selectRow(int row) {
    // Callers may pass a row that does not exist, such as 0 on an empty grid; the current
    // selection is then left as it is.
    if (row < 0 || row >= model_->rowCount()) return;
    dxDBGrid1->selectRow(row);
    // currentRow() reads the current index and not the selection, so both are set to the same row.
    dxDBGrid1->setCurrentIndex(model_->index(row, ccCompany));
    dxDBGrid1->scrollTo(model_->index(row, ccCompany));
}

int TfrmSearchComp::selectedNumber() const {
    const int row = currentRow();
    return row >= 0 && row < model_->result().size() ? model_->result().number(row) : 0;
}

// The qualifier matters: this class has its own result(), which returns the search rows and hides
// the dialog's result code. While the window is open that code is not Accepted, so the answer is 0
// even with a row selected.
int TfrmSearchComp::chosenCompanyNumber() const { return QDialog::result() == QDialog::Accepted ? selectedNumber() : 0; }

bool TfrmSearchComp::exportTo(const QString& path) {
    Sheet sheet;
    sheet.name = GetCaption(capCompanies);
    // Maps a position in the sheet to a result column. The two differ once a grid column is
    // hidden: with column 1 hidden, sheet position 1 holds result column 2.
    std::vector<int> columns;
    for (int c = 0; c < kCompanySearchColumnCount; ++c) {
        if (dxDBGrid1->isColumnHidden(c)) continue;
        columns.push_back(c);
        sheet.columns.push_back({model_->headerData(c, Qt::Horizontal).toString(),
                                 c == ccNumber || c == ccID ? SheetCellKind::Number : SheetCellKind::Text});
    }
    for (int r = 0; r < model_->result().size(); ++r) {
        std::vector<QVariant> cells;
        for (int c : columns) {
            const QVariant v = model_->result().value(r, c);
            // Before the push, cells.size() is the position of the cell being added, so it finds
            // that cell's sheet column. Nulls and number columns pass unchanged, and other values
            // become text.
            cells.push_back(v.isNull() || sheet.columns[cells.size()].kind == SheetCellKind::Number ? v : QVariant(v.toString()));
        }
        sheet.rows.push_back(std::move(cells));
    }
    QString why;
    if (WriteXlsx(path, {sheet}, &why)) return true;
    MessageBoxPlan plan = planErrorMessage(kMsgSpreadsheetFailed);
    // Puts the writer's reason in place of %1 in the message text.
    plan.text = plan.text.arg(why);
    ShowMessagePlan(plan);
    return false;
}

void TfrmSearchComp::exportClick() {
    const QString folder = ws().ExportsearchPath;
    // Creates the folder first, so that the file dialog can open in it.
    QDir().mkpath(folder);
    QString path = QFileDialog::getSaveFileName(this, GetCaption(capExport), folder, QStringLiteral("Excel (*.xlsx)"));
    if (path.isEmpty()) return;
    // Any other ending is kept and extended: companies.xls becomes companies.xls.xlsx, while
    // LIST.XLSX stays as typed.
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) path += QStringLiteral(".xlsx");
    exportTo(path);
}

std::optional<int> ChooseCompany(TData& data, QWidget* parent) {
    TfrmSearchComp form(data, parent);
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    // Accepting an empty list gives number 0, which is turned into nullopt here, so a caller does
    // not have to know 0 as a special value.
    if (const int number = form.chosenCompanyNumber()) return number;
    return std::nullopt;
}

}  // namespace vd
