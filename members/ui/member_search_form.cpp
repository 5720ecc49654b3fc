#include "members/ui/member_search_form.h"

#include "core/base/languages.h"
#include "core/base/money.h"
#include "core/db/data_module.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "core/ui/table_report.h"
#include "core/users/rights.h"
#include "members/member_fields.h"
#include "members/member_lookups.h"
#include "members/member_search_export.h"
#include "members/members_log.h"
#include "members/ui/advanced_search_form.h"
#include "members/ui/candidate_list_form.h"
#include "members/ui/search_widgets.h"

#include <QApplication>
#include <QScopeGuard>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace vd {

namespace {

TfrmSearch* g_frmSearch = nullptr;
constexpr int kMessageNotAvailable = 501;

// The captions of the window.
enum : int {
    capSearchBy = 2620, capMember = 2621, capInscription = 2622, capActivity = 2624, capFederation = 2625,
    capAddFields = 2626, capDates = 2627, capAge = 2630, capPoints = 2631, capNoPhoto = 2632, capReduction = 2633,
    capEmail = 2634, capNoEmail = 2635, capMobile = 2636, capNoMobile = 2637, capClubCard = 2638, capMinuteCard = 2639,
    capCarrier = 2640, capMessage = 2642, capMultiClub = 2643, capVisitsLeft = 2644, capNoVisits = 2645,
    capStopFrom = 2646, capStopUntil = 2647, capQuit = 2648, capNoCompany = 2650, capLanguage = 2655,
    capSalesPerson = 2660, capProvince = 2661, capMotherClub = 2662, capCreated = 2664, capInscrStart = 2665,
    capMshipStart = 2666, capMshipEnd = 2667, capExpiry = 2668, capInscrEnd = 2669, capBrought = 2670,
    capFingers = 2671, capNoFingers = 2672, capInscrType = 2673, capInscrType1 = 2674, capPayment = 2675,
    capGroup = 2676, capMshipType = 2677, capNoBankAccount = 2678, capActivityGroup = 2679, capResource = 2680,
    capKrb = 2681, capNoCommerce = 2682, capNoNews = 2683, capKrbCard = 2684, capNoKrbCard = 2685,
    capGroupMessage = 2686, capKnvb = 2687, capMandate = 2688, capNotDone = 2689, capDone = 2690, capStaff = 2691,
    capExpOpen = 2693, capKrbExport = 2694, capAdvanced = 2695, capProspects = 2696, capProduct = 2697,
    capComfortCard = 2698, capTime = 2718, capBirthday = 284, capStopReason = 767, capCompany = 860, capClub = 913,
    capStatus = 2400, capProfession = 2404, capAcquiredBy = 2401, capCoach = 2202, capCity = 50, capBlocking = 2409,
    capSearch = 28, capChoose = 176, capCancel = 31, capExport = 285, capPrint = 603, capWindow = 1020, capMembers = 275,
    capExportFile = 2317, capListTitle = 1510,
};

// The grid's column titles, by result column.
const int kColumnCaptions[kMemberSearchColumnCount] = {
    83, 1, 2, 3, 48, 2700, 49, 50, 51, 2403, 2207, 20, 55, 56, 860, 2701, 2638, 2703, 9, 2704,
    119, 2705, 2706, 2707, 2708, 2709, 2710, 2711, 2712, 2713, 2714, 2715, 2716, 2717, 2631, 83,
};


QString dateText(const QVariant& v) {
    const QDate d = v.toDate();
    if (!d.isValid()) return QString();
    const QChar sep = TData::instance() ? TData::instance()->DateSeparator : QLatin1Char('-');
    return d.toString(QStringLiteral("dd%1MM%1yyyy").arg(sep));
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// The grid's model

MemberSearchModel::MemberSearchModel(QObject* parent) : QAbstractTableModel(parent) {}

void MemberSearchModel::setResult(MemberSearchResult result) {
    beginResetModel();
    result_ = std::move(result);
    endResetModel();
}

void MemberSearchModel::reSort(const SearchOrder& order) {
    beginResetModel();
    result_.sortBy(order);
    endResetModel();
}

int MemberSearchModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : result_.size(); }
int MemberSearchModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kMemberSearchColumnCount; }

QVariant MemberSearchModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return QVariant();
    const QVariant v = result_.value(index.row(), index.column());
    switch (index.column()) {
    case scSex:
    case scNews:
    case scCommercUse: return memberListCellValue(index.column(), v).toString();
    case scCreationDate:
    case scBirthDate:
    case scStartDate:
    case scEndDate:
    case scInsurStart:
    case scInsurEnd: return dateText(v);
    case scAmount:
    case scMinutes:
    case scOpened: return v.isNull() ? QString() : FormatMoney(Money::fromVariant(v));
    case scReduction: return v.isNull() ? QString() : QString::number(v.toDouble(), 'f', 1);
    default: return v.isNull() ? QVariant(QString()) : QVariant(v.toString());
    }
}

QVariant MemberSearchModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
    return section >= 0 && section < kMemberSearchColumnCount ? GetCaption(kColumnCaptions[section]) : QString();
}

// ----------------------------------------------------------------------------------------------
// The window

TfrmSearch* TfrmSearch::instance() { return g_frmSearch; }

TfrmSearch::TfrmSearch(TData& data, QWidget* parent, int currentMember) : QDialog(parent), data_(data) {
    g_frmSearch = this;
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(GetCaption(capWindow));
    buildUi();
    ApplyLanguageCharset(this);
    if (!guarded([&] { fillLists(); }, kMsgReadFailed, lcMembers())) lists_ = MemberSearchLists();
    applyDefaults();
    applyVisibility();
    sbCriteria->verticalScrollBar()->setValue(0);
    // The window opens with every member sorted by last name.
    cbSearch->setCurrentIndex(0);
    RunSearch(false);
    // The current member is the selected row until the user moves, so that Cancel keeps him.
    if (const int row = model_->result().rowOfNumber(currentMember); row >= 0) selectRow(row);
    edSearch->setFocus();
}

TfrmSearch::~TfrmSearch() {
    if (g_frmSearch == this) g_frmSearch = nullptr;
}

namespace {

using namespace search_ui;

QComboBox* operatorCombo(QWidget* parent, const char* name, const QStringList& ops) {
    QComboBox* c = combo(parent, name);
    c->addItem(QString());
    c->addItems(ops);
    c->setMinimumContentsLength(2);
    return c;
}

QSpinBox* numberEdit(QWidget* parent, const char* name) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(-999999, 999999);
    s->setSpecialValueText(QStringLiteral(" "));  // blank until a number is typed
    s->setMinimum(-1000000);
    s->setValue(s->minimum());
    return s;
}

std::optional<int> numberOf(const QSpinBox* s) {
    if (s->value() == s->minimum()) return std::nullopt;
    return s->value();
}

QCheckBox* check(QWidget* parent, const char* name, int caption) {
    auto* c = new QCheckBox(GetCaption(caption), parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QLabel* label(QWidget* parent, const QString& name, int caption) {
    auto* l = new QLabel(GetCaption(caption), parent);
    l->setObjectName(name);
    return l;
}

std::optional<int> optionalKeyOf(const QComboBox* c) {
    const QVariant v = c->currentData();
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toInt();
}

NumberFilter numberFilter(const QComboBox* op, const QSpinBox* value) {
    return {compareOpFromText(op->currentText()), numberOf(value)};
}

}  // namespace

void TfrmSearch::buildUi() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 0);

    auto* top = new QHBoxLayout;
    edSearch = new QLineEdit(this);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->installEventFilter(this);
    top->addWidget(label(this, QStringLiteral("lbSearch"), capSearch));
    top->addWidget(edSearch, 2);
    top->addWidget(label(this, QStringLiteral("lbSearchBy"), capSearchBy));
    cbSearch = combo(this, "cbSearch");
    for (int caption : {3, 1, 83, 49, 50, 333, 51, 191, 416, 860, 2207}) cbSearch->addItem(GetCaption(caption));
    top->addWidget(cbSearch, 1);
    butSearch = new QPushButton(GetCaption(capSearch), this);
    butSearch->setObjectName(QStringLiteral("butSearch"));
    top->addWidget(butSearch);
    root->addLayout(top);

    tc = new QTabBar(this);
    tc->setObjectName(QStringLiteral("tc"));
    tc->setExpanding(false);
    tc->setUsesScrollButtons(true);
    for (int caption : {229, 290, 291, 289, 368, 125, 1241, 1242, 1243}) tc->addTab(GetCaption(caption));
    root->addWidget(tc);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("splitter"));
    sbCriteria = new QScrollArea(split);
    sbCriteria->setObjectName(QStringLiteral("sbCriteria"));
    sbCriteria->setWidgetResizable(true);
    sbCriteria->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sbCriteria->setWidget(buildCriteria());
    sbCriteria->setMinimumWidth(sbCriteria->widget()->sizeHint().width() + sbCriteria->verticalScrollBar()->sizeHint().width() + 4);

    dxDBGrid1 = new QTableView(split);
    dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
    model_ = new MemberSearchModel(this);
    dxDBGrid1->setModel(model_);
    dxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    dxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxDBGrid1->verticalHeader()->hide();
    dxDBGrid1->verticalHeader()->setDefaultSectionSize(dxDBGrid1->fontMetrics().height() + 6);
    dxDBGrid1->horizontalHeader()->setHighlightSections(false);
    dxDBGrid1->setColumnHidden(scNumber, true);
    dxDBGrid1->setColumnHidden(scOpened, true);
    split->addWidget(sbCriteria);
    split->addWidget(dxDBGrid1);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);
    root->addWidget(split, 1);

    auto* buttons = new QHBoxLayout;
    auto button = [this, buttons](const char* name, int caption) {
        auto* b = new QPushButton(GetCaption(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    bbExport = button("bbExport", capExport);
    bbKRBExp = button("bbKRBExp", capKrbExport);
    bbExpOp = button("bbExpOp", capExpOpen);
    bbPrint = button("bbPrint", capPrint);
    bbAdvanced = button("bbAdvanced", capAdvanced);
    bbProspects = button("bbProspects", capProspects);
    buttons->addStretch(1);
    bbClose = button("bbClose", capChoose);
    bbCancel = button("bbCancel", capCancel);
    butSearch->setAutoDefault(false);
    root->addLayout(buttons);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    root->addWidget(StatusBar1);

    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(dxDBGrid1, &QTableView::doubleClicked, this, &QDialog::accept);
    connect(butSearch, &QPushButton::clicked, this, [this] { RunSearch(true); });
    connect(tc, &QTabBar::currentChanged, this, [this](int) { RunSearch(false); });
    connect(cbSearch, &QComboBox::currentIndexChanged, this, [this](int) { cbSearchChange(); });
    connect(edSearch, &QLineEdit::textChanged, this, [this](const QString&) { edSearchChange(); });
    connect(edSearch, &QLineEdit::returnPressed, this, &QDialog::accept);
    // A click on a column title chooses the search-by item of its field, without searching.
    connect(dxDBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (const auto item = searchByForColumn(column)) {
            const QSignalBlocker block(cbSearch);
            cbSearch->setCurrentIndex(int(*item));
        }
    });
    // The prospects list; a prospect made a member there is found by the search run again.
    connect(bbProspects, &QPushButton::clicked, this, [this] {
        Tfrmprospects prospects(data_, this);
        prospects.exec();
        if (prospects.convertedMembers().empty()) return;
        RunSearch(false);
        selectRow(std::max(0, model_->result().rowOfNumber(prospects.convertedMembers().back())));
        showCount();
    });
    // The search on imported fields: what it lists becomes this window's result, on the member
    // it had selected.
    connect(bbAdvanced, &QPushButton::clicked, this, [this] {
        TfrmAdvsearch advanced(data_, this);
        advanced.exec();
        const int chosen = advanced.selectedNumber();
        model_->setResult(advanced.result().members);
        updateColumns(false);
        selectRow(std::max(0, model_->result().rowOfNumber(chosen)));
        showCount();
    });
    // ---- The result's exports and print ----
    connect(bbExport, &QPushButton::clicked, this, [this] { exportList(MemberListExportKind::Spreadsheet); });
    connect(bbKRBExp, &QPushButton::clicked, this, [this] { exportList(MemberListExportKind::FederationCards); });
    connect(bbExpOp, &QPushButton::clicked, this, [this] { exportList(MemberListExportKind::OpenAmounts); });
    connect(bbPrint, &QPushButton::clicked, this, [this] { printList(); });
    // ---- end of the exports and print ----

    if (QScreen* s = screen()) {
        const QSize avail = s->availableGeometry().size();
        resize(std::min(1180, avail.width() - 40), std::min(680, avail.height() - 60));
    } else {
        resize(1180, 680);
    }
}

QWidget* TfrmSearch::buildCriteria() {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("pnCriteria"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(2, 2, 2, 2);

    struct Group {
        QGroupBox* box;
        QGridLayout* grid;
        int row = 0;
    };
    auto group = [&](const char* name, int caption) {
        auto* box = new QGroupBox(GetCaption(caption), panel);
        box->setObjectName(QString::fromLatin1(name));
        auto* grid = new QGridLayout(box);
        grid->setContentsMargins(6, 4, 6, 4);
        grid->setVerticalSpacing(3);
        column->addWidget(box);
        return Group{box, grid};
    };
    // A row: a label or check box, then the controls, then a clear button for a list.
    auto row = [](Group& g, QWidget* first, std::initializer_list<QWidget*> rest, int span = 2) {
        g.grid->addWidget(first, g.row, 0);
        int col = 1;
        for (QWidget* w : rest) {
            g.grid->addWidget(w, g.row, col, 1, rest.size() == 1 ? span : 1);
            col += rest.size() == 1 ? span : 1;
        }
        ++g.row;
    };
    auto clearButton = [this](QComboBox* list, const QVariant& none, const char* name) {
        auto* b = new QToolButton(list->parentWidget());
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(style()->standardIcon(QStyle::SP_LineEditClearButton));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, list, [list, none] {
            const int i = list->findData(none);
            list->setCurrentIndex(i >= 0 ? i : 0);
        });
        return b;
    };
    auto range = [&](Group& g, QCheckBox*& box, const char* boxName, int caption, QDateEdit*& from, const char* fromName,
                     QDateEdit*& to, const char* toName) {
        box = check(g.box, boxName, caption);
        from = dateEdit(g.box, fromName);
        to = dateEdit(g.box, toName);
        row(g, box, {from, to});
    };
    const QStringList ops{QStringLiteral("="), QStringLiteral(">="), QStringLiteral("<="), QStringLiteral(">"), QStringLiteral("<")};

    Group m = group("gbMember", capMember);
    cbSex = combo(m.box, "cbSex");
    cbSex->addItems({QString(), GetCaption(10), GetCaption(11)});
    row(m, label(m.box, QStringLiteral("lbSex"), 9), {cbSex});
    cbAge = operatorCombo(m.box, "cbAge", ops);
    EdAge1 = numberEdit(m.box, "EdAge1");
    cbAge1 = operatorCombo(m.box, "cbAge1", ops);
    EdAge2 = numberEdit(m.box, "EdAge2");
    auto* ages = new QWidget(m.box);
    auto* agesRow = new QHBoxLayout(ages);
    agesRow->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{cbAge, EdAge1, cbAge1, EdAge2}) {
        w->setParent(ages);
        agesRow->addWidget(w);
    }
    row(m, label(m.box, QStringLiteral("lbAge"), capAge), {ages});
    cbPoints = operatorCombo(m.box, "cbPoints", ops.mid(1));
    nePoints = numberEdit(m.box, "nePoints");
    row(m, label(m.box, QStringLiteral("lbPoints"), capPoints), {cbPoints, nePoints});
    edCompany = new QLineEdit(m.box);
    edCompany->setObjectName(QStringLiteral("edCompany"));
    edCompany->setMaxLength(30);
    row(m, label(m.box, QStringLiteral("lbCompany"), capCompany), {edCompany});
    edCity = new QLineEdit(m.box);
    edCity->setObjectName(QStringLiteral("edCity"));
    edCity->setMaxLength(25);
    row(m, label(m.box, QStringLiteral("lbCity"), capCity), {edCity});
    // The flags two by two.
    auto flags = [&](Group& g, std::initializer_list<QCheckBox*> boxes) {
        int i = 0;
        for (QCheckBox* b : boxes) {
            g.grid->addWidget(b, g.row + i / 2, (i % 2) * 2, 1, 2);
            ++i;
        }
        g.row += (i + 1) / 2;
    };
    cbPic = check(m.box, "cbPic", capNoPhoto);
    chbHasReduct = check(m.box, "chbHasReduct", capReduction);
    chbHasEmail = check(m.box, "chbHasEmail", capEmail);
    chbHasNoEMail = check(m.box, "chbHasNoEMail", capNoEmail);
    chbHasMobile = check(m.box, "chbHasMobile", capMobile);
    chbHasNoMobile = check(m.box, "chbHasNoMobile", capNoMobile);
    chbClubCard = check(m.box, "chbClubCard", capClubCard);
    chbMinCard = check(m.box, "chbMinCard", capMinuteCard);
    chbDataCarrier = check(m.box, "chbDataCarrier", capCarrier);
    cbBlock = check(m.box, "cbBlock", capBlocking);
    cbmess = check(m.box, "cbmess", capMessage);
    cbNoCompanyEntered = check(m.box, "cbNoCompanyEntered", capNoCompany);
    cbHasKelvo = check(m.box, "cbHasKelvo", capFingers);
    cbHasNoKelvo = check(m.box, "cbHasNoKelvo", capNoFingers);
    cbKIDIsNotApproved = check(m.box, "cbKIDIsNotApproved", capMandate);
    flags(m, {cbPic, chbHasReduct, chbHasEmail, chbHasNoEMail, chbHasMobile, chbHasNoMobile, chbClubCard, chbMinCard,
              chbDataCarrier, cbBlock, cbmess, cbNoCompanyEntered, cbHasKelvo, cbHasNoKelvo, cbKIDIsNotApproved});
    auto lookupRow = [&](Group& g, QComboBox*& list, const char* name, int caption, const QVariant& none, const char* clear) {
        list = combo(g.box, name);
        auto* lb = label(g.box, QStringLiteral("lb") + QString::fromLatin1(name), caption);
        g.grid->addWidget(lb, g.row, 0);
        g.grid->addWidget(list, g.row, 1, 1, 2);
        g.grid->addWidget(clearButton(list, none, clear), g.row, 3);
        list->setProperty("noneKey", none);
        ++g.row;
    };
    lookupRow(m, DBLCBStatus, "DBLCBStatus", capStatus, -1, "sbClrStatus");
    lookupRow(m, dblcLang, "dblcLang", capLanguage, -1, "sbClrLang");
    lookupRow(m, dblcProfession, "dblcProfession", capProfession, QVariant(), "sbClrProfession");
    edProf = new QLineEdit(m.box);
    edProf->setObjectName(QStringLiteral("edProf"));
    edProf->setMaxLength(20);
    m.grid->addWidget(edProf, m.row - 1, 1, 1, 2);
    lookupRow(m, dblcClub, "dblcClub", capClub, -1, "sbClrClub");
    lookupRow(m, DBCBClubs, "DBCBClubs", capMultiClub, -1, "sbClrClubs");
    lookupRow(m, DBLCBBrought, "DBLCBBrought", capAcquiredBy, QVariant(), "sbClrBrought");
    cbBrought = operatorCombo(m.box, "cbBrought", {QStringLiteral("="), QStringLiteral(">=")});
    neBrought = numberEdit(m.box, "neBrought");
    row(m, label(m.box, QStringLiteral("lbBrought"), capBrought), {cbBrought, neBrought});
    lookupRow(m, dblcSalesPers, "dblcSalesPers", capSalesPerson, QVariant(), "sbClrSalesPers");
    lookupRow(m, dbCbCoach, "dbCbCoach", capCoach, QVariant(), "sbClrCoach");
    lookupRow(m, DBCBProvince1, "DBCBProvince1", capProvince, QVariant(), "sbClrProvince");
    lookupRow(m, DBLookupCBClub1, "DBLookupCBClub1", capMotherClub, QVariant(), "sbClrMotherClub");

    Group ins = group("gbInscription", capInscription);
    lookupRow(ins, dbcbInsType, "dbcbInsType", capInscrType, 0, "sbClrInsType");
    lookupRow(ins, dbcbInsType1, "dbcbInsType1", capInscrType1, 0, "sbClrInsType1");
    cbPayment = combo(ins.box, "cbPayment");
    row(ins, label(ins.box, QStringLiteral("lbPayment"), capPayment), {cbPayment});
    cbGroups = combo(ins.box, "cbGroups");
    row(ins, label(ins.box, QStringLiteral("lbGroups"), capGroup), {cbGroups});
    cbVisits = operatorCombo(ins.box, "cbVisits", ops);
    edVisits = numberEdit(ins.box, "edVisits");
    row(ins, label(ins.box, QStringLiteral("lbVisits"), capVisitsLeft), {cbVisits, edVisits});
    cbVisits1 = operatorCombo(ins.box, "cbVisits1", ops);
    edVisits1 = numberEdit(ins.box, "edVisits1");
    row(ins, new QLabel(ins.box), {cbVisits1, edVisits1});
    lookupRow(ins, DBLCStop, "DBLCStop", capStopReason, -1, "sbClrStop");
    cbMowithNoBA = check(ins.box, "cbMowithNoBA", capNoBankAccount);
    ins.grid->addWidget(cbMowithNoBA, ins.row++, 0, 1, 4);
    lookupRow(ins, dbcbMembShip, "dbcbMembShip", capMshipType, -1, "sbClrMembShip");
    edProd = new QLineEdit(ins.box);
    edProd->setObjectName(QStringLiteral("edProd"));
    edProd->setReadOnly(true);
    edProd->setFocusPolicy(Qt::ClickFocus);
    bbSelProd = new QToolButton(ins.box);
    bbSelProd->setObjectName(QStringLiteral("bbSelProd"));
    bbSelProd->setText(QStringLiteral("..."));
    bbDelProd = new QToolButton(ins.box);
    bbDelProd->setObjectName(QStringLiteral("bbDelProd"));
    bbDelProd->setIcon(style()->standardIcon(QStyle::SP_LineEditClearButton));
    bbDelProd->setAutoRaise(true);
    bbDelProd->setFocusPolicy(Qt::NoFocus);
    ins.grid->addWidget(label(ins.box, QStringLiteral("lbProd"), capProduct), ins.row, 0);
    ins.grid->addWidget(edProd, ins.row, 1);
    ins.grid->addWidget(bbSelProd, ins.row, 2);
    ins.grid->addWidget(bbDelProd, ins.row++, 3);
    // The product picker belongs to the point of sale.
    connect(bbSelProd, &QToolButton::clicked, this, [] { ShowInfoMessage(kMessageNotAvailable); });
    connect(bbDelProd, &QToolButton::clicked, this, [this] {
        selectedProductId_ = 0;
        edProd->clear();
    });

    Group dt = group("gbDates", capDates);
    range(dt, chbNoVis, "chbNoVis", capNoVisits, dtpNoVis1, "dtpNoVis1", dtpNoVis2, "dtpNoVis2");
    range(dt, chbStopPeriod, "chbStopPeriod", capStopFrom, DTPStopFrom, "DTPStopFrom", DTPStopTo, "DTPStopTo");
    range(dt, chbStopPeriodEndDate, "chbStopPeriodEndDate", capStopUntil, dtpStopEDFrom, "dtpStopEDFrom", dtpStopEDTo, "dtpStopEDTo");
    range(dt, chbQuit, "chbQuit", capQuit, dtpQuitFrom, "dtpQuitFrom", dtpQuitTo, "dtpQuitTo");
    range(dt, chbBirth, "chbBirth", capBirthday, dtpBirthFrom, "dtpBirthFrom", dtpBirthTo, "dtpBirthTo");
    range(dt, chbEnterBtw, "chbEnterBtw", capCreated, dtpEFrom, "dtpEFrom", dtpETo, "dtpETo");
    range(dt, cbStartDate, "cbStartDate", capInscrStart, dtpStartFrom, "dtpStartFrom", dtpStartTo, "dtpStartTo");
    range(dt, cbExpbetw, "cbExpbetw", capExpiry, dtpExFrom, "dtpExFrom", dtpExTo, "dtpExTo");
    range(dt, cbEndBetw, "cbEndBetw", capInscrEnd, dtpEndFrom, "dtpEndFrom", DTPEndTo, "DTPEndTo");
    range(dt, cbMStart, "cbMStart", capMshipStart, DTPMStartFrom, "DTPMStartFrom", DTPMStartTo, "DTPMStartTo");
    range(dt, cbMEnd, "cbMEnd", capMshipEnd, DTPMEndFrom, "DTPMEndFrom", DTPMEndTo, "DTPMEndTo");

    Group act = group("gbActivity", capActivity);
    lookupRow(act, dblcActiv1, "dblcActiv1", capActivityGroup, -1, "sbClrActiv1");
    lookupRow(act, dblcActiv2, "dblcActiv2", capResource, -1, "sbClrActiv2");
    dtpBetw1 = dateEdit(act.box, "dtpBetw1");
    dtpBetw2 = dateEdit(act.box, "dtpBetw2");
    row(act, label(act.box, QStringLiteral("lbBetw"), capDates), {dtpBetw1, dtpBetw2});
    tebetw1 = new QTimeEdit(act.box);
    tebetw1->setObjectName(QStringLiteral("tebetw1"));
    tebetw2 = new QTimeEdit(act.box);
    tebetw2->setObjectName(QStringLiteral("tebetw2"));
    for (QTimeEdit* t : {tebetw1, tebetw2}) t->setDisplayFormat(QStringLiteral("HH:mm"));
    row(act, label(act.box, QStringLiteral("lbTime"), capTime), {tebetw1, tebetw2});
    // Choosing a group lists its resources.
    connect(dblcActiv1, &QComboBox::currentIndexChanged, this, [this](int) {
        const int groupId = keyOf(dblcActiv1, -1);
        SearchList resources;
        if (groupId != -1) guarded([&] { resources = activityResources(data_, groupId); }, kMsgReadFailed, lcMembers());
        fill(dblcActiv2, resources, -1);
    });

    Group fed = group("gbFederation", capFederation);
    cbKRB = check(fed.box, "cbKRB", capKrb);
    cbCommerce = check(fed.box, "cbCommerce", capNoCommerce);
    cbnews = check(fed.box, "cbnews", capNoNews);
    cbKRBCard = check(fed.box, "cbKRBCard", capKrbCard);
    cbNoKRBCard = check(fed.box, "cbNoKRBCard", capNoKrbCard);
    cbKNVB = check(fed.box, "cbKNVB", capKnvb);
    flags(fed, {cbKRB, cbCommerce, cbnews, cbKRBCard, cbNoKRBCard, cbKNVB});
    cbGroupmess = check(fed.box, "cbGroupmess", capGroupMessage);
    DTPGroupUntil = dateEdit(fed.box, "DTPGroupUntil");
    row(fed, cbGroupmess, {DTPGroupUntil});
    cbNotDone = check(fed.box, "cbNotDone", capNotDone);
    cbDone = check(fed.box, "cbDone", capDone);
    flags(fed, {cbNotDone, cbDone});
    lookupRow(fed, DBLCBStaff, "DBLCBStaff", capStaff, QVariant(), "sbClrStaff");

    Group add = group("gbAddFields", capAddFields);
    auto addRow = [&](QComboBox*& list, const char* listName, QLineEdit*& text, const char* textName, const char* clear) {
        list = combo(add.box, listName);
        text = new QLineEdit(add.box);
        text->setObjectName(QString::fromLatin1(textName));
        text->setMaxLength(40);
        add.grid->addWidget(list, add.row, 0, 1, 2);
        add.grid->addWidget(text, add.row, 2);
        auto* b = clearButton(list, -1, clear);
        // The clear button of an additional field also empties its text.
        connect(b, &QToolButton::clicked, text, &QLineEdit::clear);
        add.grid->addWidget(b, add.row++, 3);
    };
    addRow(DBLBAdd1, "DBLBAdd1", edAF1, "edAF1", "sbClrAdd1");
    addRow(DBLBAdd2, "DBLBAdd2", edAF2, "edAF2", "sbClrAdd2");
    column->addStretch(1);

    // Enter in a criterion's text runs the search with the criteria.
    for (QLineEdit* e : {edCompany, edCity, edProf, edAF1, edAF2})
        connect(e, &QLineEdit::returnPressed, this, [this] { RunSearch(true); });
    return panel;
}

void TfrmSearch::fillLists() {
    lists_ = loadMemberSearchLists(data_, languageIndexOf(currentLanguage()));
    fill(dbcbInsType, lists_.inscriptionTypes, 0);
    fill(dbcbInsType1, lists_.inscriptionTypes, 0);
    fill(dbcbMembShip, lists_.membershipTypes, -1);
    fill(DBLCStop, lists_.stopReasons, -1);
    fill(DBLCBStatus, lists_.statuses, -1);
    fill(dblcLang, lists_.languages, -1);
    fill(dblcProfession, lists_.professions, QVariant());
    fill(dblcClub, lists_.companies, -1);
    fill(DBCBClubs, lists_.clubs, -1);
    fill(DBLCBBrought, lists_.members, QVariant());
    fill(dblcSalesPers, lists_.users, QVariant());
    fill(DBLCBStaff, lists_.users, QVariant());
    fill(dbCbCoach, lists_.coaches, QVariant());
    fill(DBCBProvince1, lists_.provinces, QVariant());
    fill(DBLookupCBClub1, lists_.motherClubs, QVariant());
    fill(DBLBAdd1, lists_.addFields, -1);
    fill(DBLBAdd2, lists_.addFields, -1);
    fill(dblcActiv1, lists_.activityGroups, -1);
    fill(dblcActiv2, {}, -1);
}

void TfrmSearch::applyDefaults() {
    const QDate today = QDate::currentDate();
    const MemberSearchCriteria d = MemberSearchCriteria::defaults(today);
    auto set = [](QDateEdit* from, QDateEdit* to, const DateRange& r) {
        from->setDate(r.from);
        to->setDate(r.to);
    };
    set(dtpNoVis1, dtpNoVis2, d.noVisitsDates);
    set(DTPStopFrom, DTPStopTo, d.stopStartDates);
    set(dtpStopEDFrom, dtpStopEDTo, d.stopEndDates);
    set(dtpQuitFrom, dtpQuitTo, d.quitDates);
    set(dtpBirthFrom, dtpBirthTo, d.birthdayDates);
    set(dtpEFrom, dtpETo, d.createdDates);
    set(dtpStartFrom, dtpStartTo, d.inscriptionStartDates);
    set(dtpExFrom, dtpExTo, d.expiryDates);
    set(dtpEndFrom, DTPEndTo, d.inscriptionEndDates);
    set(DTPMStartFrom, DTPMStartTo, d.membershipStartDates);
    set(DTPMEndFrom, DTPMEndTo, d.membershipEndDates);
    set(dtpBetw1, dtpBetw2, d.activityDates);
    tebetw1->setTime(QTime(0, 0));
    tebetw2->setTime(QTime(23, 59));
    DTPGroupUntil->setDate(d.groupMessageUntil);
    selectedProductId_ = 0;
    edProd->clear();

    int country = 0;
    guarded([&] { country = ClubCountryCode(data_); }, kMsgReadFailed, lcMembers());
    // Each list starts with an empty item, so that a choice made can be taken back; every other
    // item carries its value (PaymentPeriods, GroupID).
    cbPayment->clear();
    cbPayment->addItem(QString(), -1);
    QStringList payments{GetCaption(1140), GetCaption(1141), GetCaption(142), GetCaption(capComfortCard)};
    if (country == 3 || country == 13) payments << GetCaption(1610);
    for (int i = 0; i < payments.size(); ++i) cbPayment->addItem(payments[i], i);
    cbPayment->setCurrentIndex(0);
    cbGroups->clear();
    cbGroups->addItem(QString(), -1);
    for (int caption = 1320; caption <= 1326; ++caption) cbGroups->addItem(GetCaption(caption), caption - 1320);
    for (const SearchListItem& g : lists_.analysisGroups) cbGroups->addItem(g.name, g.key.toInt());
    cbGroups->setCurrentIndex(0);
    cbKIDIsNotApproved->setVisible(country == 14);
}

void TfrmSearch::applyVisibility() {
    const WorkstationSettings& s = ws();
    const bool federation = data_.FederationModule;
    for (QWidget* w : std::initializer_list<QWidget*>{cbKRB, cbCommerce, cbnews}) w->setVisible(federation);
    const bool central = federation && s.CentralLevel;
    for (QWidget* w : std::initializer_list<QWidget*>{cbKRBCard, cbNoKRBCard}) w->setVisible(central);
    auto showList = [this](QComboBox* list, bool visible) {
        list->setVisible(visible);
        for (QWidget* w : list->parentWidget()->findChildren<QWidget*>()) {
            if (w->objectName() == QStringLiteral("lb") + list->objectName()) w->setVisible(visible);
        }
    };
    showList(dblcClub, central);
    if (auto* b = findChild<QToolButton*>(QStringLiteral("sbClrClub"))) b->setVisible(central);
    cbKNVB->setVisible(s.ModesVis10);
    showList(DBCBClubs, data_.ClubsTablesPresent);
    if (auto* b = findChild<QToolButton*>(QStringLiteral("sbClrClubs"))) b->setVisible(data_.ClubsTablesPresent);
    edProf->setVisible(s.Fillprofession);
    dblcProfession->setVisible(!s.Fillprofession);
    if (auto* b = findChild<QToolButton*>(QStringLiteral("sbClrProfession"))) b->setVisible(!s.Fillprofession);
    // ---- The result's exports and print: each needs right 5 ----
    const bool output = MayOutputMemberList();
    for (QWidget* w : std::initializer_list<QWidget*>{bbExport, bbExpOp, bbPrint}) w->setVisible(output);
    bbKRBExp->setVisible(output && central);
    // ---- end of the exports and print ----
    bbAdvanced->setVisible(data_.ImportTablePresent);
    updateColumns(false);
}

void TfrmSearch::updateColumns(bool federation) {
    for (int c = scFedNo; c <= scNews; ++c) dxDBGrid1->setColumnHidden(c, !federation);
    dxDBGrid1->setColumnHidden(scClubKRBID, !(federation && ws().CentralLevel));
}

SearchBy TfrmSearch::searchBy() const { return SearchBy(std::clamp(cbSearch->currentIndex(), 0, kSearchByCount - 1)); }

MemberSearchCriteria TfrmSearch::criteria() const {
    MemberSearchCriteria c;
    c.tab = SearchTab(std::clamp(tc->currentIndex(), 0, kSearchTabCount - 1));
    c.inscriptionType = keyOf(dbcbInsType, 0);
    c.inscriptionType1 = keyOf(dbcbInsType1, 0);
    c.paymentPeriod = keyOf(cbPayment, -1);
    c.inscriptionGroup = keyOf(cbGroups, -1);
    c.membershipType = keyOf(dbcbMembShip, -1);
    c.monthlyWithoutBankAccount = cbMowithNoBA->isChecked();
    c.activityGroup = keyOf(dblcActiv1, -1);
    c.activityResource = keyOf(dblcActiv2, -1);
    c.activityDates = {dtpBetw1->date(), dtpBetw2->date()};
    c.activityFrom = tebetw1->time();
    c.activityTo = QTime(tebetw2->time().hour(), tebetw2->time().minute(), 59);
    c.federation = cbKRB->isVisibleTo(this) && cbKRB->isChecked();
    c.federationCommerce = cbCommerce->isVisibleTo(this) && cbCommerce->isChecked();
    c.federationNews = cbnews->isVisibleTo(this) && cbnews->isChecked();
    c.federationCard = cbKRBCard->isVisibleTo(this) && cbKRBCard->isChecked();
    c.federationNoCard = cbNoKRBCard->isVisibleTo(this) && cbNoKRBCard->isChecked();
    c.centralLevel = ws().CentralLevel;
    c.groupMessage = cbGroupmess->isChecked();
    c.groupMessageUntil = DTPGroupUntil->date();
    c.knvb = cbKNVB->isVisibleTo(this) && cbKNVB->isChecked();
    c.mandateNotApproved = cbKIDIsNotApproved->isVisibleTo(this) && cbKIDIsNotApproved->isChecked();
    c.relationsNotDone = cbNotDone->isChecked();
    c.relationsDone = cbDone->isChecked();
    c.relationsStaff = keyOf(DBLCBStaff, 0);

    c.sex = cbSex->currentIndex() < 0 ? 0 : cbSex->currentIndex();
    c.age1 = numberFilter(cbAge, EdAge1);
    c.age2 = numberFilter(cbAge1, EdAge2);
    c.points = numberFilter(cbPoints, nePoints);
    c.noPicture = cbPic->isChecked();
    c.hasReduction = chbHasReduct->isChecked();
    c.hasEmail = chbHasEmail->isChecked();
    c.hasNoEmail = chbHasNoEMail->isChecked();
    c.hasMobile = chbHasMobile->isChecked();
    c.hasNoMobile = chbHasNoMobile->isChecked();
    c.clubCard = chbClubCard->isChecked();
    c.minuteCard = chbMinCard->isChecked();
    c.dataCarrier = chbDataCarrier->isChecked();
    c.blocked = cbBlock->isChecked();
    c.hasMessage = cbmess->isChecked();
    c.multiClub = DBCBClubs->isVisibleTo(this) ? keyOf(DBCBClubs, -1) : -1;
    c.visits1 = numberFilter(cbVisits, edVisits);
    c.visits2 = numberFilter(cbVisits1, edVisits1);
    c.noVisits = chbNoVis->isChecked();
    c.noVisitsDates = {dtpNoVis1->date(), dtpNoVis2->date()};
    c.stopStart = chbStopPeriod->isChecked();
    c.stopStartDates = {DTPStopFrom->date(), DTPStopTo->date()};
    c.stopEnd = chbStopPeriodEndDate->isChecked();
    c.stopEndDates = {dtpStopEDFrom->date(), dtpStopEDTo->date()};
    c.quit = chbQuit->isChecked();
    c.quitDates = {dtpQuitFrom->date(), dtpQuitTo->date()};
    c.company = edCompany->text();
    c.noCompany = cbNoCompanyEntered->isChecked();
    c.city = edCity->text();
    c.birthday = chbBirth->isChecked();
    c.birthdayDates = {dtpBirthFrom->date(), dtpBirthTo->date()};
    c.stopReason = keyOf(DBLCStop, -1);
    c.productId = selectedProductId_;
    c.nativeLanguage = keyOf(dblcLang, -1);
    c.status = keyOf(DBLCBStatus, -1);
    if (dblcProfession->isVisibleTo(this)) c.profession = optionalKeyOf(dblcProfession);
    c.club = dblcClub->isVisibleTo(this) ? keyOf(dblcClub, -1) : -1;
    c.broughtBy = optionalKeyOf(DBLCBBrought);
    c.salesPerson = optionalKeyOf(dblcSalesPers);
    c.province = optionalKeyOf(DBCBProvince1);
    c.motherClub = optionalKeyOf(DBLookupCBClub1);
    c.coach = optionalKeyOf(dbCbCoach);
    if (edProf->isVisibleTo(this)) c.profText = edProf->text();
    c.created = chbEnterBtw->isChecked();
    c.createdDates = {dtpEFrom->date(), dtpETo->date()};
    c.inscriptionStart = cbStartDate->isChecked();
    c.inscriptionStartDates = {dtpStartFrom->date(), dtpStartTo->date()};
    c.membershipStart = cbMStart->isChecked();
    c.membershipStartDates = {DTPMStartFrom->date(), DTPMStartTo->date()};
    c.membershipEnd = cbMEnd->isChecked();
    c.membershipEndDates = {DTPMEndFrom->date(), DTPMEndTo->date()};
    c.expiry = cbExpbetw->isChecked();
    c.expiryDates = {dtpExFrom->date(), dtpExTo->date()};
    c.inscriptionEnd = cbEndBetw->isChecked();
    c.inscriptionEndDates = {dtpEndFrom->date(), DTPEndTo->date()};
    c.brought = numberFilter(cbBrought, neBrought);
    c.addField1 = {keyOf(DBLBAdd1, -1), edAF1->text()};
    c.addField2 = {keyOf(DBLBAdd2, -1), edAF2->text()};
    c.hasFingerprint = cbHasKelvo->isChecked();
    c.hasNoFingerprint = cbHasNoKelvo->isChecked();
    return c;
}

void TfrmSearch::RunSearch(bool detailed) {
    const MemberSearchCriteria c = criteria();
    updateColumns(c.federation || c.federationCommerce || c.federationNews);
    if (searching_) return;
    searching_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int before = selectedNumber();
    MemberSearchResult result;
    const bool ok = guarded([&] {
        result = runMemberSearch(data_, c, detailed, searchBy(), {QDate::currentDate(), QTime::currentTime(), ws().ClubID});
    }, kMsgReadFailed, lcMembers());
    if (ok) {
        model_->setResult(std::move(result));
        const int row = model_->result().rowOfNumber(before);
        selectRow(row >= 0 ? row : 0);
        showCount();
    }
    QApplication::restoreOverrideCursor();
    searching_ = false;
}

void TfrmSearch::showCount() {
    if (!ws().ShowClientsQtyOnSearch) return;
    StatusBar1->showMessage(QStringLiteral(" %1 %2").arg(model_->result().size()).arg(GetCaption(capMembers)));
}

void TfrmSearch::cbSearchChange() {
    const SearchBy item = searchBy();
    const SearchOrder order = indexOrder(item);
    if (searchByChangeReSorts(item, SearchTab(tc->currentIndex()), model_->result().criteriaUsed()) && !order.keys.empty()) {
        const int before = selectedNumber();
        model_->reSort(order);
        const int row = model_->result().rowOfNumber(before);
        selectRow(row >= 0 ? row : 0);
        return;
    }
    RunSearch(false);
}

void TfrmSearch::edSearchChange() {
    const int row = model_->result().quickSearch(searchBy(), edSearch->text());
    if (row >= 0) selectRow(row);
}

int TfrmSearch::currentRow() const {
    const QModelIndex i = dxDBGrid1->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TfrmSearch::selectRow(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    const QModelIndex i = model_->index(row, scLastname);
    // The grid scrolls to the row, not sideways to the column.
    const int across = dxDBGrid1->horizontalScrollBar()->value();
    dxDBGrid1->setCurrentIndex(i);
    dxDBGrid1->selectRow(row);
    dxDBGrid1->scrollTo(i, QAbstractItemView::PositionAtCenter);
    dxDBGrid1->horizontalScrollBar()->setValue(across);
}

int TfrmSearch::selectedNumber() const {
    const int row = currentRow();
    return row >= 0 && row < model_->result().size() ? model_->result().number(row) : 0;
}

bool TfrmSearch::eventFilter(QObject* watched, QEvent* event) {
    // Up and down in the search text move the grid's selection.
    if (watched == edSearch && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        switch (k->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            QKeyEvent copy(QEvent::KeyPress, k->key(), k->modifiers());
            QApplication::sendEvent(dxDBGrid1, &copy);
            return true;
        }
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmSearch::keyPressEvent(QKeyEvent* event) {
    // Enter on the grid chooses the member.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && dxDBGrid1->hasFocus()) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- The result's exports and print ---------------------------------------------------------

std::vector<MemberListColumn> TfrmSearch::exportColumns() const {
    std::vector<MemberListColumn> columns;
    const QHeaderView* header = dxDBGrid1->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (dxDBGrid1->isColumnHidden(column)) continue;
        columns.push_back({column, model_->headerData(column, Qt::Horizontal).toString()});
    }
    return columns;
}

QString TfrmSearch::askExportFile() {
    // The file goes into the export folder: the dialog starts there and stays there.
    const QString folder = ws().ExportsearchPath;
    QFileDialog dialog(this, GetCaption(capExportFile), folder, QStringLiteral("Excel (*.xlsx)"));
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    connect(&dialog, &QFileDialog::directoryEntered, &dialog, [&dialog, folder](const QString& entered) {
        if (QDir(entered) != QDir(folder)) dialog.setDirectory(folder);
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().constFirst();
}

void TfrmSearch::exportList(MemberListExportKind kind) {
    if (!MayOutputMemberList()) {
        ShowErrorMessage(kMsgMemberListNoRight);
        return;
    }
    if (model_->result().size() == 0) return;
    // The open amounts show while they are exported, and only then.
    const bool openAmounts = kind == MemberListExportKind::OpenAmounts;
    if (openAmounts) dxDBGrid1->setColumnHidden(scOpened, false);
    const QString chosen = askExportFile();
    if (!chosen.isEmpty()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const int before = selectedNumber();
        MemberSearchResult result = model_->result();
        MemberListExportResult done;
        const bool ok = guarded([&] {
            done = ExportMemberList(data_, result, exportColumns(), kind, ws().ExportsearchPath, chosen);
        }, kMsgSaveFailed, lcMembers());
        if (ok && openAmounts) {
            model_->setResult(std::move(result));
            const int row = model_->result().rowOfNumber(before);
            selectRow(row >= 0 ? row : 0);
        }
        QApplication::restoreOverrideCursor();
        if (ok && done.message == kMsgMemberListExportFailed) {
            MessageBoxPlan plan = planErrorMessage(done.message);
            plan.text = plan.text.arg(done.reason);
            ShowMessagePlan(plan);
        } else if (ok && done.message != 0) {
            ShowErrorMessage(done.message);
        }
    }
    if (openAmounts) dxDBGrid1->setColumnHidden(scOpened, true);
}

TableReport TfrmSearch::listReport(const QString& title) const {
    const MemberListReport list = MemberListPrint(model_->result(), title, QDateTime::currentDateTime());
    TableReport report;
    report.title = list.title;
    report.subtitle << list.printedAt;
    report.headers = list.headers;
    report.rows = list.rows;
    return report;
}

void TfrmSearch::printList() {
    if (!MayOutputMemberList()) {
        ShowErrorMessage(kMsgMemberListNoRight);
        return;
    }
    QInputDialog ask(this);
    ask.setObjectName(QStringLiteral("InputQuery"));
    ask.setWindowTitle(GetCaption(capListTitle));
    ask.setLabelText(QString());
    ask.setTextValue(QString());
    if (ask.exec() != QDialog::Accepted) return;
    PreviewTableReport(listReport(ask.textValue()), QStringLiteral("TQRSearchRep"), this);
}

// ---- end of the exports and print ----

std::optional<int> ChooseMember(TData& data, QWidget* parent, int currentMember) {
    TfrmSearch form(data, parent, currentMember);
    form.exec();
    const int number = form.selectedNumber();
    if (number <= 0) return std::nullopt;
    return number;
}

std::optional<MemberSearchResult> PickSearchResult(TData& data, QWidget* parent) {
    TfrmSearch form(data, parent, 0);
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    return form.result();
}

std::optional<int> PickMember(TData& data, QWidget* parent) {
    TfrmSearch form(data, parent, 0);
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    const int number = form.selectedNumber();
    if (number <= 0) return std::nullopt;
    return number;
}

void ChooseCurrentMember(TData& data, QWidget* parent, MemberContext* member) {
    if (!member) return;
    const std::optional<int> chosen = ChooseMember(data, parent, member->current());
    if (chosen && *chosen > 0) member->setCurrent(*chosen);
}

void QuickSearchCurrentMember(const TData& data, MemberContext* member, const QString& typed) {
    if (!member) return;
    QuickSearchResult r;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        if (!guarded([&] { r = QuickSearchByIDMethod(data, typed); }, kMsgReadFailed, lcMembers())) return;
    }
    if (!r.searched) return;
    if (!r.member) {
        ShowInfoMessage(51);
        return;
    }
    member->setCurrent(*r.member);
}

}  // namespace vd
