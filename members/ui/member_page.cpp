#include "members/ui/member_page.h"

#include "members/ui/professions_form.h"
#include "members/fitness_links.h"
#include "members/ui/member_search_form.h"
#include "members/ui/doc_groups_form.h"

#include "ledger/dues.h"
#include "core/texts/captions.h"
#include "core/db/data_module.h"
#include "core/base/languages.h"
#include "core/texts/lookups.h"
#include "core/texts/messages.h"
#include "core/db/sql.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "core/ui/set_date_form.h"
#include "core/settings/workstation_settings.h"
#include "members/federation_page.h"
#include "members/finger_templates.h"
#include "members/kelvo_fingers.h"
#include "members/ui/member_finger_hooks.h"
#include "members/members_hooks.h"
#include "members/ui/add_field_boxes.h"
#include "members/ui/due_blink.h"
#include "core/frame/main_window_rules.h"
#include "core/frame/main_window_texts.h"
#include "core/frame/member_context.h"
#include "members/member_card.h"
#include "members/member_fields.h"
#include "members/member_lookups.h"
#include "members/card_holder_layouts.h"
#include "members/member_mailto.h"
#include "members/member_page_tools.h"
#include "members/ui/member_tools_forms.h"
#include "platform/device_port.h"
#include "members/member_photo.h"
#include "members/identity_card_fill.h"
#include "members/multi_club.h"
#include "members/ui/member_clubs_form.h"
#include "platform/identity_card.h"
#include "platform/chip_card.h"
#include "platform/image_source.h"
#include "members/members_log.h"
#include "members/parvolo_members.h"
#include "members/portal_registration.h"
#include "platform/url_opener.h"
#include "members/ui/company_page.h"
#include "members/ui/row_grid.h"
#include "core/users/current_user.h"
#include "core/users/rights.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QUrl>
#include <QThread>
#include <QSignalBlocker>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QDialog>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vd {

namespace {

// The state switch of the main window reads these properties.
void markData(QWidget* w, const QString& column) { w->setProperty("DataField", column); }
void markTag(QWidget* w, int tag) { w->setProperty("Tag", tag); }

QLabel* captionLabel(QWidget* parent, const QString& name, int caption) {
    auto* l = new QLabel(GetCaption(caption), parent);
    l->setObjectName(name);
    return l;
}

QToolButton* toolButton(QWidget* parent, const QString& name, int caption) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(GetCaption(caption));
    b->setToolTip(GetCaption(caption));
    b->setProperty("faceFromHint", true);  // a translation of the hint changes the face too
    return b;
}

// The gender the page shows for a stored value: as a number, 0 when empty or not a number,
// modulo 2 (a negative value chooses nothing).
int storedGenderIndex(const QVariant& sex) {
    bool ok = false;
    const int n = sex.toString().trimmed().toInt(&ok);
    return (ok ? n : 0) % 2;
}
// What the member types as his portal password (the table keeps its hash, which is longer).
constexpr int kMemberPasswordLength = 32;
constexpr int kMsgFirstPortalPassword = 6220;  // %1: the first password a save drew
constexpr int kCapPortalNumber = 2166;
constexpr int kCapMkStart = 2167;
constexpr int kCapMkEnd = 2168;
constexpr int kRightEditMember = 2;
constexpr int kMessageCannotWriteCard = kMsgCannotWriteCard;
constexpr int kMessageInvalidCard = 641;
constexpr int kMessageCardHolder = 642;
constexpr int kMsgNoChipCardReader = 5286;
constexpr int kMessageDeleteCard = 84;
constexpr int kMessageNoPhotoSource = 643;
constexpr int kMessagePhotoNotWritten = 3459;
constexpr int kMsgCardCodeLostMeanwhile = 7302;  // %1: the code another desk took while the card was written
constexpr int kMsgDeleteFollowUp = 175;  // agenda's question, asked before its delete
constexpr int kRightFollowUps = 38;      // new, edit and delete of the member's follow-ups

bool leavesForAnotherField(Qt::FocusReason reason) {
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason: return true;
    default: return false;
    }
}

QString dateFormat(QChar separator) { return QStringLiteral("dd%1MM%1yyyy").arg(separator); }
// The birth-date mask: day, month and year with the workstation's date separator.
QString dateMask(QChar separator) { return QStringLiteral("90") + separator + QStringLiteral("90") + separator + QStringLiteral("0000"); }

// A sub-page that scrolls when the window is low, so that its fields never squeeze together.
// `page` is the tab (the scroll area, named as the sub-page); the fields go into the result.
QWidget* scrollPage(QTabWidget* tabs, const QString& name, QWidget*& page) {
    auto* area = new QScrollArea(tabs);
    area->setObjectName(name);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(area);
    content->setObjectName(name + QStringLiteral("Fields"));
    area->setWidget(content);
    page = area;
    return content;
}

// The columns the page's edits show and take as dates.
bool isDateColumn(const QString& column) {
    for (const char* c : {"BirthDate", "CreationDate", "StartDate", "EndDate", "InsurStart", "InsurEnd"})
        if (column == QLatin1String(c)) return true;
    return false;
}
// The federation record's number edits: digits only, nothing typed is none stored.
bool isFederationNumberColumn(const QString& column) {
    for (const char* c : {"FedNo", "Ranking", "Compet", "TRanking", "TCompet"})
        if (column == QLatin1String(c)) return true;
    return false;
}
const QString kFederationRecord = QStringLiteral("tKRB");

void setTextColour(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

}  // namespace

TMemberPage::TMemberPage(TData& data, MemberContext& context, QWidget* parent)
    : QWidget(parent), data_(data), context_(context), store_(data) {
    setObjectName(QStringLiteral("tbClientsPage"));
    buildUi();
    applyColumnSizes();
    LoadMemberAddFieldLists();
    fillStatusList();
    fillProfessionList();
    SetupClubView();
    fillSunBedLists();
    FillZipList();
    FillCityList();
    // The captions in the member's own language follow the member shown here.
    setCurrentMemberLanguageSource([this]() { return shown_ ? shown_->value(QStringLiteral("NativeLang")).toInt() : -1; });
    connect(&context_, &MemberContext::currentChanged, this, [this](int) {
        // Moving to another member ends an edit in progress first.
        if (editing_) sbCancelClick();
        ShowMember();
    });
    applyFollowUpRights();
    ShowMember();
}

TMemberPage::~TMemberPage() { setCurrentMemberLanguageSource({}); }

QLineEdit* TMemberPage::addEdit(QWidget* parent, const QString& name, const QString& column, const QString& component) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    markData(e, column);
    bindings_.push_back({e, column, component});
    return e;
}

void TMemberPage::buildUi() {
    auto* root = new QVBoxLayout(this);

    root->setContentsMargins(4, 2, 4, 2);
    root->setSpacing(4);

    // Toolbar, quick search by number and the record navigator.
    auto* bar = new QHBoxLayout;
    sbNew = toolButton(this, QStringLiteral("sbNew"), 27);
    sbEdit = toolButton(this, QStringLiteral("sbEdit"), 26);
    sbSave = toolButton(this, QStringLiteral("sbSave"), 29);
    sbCancel = toolButton(this, QStringLiteral("sbCancel"), 31);
    sbDelete = toolButton(this, QStringLiteral("sbDelete"), 34);
    for (QToolButton* b : {sbNew, sbEdit, sbSave, sbCancel, sbDelete}) bar->addWidget(b);
    bar->addWidget(captionLabel(this, QStringLiteral("lbNumQSearch"), 451));
    edNumQsearch = new QLineEdit(this);
    edNumQsearch->setObjectName(QStringLiteral("edNumQsearch"));
    edNumQsearch->setMaximumWidth(220);
    bar->addWidget(edNumQsearch);
    btGo = toolButton(this, QStringLiteral("btGo"), 452);
    bar->addWidget(btGo);
    bar->addStretch();
    DBNavigator1 = new QWidget(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    auto* nav = new QHBoxLayout(DBNavigator1);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(0);
    const std::pair<QToolButton**, std::pair<const char*, RecordMove>> moves[] = {
        {&nbFirst, {"nbFirst", RecordMove::First}}, {&nbPrior, {"nbPrior", RecordMove::Prior}},
        {&nbNext, {"nbNext", RecordMove::Next}}, {&nbLast, {"nbLast", RecordMove::Last}}};
    const QStyle::StandardPixmap icons[] = {QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward,
                                            QStyle::SP_MediaSeekForward, QStyle::SP_MediaSkipForward};
    const int hints[] = {2421, 2422, 2423, 2424};
    for (int k = 0; k < 4; ++k) {
        auto* b = new QToolButton(DBNavigator1);
        b->setObjectName(QString::fromLatin1(moves[k].second.first));
        b->setIcon(style()->standardIcon(icons[k]));
        b->setToolTip(GetCaption(hints[k]));
        b->setAutoRaise(true);
        *moves[k].first = b;
        nav->addWidget(b);
        const RecordMove move = moves[k].second.second;
        connect(b, &QToolButton::clicked, this, [this, move] { navigate(move); });
    }
    bar->addWidget(DBNavigator1);
    sbMulticlub = toolButton(this, QStringLiteral("sbMulticlub"), 1415);
    sbMulticlub->hide();
    bar->addWidget(sbMulticlub);
    sbBelgcard = toolButton(this, QStringLiteral("sbBelgcard"), 6780);
    sbBelgcard->hide();  // the main window's edit state shows it
    bar->addWidget(sbBelgcard);
    root->addLayout(bar);
    connect(sbMulticlub, &QToolButton::clicked, this, &TMemberPage::sbMulticlubClick);
    connect(sbBelgcard, &QToolButton::clicked, this, &TMemberPage::sbBelgcardClick);
    connect(sbNew, &QToolButton::clicked, this, &TMemberPage::sbNewClick);
    connect(sbEdit, &QToolButton::clicked, this, &TMemberPage::sbEditClick);
    connect(sbSave, &QToolButton::clicked, this, [this]() { sbSaveClick(); });
    connect(sbCancel, &QToolButton::clicked, this, &TMemberPage::sbCancelClick);
    connect(sbDelete, &QToolButton::clicked, this, [this]() { sbDeleteClick(true); });
    connect(btGo, &QToolButton::clicked, this, &TMemberPage::QuickSearchByIDMethod);
    connect(edNumQsearch, &QLineEdit::returnPressed, this, &TMemberPage::QuickSearchByIDMethod);

    // Header: the person on the left, his numbers and state in the middle, state, amount due,
    // photo and cards on the right. Built row by row, column by column, so that Tab follows the
    // order on the screen.
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    auto* person = new QGridLayout;
    person->setVerticalSpacing(3);
    int row = 0;
    auto addRow = [&](QWidget* label, QWidget* field) {
        person->addWidget(label, row, 0);
        person->addWidget(field, row, 1);
        ++row;
    };
    DBEdName = addEdit(this, QStringLiteral("DBEdName"), QStringLiteral("Name"));
    addRow(captionLabel(this, QStringLiteral("lbName"), 1), DBEdName);
    DBEdIntj = addEdit(this, QStringLiteral("DBEdIntj"), QStringLiteral("Interjection"));
    addRow(captionLabel(this, QStringLiteral("lbIntj"), 2), DBEdIntj);
    DBName = addEdit(this, QStringLiteral("DBName"), QStringLiteral("Lastname"));
    addRow(captionLabel(this, QStringLiteral("lbLastName"), 3), DBName);
    rgGender = new QGroupBox(GetCaption(9), this);
    rgGender->setObjectName(QStringLiteral("rgGender"));
    markData(rgGender, QStringLiteral("Sex"));
    auto* genderLayout = new QHBoxLayout(rgGender);
    genderLayout->setContentsMargins(6, 0, 6, 2);
    rbMale = new QRadioButton(GetCaption(10), rgGender);
    rbMale->setObjectName(QStringLiteral("rgGender0"));
    rbFemale = new QRadioButton(GetCaption(11), rgGender);
    rbFemale->setObjectName(QStringLiteral("rgGender1"));
    genderLayout->addWidget(rbMale);
    genderLayout->addWidget(rbFemale);
    genderLayout->addStretch();
    // The radios never give up their room: Save asks for a gender.
    rgGender->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    person->addWidget(rgGender, row++, 0, 1, 2);
    DBEdBirth = addEdit(this, QStringLiteral("DBEdBirth"), QStringLiteral("BirthDate"));
    DBEdBirth->setInputMask(dateMask(data_.DateSeparator));
    addRow(captionLabel(this, QStringLiteral("lbBirthday"), 119), DBEdBirth);
    DBAdres = addEdit(this, QStringLiteral("DBAdres"), QStringLiteral("Address"));
    addRow(captionLabel(this, QStringLiteral("lblAdres"), 48), DBAdres);
    // The house number and the address from the post-code tables, where the club has them.
    lbNr = captionLabel(this, QStringLiteral("lbNr"), 2431);
    edNr = new QLineEdit(this);
    edNr->setObjectName(QStringLiteral("edNr"));
    bbAuto = toolButton(this, QStringLiteral("bbAuto"), 2432);
    auto* nr = new QHBoxLayout;
    nr->addWidget(edNr, 1);
    nr->addWidget(bbAuto);
    edNr->installEventFilter(this);
    connect(bbAuto, &QToolButton::clicked, this, &TMemberPage::bbAutoClick);
    person->addWidget(lbNr, row, 0);
    person->addLayout(nr, row++, 1);
    // The post-code and city boxes offer their code lists; "+" beside a box adds its text to the
    // list and the Delete key in it takes the text out (comboListKey).
    auto codeListBox = [&](QComboBox*& box, QToolButton*& plus, const char* name, const char* plusName, const char* label,
                           int caption) {
        box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setEditable(true);
        markTag(box, 1);
        box->lineEdit()->installEventFilter(this);
        box->installEventFilter(this);  // leaving the box
        plus = new QToolButton(this);
        plus->setObjectName(QString::fromLatin1(plusName));
        plus->setText(QStringLiteral("+"));
        plus->setFocusPolicy(Qt::StrongFocus);
        plus->setEnabled(false);
        QComboBox* shown = box;
        connect(plus, &QToolButton::clicked, this, [this, shown] { comboListKey(shown, true); });
        auto* line = new QHBoxLayout;
        line->addWidget(box, 1);
        line->addWidget(plus);
        person->addWidget(captionLabel(this, QString::fromLatin1(label), caption), row, 0);
        person->addLayout(line, row++, 1);
    };
    codeListBox(cbZip, sbZipPlus, "cbZip", "sbZipPlus", "lblZip", 49);
    codeListBox(cbCity, sbCityPlus, "cbCity", "sbCityPlus", "lblCity", 50);
    person->setRowStretch(row, 1);
    header->addLayout(person, 3);

    auto* numbers = new QGridLayout;
    numbers->setVerticalSpacing(3);
    row = 0;
    auto addNumberRow = [&](QWidget* label, QWidget* field) {
        numbers->addWidget(label, row, 0);
        numbers->addWidget(field, row, 1);
        ++row;
    };
    DBEdNum = addEdit(this, QStringLiteral("DBEdNum"), QStringLiteral("IDMethod"));
    DBEdNum->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), DBEdNum));
    addNumberRow(captionLabel(this, QStringLiteral("lbNumber"), 83), DBEdNum);
    DBEdbarcode = addEdit(this, QStringLiteral("DBEdbarcode"), QStringLiteral("BarCode"));
    addNumberRow(captionLabel(this, QStringLiteral("lbBarcode"), 2402), DBEdbarcode);
    dblcbStatus = new QComboBox(this);
    dblcbStatus->setObjectName(QStringLiteral("dblcbStatus"));
    markData(dblcbStatus, QStringLiteral("Status"));
    dblcbStatus->setProperty("LookupField", QStringLiteral("Status"));
    sbEdStatus = toolButton(this, QStringLiteral("sbEdStatus"), 26);
    sbEdStatus->setEnabled(false);
    connect(sbEdStatus, &QToolButton::clicked, this, [this]() { editLookupList(QStringLiteral("sbEdStatus")); });
    auto* status = new QHBoxLayout;
    status->addWidget(dblcbStatus, 1);
    status->addWidget(sbEdStatus);
    numbers->addWidget(captionLabel(this, QStringLiteral("lbStatus"), 2400), row, 0);
    numbers->addLayout(status, row++, 1);
    // The club: chosen only in the multi-club mode by a manager with right 54, else shown.
    DBCBClubs = new QComboBox(this);
    DBCBClubs->setObjectName(QStringLiteral("DBCBClubs"));
    markData(DBCBClubs, QStringLiteral("ClubID"));
    DBCBClubs->setProperty("LookupField", QStringLiteral("ClubID"));
    markTag(DBCBClubs, 10);
    bbProvClear = toolButton(this, QStringLiteral("bbProvClear"), 2430);
    connect(bbProvClear, &QToolButton::clicked, this, [this]() {
        if (editing_) DBCBClubs->setCurrentIndex(0);
    });
    auto* club = new QHBoxLayout;
    club->addWidget(DBCBClubs, 1);
    club->addWidget(bbProvClear);
    lbClub = captionLabel(this, QStringLiteral("lbClub"), 2206);
    numbers->addWidget(lbClub, row, 0);
    numbers->addLayout(club, row++, 1);
    edAquired = new QLineEdit(this);
    edAquired->setObjectName(QStringLiteral("edAquired"));
    edAquired->setReadOnly(true);
    markTag(edAquired, 10);
    sbAddAcquir = toolButton(this, QStringLiteral("sbAddAcquir"), 2434);
    connect(sbAddAcquir, &QToolButton::clicked, this, &TMemberPage::sbAddAcquirClick);
    auto* acquirer = new QHBoxLayout;
    acquirer->addWidget(edAquired, 1);
    acquirer->addWidget(sbAddAcquir);
    numbers->addWidget(captionLabel(this, QStringLiteral("lbAquired"), 2401), row, 0);
    numbers->addLayout(acquirer, row++, 1);
    edCoach = new QLineEdit(this);
    edCoach->setObjectName(QStringLiteral("edCoach"));
    edCoach->setReadOnly(true);
    // While editing the coach is chosen from the users; the name edit shows him otherwise.
    dbCbCoach = new QComboBox(this);
    dbCbCoach->setObjectName(QStringLiteral("dbCbCoach"));
    markData(dbCbCoach, QStringLiteral("Coach"));
    dbCbCoach->setProperty("LookupField", QStringLiteral("Coach"));
    dbCbCoach->hide();
    bfdelcoach = toolButton(this, QStringLiteral("bfdelcoach"), 2430);
    bfdelcoach->hide();
    connect(bfdelcoach, &QToolButton::clicked, this, [this]() {
        if (editing_) dbCbCoach->setCurrentIndex(0);
    });
    auto* coach = new QHBoxLayout;
    coach->addWidget(edCoach, 1);
    coach->addWidget(dbCbCoach, 1);
    coach->addWidget(bfdelcoach);
    numbers->addWidget(captionLabel(this, QStringLiteral("lbCoach"), 2202), row, 0);
    numbers->addLayout(coach, row++, 1);
    dbeCreaDate = addEdit(this, QStringLiteral("dbeCreaDate"), QStringLiteral("CreationDate"));
    dbeCreaDate->setInputMask(dateMask(data_.DateSeparator));
    addNumberRow(captionLabel(this, QStringLiteral("lbCreationDate"), 20), dbeCreaDate);
    DBCBBlock = new QCheckBox(GetCaption(2409), this);
    DBCBBlock->setObjectName(QStringLiteral("DBCBBlock"));
    markData(DBCBBlock, QStringLiteral("BlockMess"));
    bbBlock = toolButton(this, QStringLiteral("bbBlock"), 2409);
    numbers->addWidget(DBCBBlock, row, 0);
    numbers->addWidget(bbBlock, row++, 1);
    numbers->setRowStretch(row, 1);
    header->addLayout(numbers, 3);

    auto* state = new QVBoxLayout;
    state->setSpacing(3);
    lbValid = new QLabel(this);
    lbValid->setObjectName(QStringLiteral("lbValid"));
    QFont validFont = lbValid->font();
    validFont.setBold(true);
    lbValid->setFont(validFont);
    lbValid->installEventFilter(this);
    // The member's visits of activities, beside the state of his inscriptions.
    bbAct = toolButton(this, QStringLiteral("bbAct"), 35);
    connect(bbAct, &QToolButton::clicked, this, &TMemberPage::bbActClick);
    auto* validity = new QHBoxLayout;
    validity->addWidget(lbValid);
    validity->addWidget(bbAct);
    // The marks of the member's links to the external fitness programs.
    for (QLabel** mark : {&lbPS, &lbFS, &lbFl}) {
        *mark = new QLabel(this);
        QFont bold = (*mark)->font();
        bold.setBold(true);
        (*mark)->setFont(bold);
        (*mark)->hide();
        validity->addWidget(*mark);
    }
    lbPS->setObjectName(QStringLiteral("lbPS"));
    lbPS->setText(QStringLiteral("PS"));
    lbFS->setObjectName(QStringLiteral("lbFS"));
    lbFS->setText(QStringLiteral("FS"));
    lbFl->setObjectName(QStringLiteral("lbFl"));
    validity->addStretch();
    state->addLayout(validity);
    auto* due = new QHBoxLayout;
    edDue = new QLineEdit(this);
    edDue->setObjectName(QStringLiteral("edDue"));
    edDue->setReadOnly(true);
    edDue->setMaximumWidth(120);
    edDue->installEventFilter(this);
    due->addWidget(captionLabel(this, QStringLiteral("lbDue"), 2408));
    due->addWidget(edDue);
    due->addStretch();
    state->addLayout(due);
    // Under the amount: paying the basket, and loyalty points given by hand (shown to a user
    // with right 41).
    auto* dueTools = new QHBoxLayout;
    sbbasket = toolButton(this, QStringLiteral("sbbasket"), 6770);
    connect(sbbasket, &QToolButton::clicked, this, &TMemberPage::edDueDblClick);
    dueTools->addWidget(sbbasket);
    bbPlusP = toolButton(this, QStringLiteral("bbPlusP"), 1442);
    connect(bbPlusP, &QToolButton::clicked, this, &TMemberPage::bbPlusPClick);
    dueTools->addWidget(bbPlusP);
    dueTools->addStretch();
    state->addLayout(dueTools);
    timerBlink = new QTimer(this);
    timerBlink->setObjectName(QStringLiteral("timerBlink"));
    timerBlink->setInterval(500);
    connect(timerBlink, &QTimer::timeout, this, &TMemberPage::blinkDue);
    auto* photoRow = new QHBoxLayout;
    fcImPhoto = new QLabel(this);
    fcImPhoto->setObjectName(QStringLiteral("fcImPhoto"));
    fcImPhoto->setFixedSize(96, 120);
    fcImPhoto->setAlignment(Qt::AlignCenter);  // a photo keeps its proportions inside the frame
    photoRow->addWidget(fcImPhoto);
    auto* photoButtons = new QVBoxLayout;
    sbOpen = toolButton(this, QStringLiteral("sbOpen"), 23);
    sbOpen->setFocusPolicy(Qt::ClickFocus);
    photoButtons->addWidget(sbOpen);
    photoButtons->addStretch();
    photoRow->addLayout(photoButtons);
    photoRow->addStretch();
    state->addLayout(photoRow);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    miFile1 = PopupMenu1->addAction(GetCaption(2425));
    miFile1->setObjectName(QStringLiteral("miFile1"));
    TWIN1 = PopupMenu1->addMenu(GetCaption(2426));
    TWIN1->setObjectName(QStringLiteral("TWIN1"));
    miAcquire1 = TWIN1->addAction(GetCaption(2427));
    miAcquire1->setObjectName(QStringLiteral("miAcquire1"));
    connect(sbOpen, &QToolButton::clicked, this, [this] { sbOpenClick(sbOpen); });
    connect(miFile1, &QAction::triggered, this, &TMemberPage::miFile1Click);
    connect(miAcquire1, &QAction::triggered, this, &TMemberPage::AcquireMemberPhoto);
    auto* cards = new QGridLayout;
    cards->setSpacing(2);
    sbCdCreate = toolButton(this, QStringLiteral("sbCdCreate"), 1727);
    sbCdDelete = toolButton(this, QStringLiteral("sbCdDelete"), 1728);
    sbLink = toolButton(this, QStringLiteral("sbLink"), 2412);
    sbUnLink = toolButton(this, QStringLiteral("sbUnLink"), 2413);
    sbLink1 = toolButton(this, QStringLiteral("sbLink1"), 2414);
    sbUnLink1 = toolButton(this, QStringLiteral("sbUnLink1"), 2415);
    SBFingers = toolButton(this, QStringLiteral("SBFingers"), 2416);
    sbReFinger = toolButton(this, QStringLiteral("sbReFinger"), 2417);
    sbDelfinger = toolButton(this, QStringLiteral("sbDelfinger"), 2418);
    QToolButton* const cardButtons[] = {sbCdCreate, sbCdDelete, sbLink, sbUnLink, sbLink1, sbUnLink1, SBFingers, sbReFinger, sbDelfinger};
    int i = 0;
    for (QToolButton* b : cardButtons) {
        // The card buttons are for the mouse; Tab goes from field to field.
        b->setFocusPolicy(Qt::ClickFocus);
        cards->addWidget(b, i / 3, i % 3);
        ++i;
    }
    bbBlock->setFocusPolicy(Qt::ClickFocus);
    connect(sbCdCreate, &QToolButton::clicked, this, &TMemberPage::sbCdCreateClick);
    connect(sbCdDelete, &QToolButton::clicked, this, &TMemberPage::sbCdDeleteClick);
    connect(sbUnLink, &QToolButton::clicked, this, [this]() { removeCardCode(QStringLiteral("FSNo"), kMsgRemoveCardCode); });
    connect(sbUnLink1, &QToolButton::clicked, this, [this]() { removeCardCode(QStringLiteral("Par2"), kMsgRemoveSecondCardCode); });
    // The fingerprint buttons act on the member shown, through the desk's fingerprint readers.
    const auto fingerButton = [this](QToolButton* button, std::function<void(QWidget*, int)> MemberFingerHooks::*action) {
        connect(button, &QToolButton::clicked, this, [this, action] {
            const auto& hook = data_.hooks().get<MemberFingerHooks>().*action;
            if (!hook) {
                ShowInfoMessage(501);
                return;
            }
            if (!shown_) return;
            hook(this, shown_->value(QStringLiteral("Number")).toInt());
            UpdateCardButtons();
        });
    };
    fingerButton(SBFingers, &MemberFingerHooks::enrol);
    fingerButton(sbReFinger, &MemberFingerHooks::reEnrol);
    fingerButton(sbDelfinger, &MemberFingerHooks::remove);
    connect(sbLink, &QToolButton::clicked, this, [this]() { sbLinkClick(false); });
    connect(sbLink1, &QToolButton::clicked, this, [this]() { sbLinkClick(true); });
    state->addLayout(cards);
    state->addStretch();
    header->addLayout(state, 2);
    root->addLayout(header);

    // The sub-pages.
    PageControl2 = new QTabWidget(this);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));

    QWidget* tsPersInfoContent = scrollPage(PageControl2, QStringLiteral("tsPersInfo"), tsPersInfo);
    auto* pers = new QFormLayout(tsPersInfoContent);
    DBMail = addEdit(tsPersInfoContent, QStringLiteral("DBMail"), QStringLiteral("EMail"));
    lblMail = captionLabel(tsPersInfoContent, QStringLiteral("lblMail"), 2207);
    lblMail->setCursor(Qt::PointingHandCursor);
    lblMail->installEventFilter(this);
    pers->addRow(lblMail, DBMail);
    DBPhone = addEdit(tsPersInfoContent, QStringLiteral("DBPhone"), QStringLiteral("Phone"));
    pers->addRow(captionLabel(tsPersInfoContent, QStringLiteral("lblTelefoon"), 51), DBPhone);
    DBPhone1 = addEdit(tsPersInfoContent, QStringLiteral("DBPhone1"), QStringLiteral("Phone1"));
    pers->addRow(captionLabel(tsPersInfoContent, QStringLiteral("lblMobile"), 2403), DBPhone1);
    DBFax = addEdit(tsPersInfoContent, QStringLiteral("DBFax"), QStringLiteral("Fax"));
    pers->addRow(captionLabel(tsPersInfoContent, QStringLiteral("lblFax"), 52), DBFax);
    dblcProfession = new QComboBox(tsPersInfoContent);
    dblcProfession->setObjectName(QStringLiteral("dblcProfession"));
    markData(dblcProfession, QStringLiteral("Profession"));
    dblcProfession->setProperty("LookupField", QStringLiteral("Profession"));
    dbEdProf = addEdit(tsPersInfoContent, QStringLiteral("dbEdProf"), QStringLiteral("prof"));
    sbEdProf = toolButton(tsPersInfoContent, QStringLiteral("sbEdProf"), 26);
    sbEdProf->setEnabled(false);
    connect(sbEdProf, &QToolButton::clicked, this, [this]() { editLookupList(QStringLiteral("sbEdProf")); });
    auto* prof = new QHBoxLayout;
    prof->addWidget(dblcProfession);
    prof->addWidget(sbEdProf);
    prof->addWidget(dbEdProf);
    pers->addRow(captionLabel(tsPersInfoContent, QStringLiteral("lbProfession"), 2404), prof);
    DBMemo3 = new QPlainTextEdit(tsPersInfoContent);
    DBMemo3->setObjectName(QStringLiteral("DBMemo3"));
    markData(DBMemo3, QStringLiteral("Memo"));
    DBMemo3->viewport()->installEventFilter(this);
    pers->addRow(captionLabel(tsPersInfoContent, QStringLiteral("lbComm"), 22), DBMemo3);
    PageControl2->addTab(tsPersInfo, GetCaption(38));

    QWidget* tbFinancContent = scrollPage(PageControl2, QStringLiteral("tbFinanc"), tbFinanc);
    auto* fin = new QFormLayout(tbFinancContent);
    DBBank = addEdit(tbFinancContent, QStringLiteral("DBBank"), QStringLiteral("Bank"));
    fin->addRow(captionLabel(tbFinancContent, QStringLiteral("lblBank"), 54), DBBank);
    DBAccount = addEdit(tbFinancContent, QStringLiteral("DBAccount"), QStringLiteral("AccountNo"));
    fin->addRow(captionLabel(tbFinancContent, QStringLiteral("lblAcount"), 55), DBAccount);
    DBDomINC = addEdit(tbFinancContent, QStringLiteral("DBDomINC"), QStringLiteral("IncassoNo"));
    lblDomIncasso = captionLabel(tbFinancContent, QStringLiteral("lblDomIncasso"), 56);
    fin->addRow(lblDomIncasso, DBDomINC);
    DBDomINC->installEventFilter(this);
    DBAccOwner = addEdit(tbFinancContent, QStringLiteral("DBAccOwner"), QStringLiteral("BankAcOwner"));
    fin->addRow(captionLabel(tbFinancContent, QStringLiteral("lblAccOwner"), 2405), DBAccOwner);
    PageControl2->addTab(tbFinanc, GetCaption(547));

    QWidget* tsAddFieldsContent = scrollPage(PageControl2, QStringLiteral("tsAddFields"), tsAddFields);
    auto* add = new QGridLayout(tsAddFieldsContent);
    for (int k = 0; k < 10; ++k) {
        cbAF[k] = new QComboBox(tsAddFieldsContent);
        cbAF[k]->setObjectName(k < 8 ? QStringLiteral("cbAF%1").arg(k + 1) : QStringLiteral("cbAf%1").arg(k + 1));
        markTag(cbAF[k], 1);
        DBAdd[k] = addEdit(tsAddFieldsContent, QStringLiteral("DBAdd%1").arg(k + 1), QStringLiteral("Add%1").arg(k + 1),
                           QStringLiteral("tAddFields"));
        add->addWidget(cbAF[k], k, 0);
        add->addWidget(DBAdd[k], k, 1);
    }
    PageControl2->addTab(tsAddFields, GetCaption(120));

    QWidget* tsTanningContent = scrollPage(PageControl2, QStringLiteral("tsTanning"), tsTanning);
    auto* tan = new QGridLayout(tsTanningContent);
    cbSkinType = new QComboBox(tsTanningContent);
    cbSkinType->setObjectName(QStringLiteral("cbSkinType"));
    cbSkinType->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    markTag(cbSkinType, 1);
    tan->addWidget(captionLabel(tsTanningContent, QStringLiteral("lbSkinType"), 2406), 0, 0);
    tan->addWidget(cbSkinType, 0, 1);
    for (int k = 0; k < 8; ++k) {
        dbeTan[k] = addEdit(tsTanningContent, k == 0 ? QStringLiteral("dbeTan1") : QStringLiteral("dbetan%1").arg(k + 1),
                            QStringLiteral("Min%1").arg(k + 1), QStringLiteral("tTanning"));
        tan->addWidget(new QLabel(QStringLiteral("%1").arg(k + 1), tsTanningContent), k + 1, 0);
        tan->addWidget(dbeTan[k], k + 1, 1);
        // The sun bed of the slot.
        dblcTan[k] = new QComboBox(tsTanningContent);
        dblcTan[k]->setObjectName(QStringLiteral("dblcTan%1").arg(k + 1));
        markData(dblcTan[k], QStringLiteral("ID%1").arg(k + 1));
        dblcTan[k]->setProperty("LookupField", QStringLiteral("ID%1").arg(k + 1));
        tan->addWidget(dblcTan[k], k + 1, 2);
        tanClear[k] = toolButton(tsTanningContent, k == 0 ? QStringLiteral("bbTan") : QStringLiteral("BitBtn%1").arg(k + 5), 2430);
        connect(tanClear[k], &QToolButton::clicked, this, [this, k]() { tanningClearClick(k + 1); });
        tan->addWidget(tanClear[k], k + 1, 3);
    }
    DBEdTanWeek = addEdit(tsTanningContent, QStringLiteral("DBEdTanWeek"), QStringLiteral("MaxVisits"), QStringLiteral("tTanning"));
    tan->addWidget(captionLabel(tsTanningContent, QStringLiteral("lbTanWeek"), 2407), 9, 0);
    tan->addWidget(DBEdTanWeek, 9, 1);
    // The benches the slots name are set up from here; the main window runs the list.
    sbSunbenches = toolButton(tsTanningContent, QStringLiteral("sbSunbenches"), 999);
    tan->addWidget(sbSunbenches, 10, 0, 1, 2, Qt::AlignLeft);
    PageControl2->addTab(tsTanning, GetCaption(799));

    QWidget* tbChipcardContent = scrollPage(PageControl2, QStringLiteral("tbChipcard"), tbChipcard);
    auto* portal = new QFormLayout(tbChipcardContent);
    DBUserName = addEdit(tbChipcardContent, QStringLiteral("DBUserName"), QStringLiteral("UserName"));
    portal->addRow(captionLabel(tbChipcardContent, QStringLiteral("lbUserName"), 122), DBUserName);
    DBPassword = addEdit(tbChipcardContent, QStringLiteral("DBPassword"), QStringLiteral("Password"));
    DBPassword->setEchoMode(QLineEdit::Password);  // a secret is never shown on the screen
    portal->addRow(captionLabel(tbChipcardContent, QStringLiteral("lbPassword"), 123), DBPassword);
    // The member-portal panel: his number there, his MK period, the link to his page and the
    // register button. The number and the upload state are the support agent's, never typed.
    lbPvlNo = captionLabel(tbChipcardContent, QStringLiteral("lbPvlNo"), kCapPortalNumber);
    DBPvlNo = new QLineEdit(tbChipcardContent);
    DBPvlNo->setObjectName(QStringLiteral("DBPvlNo"));
    DBPvlNo->setReadOnly(true);
    DBPvlNo->setFocusPolicy(Qt::ClickFocus);
    portal->addRow(lbPvlNo, DBPvlNo);
    DBMK = new QCheckBox(QStringLiteral("MK"), tbChipcardContent);
    DBMK->setObjectName(QStringLiteral("DBMK"));
    portal->addRow(QString(), DBMK);
    DBMKStart = new QLineEdit(tbChipcardContent);
    DBMKStart->setObjectName(QStringLiteral("DBMKStart"));
    btMkStart = toolButton(tbChipcardContent, QStringLiteral("btMkStart"), kCapMkStart);
    btMkStart->setText(QStringLiteral("..."));
    auto* mkStartRow = new QHBoxLayout;
    mkStartRow->addWidget(DBMKStart, 1);
    mkStartRow->addWidget(btMkStart);
    portal->addRow(captionLabel(tbChipcardContent, QStringLiteral("lbMKStart"), kCapMkStart), mkStartRow);
    DBMKEnd = new QLineEdit(tbChipcardContent);
    DBMKEnd->setObjectName(QStringLiteral("DBMKEnd"));
    btMKPlus = toolButton(tbChipcardContent, QStringLiteral("btMKPlus"), kCapMkEnd);
    btMKPlus->setText(QStringLiteral("+"));
    auto* mkEndRow = new QHBoxLayout;
    mkEndRow->addWidget(DBMKEnd, 1);
    mkEndRow->addWidget(btMKPlus);
    portal->addRow(captionLabel(tbChipcardContent, QStringLiteral("lbMKEnd"), kCapMkEnd), mkEndRow);
    for (QLineEdit* e : {DBMKStart, DBMKEnd}) {
        e->setInputMask(dateMask(data_.DateSeparator));
        e->setPlaceholderText(dateFormat(data_.DateSeparator));
    }
    lbParvolo = new QLabel(tbChipcardContent);
    lbParvolo->setObjectName(QStringLiteral("lbParvolo"));
    lbParvolo->setCursor(Qt::PointingHandCursor);
    lbParvolo->installEventFilter(this);
    lbParvolo->hide();
    btRegPvl = new QPushButton(GetCaption(kCapPortalRegister), tbChipcardContent);
    btRegPvl->setObjectName(QStringLiteral("btRegPvl"));
    btRegPvl->hide();
    auto* portalLinks = new QHBoxLayout;
    portalLinks->addWidget(lbParvolo);
    portalLinks->addStretch(1);
    portalLinks->addWidget(btRegPvl);
    portal->addRow(portalLinks);
    connect(btRegPvl, &QPushButton::clicked, this, &TMemberPage::btRegPvlClick);
    connect(btMkStart, &QToolButton::clicked, this, &TMemberPage::btMkStartClick);
    connect(btMKPlus, &QToolButton::clicked, this, &TMemberPage::btMKPlusClick);
    // Keyboard order: log-in, then the portal options, then the button.
    setTabOrder(DBUserName, DBPassword);
    setTabOrder(DBPassword, DBMK);
    setTabOrder(DBMK, DBMKStart);
    setTabOrder(DBMKStart, btMkStart);
    setTabOrder(btMkStart, DBMKEnd);
    setTabOrder(DBMKEnd, btMKPlus);
    setTabOrder(btMKPlus, btRegPvl);
    // The portal state is looked at again each second, only while the tab shows: the agent may
    // have registered the member or the portal refused him meanwhile.
    TimerRefreshPVL = new QTimer(this);
    TimerRefreshPVL->setObjectName(QStringLiteral("TimerRefreshPVL"));
    TimerRefreshPVL->setInterval(1000);
    connect(TimerRefreshPVL, &QTimer::timeout, this, &TMemberPage::TimerRefreshPVLTimer);
    PageControl2->addTab(tbChipcard, QStringLiteral("Internet"));

    // The members this one brought.
    tsAcquir = new QWidget(PageControl2);
    tsAcquir->setObjectName(QStringLiteral("tsAcquir"));
    auto* acq = new QVBoxLayout(tsAcquir);
    dbgAcquir = new QTableView(tsAcquir);
    dbgAcquir->setObjectName(QStringLiteral("dbgAcquir"));
    acquiredModel_ = new QStandardItemModel(0, 2, dbgAcquir);
    acquiredModel_->setHorizontalHeaderLabels({GetCaption(83), GetCaption(1)});
    dbgAcquir->setModel(acquiredModel_);
    dbgAcquir->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgAcquir->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgAcquir->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgAcquir->horizontalHeader()->setStretchLastSection(true);
    acq->addWidget(dbgAcquir);
    sbDelAcquir = toolButton(tsAcquir, QStringLiteral("sbDelAcquir"), 2435);
    connect(sbDelAcquir, &QToolButton::clicked, this, &TMemberPage::sbDelAcquirClick);
    sbReduct = toolButton(tsAcquir, QStringLiteral("sbReduct"), 1517);
    connect(sbReduct, &QToolButton::clicked, this, &TMemberPage::sbReductClick);
    auto* acqButtons = new QHBoxLayout;
    acqButtons->addWidget(sbDelAcquir);
    acqButtons->addWidget(sbReduct);
    acqButtons->addStretch(1);
    acq->addLayout(acqButtons);
    PageControl2->addTab(tsAcquir, GetCaption(2433));

    // The member's follow-ups.
    tsRelations = new QWidget(PageControl2);
    tsRelations->setObjectName(QStringLiteral("tsRelations"));
    auto* rel = new QVBoxLayout(tsRelations);
    auto* relButtons = new QHBoxLayout;
    sbNewRel1 = toolButton(tsRelations, QStringLiteral("sbNewRel1"), 27);
    sbEdRel1 = toolButton(tsRelations, QStringLiteral("sbEdRel1"), 26);
    btShowDet1 = toolButton(tsRelations, QStringLiteral("btShowDet1"), 5481);
    sbDelRel1 = toolButton(tsRelations, QStringLiteral("sbDelRel1"), 34);
    for (QToolButton* b : {sbNewRel1, sbEdRel1, btShowDet1, sbDelRel1}) relButtons->addWidget(b);
    relButtons->addStretch(1);
    rel->addLayout(relButtons);
    dbgRelClients = MakeFollowUpGrid(tsRelations, "dbgRelClients");
    rel->addWidget(dbgRelClients);
    PageControl2->addTab(tsRelations, GetCaption(5493));
    connect(sbNewRel1, &QToolButton::clicked, this, &TMemberPage::sbNewRel1Click);
    connect(sbEdRel1, &QToolButton::clicked, this, &TMemberPage::sbEdRel1Click);
    connect(btShowDet1, &QToolButton::clicked, this, &TMemberPage::btShowDet1Click);
    connect(sbDelRel1, &QToolButton::clicked, this, &TMemberPage::sbDelRel1Click);
    connect(dbgRelClients, &QTableWidget::cellDoubleClicked, this, [this] { dbgRelClientsDblClick(); });

    // The member's documents, made from the document groups' templates.
    tsDocs = new TLinkedDocsPanel(data_, DocumentOwner::Member, PageControl2);
    tsDocs->setObjectName(QStringLiteral("tsDocs"));
    PageControl2->addTab(tsDocs, GetCaption(831));

    buildFederationPage();

    root->addWidget(PageControl2, 1);
    connect(PageControl2, &QTabWidget::currentChanged, this, &TMemberPage::subPageChanged);
    if (ws().ActivePage >= 0 && ws().ActivePage < PageControl2->count()) PageControl2->setCurrentIndex(ws().ActivePage);
}

void TMemberPage::fillStatusList() {
    dblcbStatus->clear();
    for (const CodedName& s : MemberStatusList(data_, languageIndexOf(currentLanguage()))) dblcbStatus->addItem(s.name, s.id);
}

void TMemberPage::fillCoachAndClubLists() {
    for (auto [box, items] : {std::pair{dbCbCoach, ClubCoachList(data_, clubView_.coachClub)}, std::pair{DBCBClubs, ClubList(data_)}}) {
        const QVariant chosen = box->currentData();
        box->clear();
        box->addItem(QString(), QVariant());
        for (const CodedName& c : items) box->addItem(c.name, c.id);
        selectCoded(box, chosen);
    }
}

void TMemberPage::fillSunBedLists() {
    const std::vector<CodedName> beds = SunBedList(data_);
    for (QComboBox* box : dblcTan) {
        const QVariant chosen = box->currentData();
        const bool none = box->currentIndex() < 0;
        box->clear();
        box->addItem(QString(), QVariant());
        for (const CodedName& b : beds) box->addItem(b.name, b.id);
        if (none) box->setCurrentIndex(-1);
        else selectCoded(box, chosen);
    }
}

// On the tanning tab the sun beds are listed afresh, on the Internet tab the portal state.
void TMemberPage::subPageChanged(int index) {
    QWidget* page = PageControl2->widget(index);
    if (page == tsTanning) guarded([&] { fillSunBedLists(); }, kMsgReadFailed, lcMembers());
    else if (page == tsAcquir) guarded([&] { showAcquiredMembers(); }, kMsgReadFailed, lcMembers());
    else if (page == tbChipcard) guarded([&] { ShowMemberPortalState(); }, kMsgReadFailed, lcMembers());
    else if (page == tsKRB) {
        // The federation page opens on its general page.
        pcKRB->setCurrentWidget(tsKRBgeneral);
        PCKRBChange(pcKRB->currentIndex());
        guarded([&] { ShowFederationState(); }, kMsgReadFailed, lcMembers());
    }
    followPortalTimer();
}

// The acquired members are read only while their tab is shown.
void TMemberPage::showAcquiredMembers() {
    acquiredModel_->removeRows(0, acquiredModel_->rowCount());
    if (!shown_ || PageControl2->currentWidget() != tsAcquir) return;
    for (const AcquiredMember& m : AcquiredMembers(data_, shown_->value(QStringLiteral("Number")).toInt())) {
        auto* number = new QStandardItem(QString::number(m.number));
        number->setData(m.number, Qt::UserRole);
        acquiredModel_->appendRow({number, new QStandardItem(m.fullName)});
    }
    if (acquiredModel_->rowCount() > 0) dbgAcquir->selectRow(0);
}

void TMemberPage::showFollowUps() {
    const auto& hook = data_.hooks().get<MembersHooks>().memberFollowUps;
    FillFollowUpGrid(dbgRelClients, shown_ && hook ? hook(data_, shown_->value(QStringLiteral("Number")).toInt())
                                                   : std::vector<QVariantMap>{});
}

void TMemberPage::showDocuments() {
    if (tsDocs) tsDocs->setOwner(shown_ ? shown_->value(QStringLiteral("Number")).toInt() : 0);
}

void TMemberPage::applyFollowUpRights() {
    const bool may = HasRight(kRightFollowUps);
    for (QToolButton* b : {sbNewRel1, sbEdRel1, sbDelRel1}) b->setVisible(may);
}

void TMemberPage::openFollowUp(int followUpId, int mode) {
    if (!shown_) return;
    const auto& open = data_.hooks().get<CompanyWindowHooks>().openMemberFollowUp;
    if (!open) {
        ShowInfoMessage(501);  // the follow-up editor is not part of this version
        return;
    }
    open(this, shown_->value(QStringLiteral("Number")).toInt(), followUpId, mode);
    guarded([&] { showFollowUps(); }, kMsgReadFailed, lcMembers());
}

void TMemberPage::sbNewRel1Click() {
    if (HasRight(kRightFollowUps)) openFollowUp(0, 0);
}

void TMemberPage::sbEdRel1Click() {
    const int id = RowGridCurrentKey(dbgRelClients);
    if (id != 0 && HasRight(kRightFollowUps)) openFollowUp(id, 1);
}

void TMemberPage::btShowDet1Click() {
    if (const int id = RowGridCurrentKey(dbgRelClients)) openFollowUp(id, 2);
}

// A double click edits the follow-up; a user who may not edit it sees its details.
void TMemberPage::dbgRelClientsDblClick() {
    if (HasRight(kRightFollowUps)) sbEdRel1Click();
    else btShowDet1Click();
}

void TMemberPage::sbDelRel1Click() {
    const int id = RowGridCurrentKey(dbgRelClients);
    if (id == 0 || !HasRight(kRightFollowUps)) return;
    if (ConfirmDeleteMessage(kMsgDeleteFollowUp) != mrYes) return;
    guarded([&] {
        requireHook(data_.hooks().get<MembersHooks>().deleteFollowUp, "deleteFollowUp")(data_, id);
        showFollowUps();
    }, kMsgSaveFailed, lcMembers());
}

void TMemberPage::bbActClick() {
    if (!shown_) return;
    const int number = shown_->value(QStringLiteral("Number")).toInt();
    bool any = false;
    if (!guarded([&] { any = requireHook(data_.hooks().get<MembersHooks>().hasInscriptions, "hasInscriptions")(data_, number); }, kMsgReadFailed, lcMembers()) || !any) return;
    if (!activityVisits_) {
        ShowInfoMessage(501);  // the activity-visits screen is not part of this version
        return;
    }
    activityVisits_(number);
}

void TMemberPage::sbAddAcquirClick() {
    if (!editing_ || !draft_) return;
    if (!memberSearch_) {
        ShowInfoMessage(501);  // no member search in this version
        return;
    }
    const std::optional<int> chosen = memberSearch_();
    if (!chosen || *chosen <= 0) return;
    draft_->set(QStringLiteral("AcquiredBy"), *chosen);
    edAquired->setText(MemberFullNameOf(data_, *chosen));
}

// The chosen acquired member no longer counts as brought by this one.
void TMemberPage::sbDelAcquirClick() {
    if (acquiredModel_->rowCount() == 0) return;
    const QModelIndex current = dbgAcquir->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    const int number = acquiredModel_->item(row, 0)->data(Qt::UserRole).toInt();
    if (guarded([&] { store_.setCardState(number, QStringLiteral("AcquiredBy"), QVariant()); }, kMsgSaveFailed, lcMembers()))
        guarded([&] { showAcquiredMembers(); }, kMsgReadFailed, lcMembers());
}

void TMemberPage::sbReductClick() {
    if (acquiredModel_->rowCount() == 0 || !reductionsScreen_) return;
    const QModelIndex current = dbgAcquir->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    reductionsScreen_(acquiredModel_->item(row, 0)->data(Qt::UserRole).toInt());
}

// A look-up box shows the item of a stored code: the empty first item for none, nothing chosen
// for a code its list does not hold (the save keeps that code).
void TMemberPage::selectCoded(QComboBox* box, const QVariant& code) {
    box->setCurrentIndex(code.isNull() || code.toInt() == 0 ? 0 : box->findData(code.toInt()));
}

void TMemberPage::fillProfessionList() {
    dblcProfession->clear();
    dblcProfession->addItem(QString(), QVariant());
    for (const CodedName& p : ProfessionList(data_, languageIndexOf(currentLanguage()))) dblcProfession->addItem(p.name, p.id);
}

void TMemberPage::languageChanged() {
    const QVariant status = dblcbStatus->currentData();
    const QVariant profession = dblcProfession->currentData();
    const bool professionChosen = dblcProfession->currentIndex() >= 0;
    fillStatusList();
    fillProfessionList();
    dblcbStatus->setCurrentIndex(status.isValid() ? dblcbStatus->findData(status) : -1);
    dblcProfession->setCurrentIndex(profession.isValid() ? dblcProfession->findData(profession) : professionChosen ? 0 : -1);
    if (!editing_) ShowMember();
    else if (shown_) showValidity(shown_->value(QStringLiteral("Number")).toInt());
}

void TMemberPage::LoadMemberAddFieldLists() {
    // Loaded again (after the general settings): every box keeps the name it shows.
    AddFieldNameList fresh = LoadAddFieldNames(data_);
    LoadAddFieldBoxes(cbAF, addFieldNames_, fresh);
    addFieldNames_ = std::move(fresh);
}

void TMemberPage::FillZipList() {
    const QString text = cbZip->currentText();
    cbZip->clear();
    cbZip->addItems(ZipCodeList(data_));
    cbZip->setCurrentIndex(-1);
    cbZip->setEditText(shown_ ? shown_->value(QStringLiteral("ZipCode")).toString() : text);
}

void TMemberPage::FillCityList() {
    const QString text = cbCity->currentText();
    cbCity->clear();
    cbCity->addItems(CityList(data_));
    cbCity->setCurrentIndex(-1);
    cbCity->setEditText(shown_ ? shown_->value(QStringLiteral("City")).toString() : text);
}

// The controls from a row of the member and the detail rows of the draft (when editing).
void TMemberPage::showRow(const QVariantMap& row) {
    // The detail rows shown beside the member: the draft's while editing, else the stored ones.
    std::map<QString, QVariantMap> details;
    auto valueFor = [&](const Binding& b) -> QVariant {
        if (b.component.isEmpty()) return row.value(b.column);
        if (draft_ && draft_->hasDetail(b.component)) return draft_->details.at(b.component).value(b.column);
        auto it = details.find(b.component);
        if (it == details.end())
            it = details.emplace(b.component, store_.storedDetail(row.value(QStringLiteral("Number")).toInt(), b.component)).first;
        return it->second.value(b.column);
    };
    for (const Binding& b : bindings_) {
        auto* e = qobject_cast<QLineEdit*>(b.widget);
        if (!e) continue;
        const QVariant v = valueFor(b);
        if (isDateColumn(b.column))
            e->setText(v.toDate().isValid() ? v.toDate().toString(dateFormat(data_.DateSeparator)) : QString());
        else
            e->setText(v.isNull() ? QString() : v.toString());
    }
    for (int k = 0; k < 8; ++k) selectCoded(dblcTan[k], valueFor(Binding{dblcTan[k], QStringLiteral("ID%1").arg(k + 1), QStringLiteral("tTanning")}));
    {
        QVariantMap record;
        for (const char* c : {"Valid", "Insurance", "CommercUse", "news", "KRBCard"})
            record.insert(QLatin1String(c), valueFor(Binding{chbvalid, QLatin1String(c), kFederationRecord}));
        showFederationChoices(record);
    }
    DBEdClubname->setText(MemberClubName(data_, row.value(QStringLiteral("ClubID")).toInt()));
    // Gender: the stored value as a number (0 when empty or not a number) modulo 2, so that a
    // member stored without one shows male and passes the gender check of his next save.
    setGender(storedGenderIndex(row.value(QStringLiteral("Sex"))));
    // A status or profession that the list does not hold shows nothing chosen, and the save
    // keeps it unless the user chooses another.
    dblcbStatus->setCurrentIndex(dblcbStatus->findData(row.value(QStringLiteral("Status")).toInt()));
    const QVariant profession = row.value(QStringLiteral("Profession"));
    dblcProfession->setCurrentIndex(profession.isNull() ? 0 : dblcProfession->findData(profession.toInt()));
    cbZip->setCurrentIndex(-1);
    cbZip->setEditText(row.value(QStringLiteral("ZipCode")).toString());
    cbCity->setCurrentIndex(-1);
    cbCity->setEditText(row.value(QStringLiteral("City")).toString());
    DBCBBlock->setChecked(row.value(QStringLiteral("BlockMess")).toBool());
    DBMemo3->setPlainText(row.value(QStringLiteral("Memo")).toString());
    // The last line of the comments in view, the caret after it.
    DBMemo3->moveCursor(QTextCursor::End);
    DBMemo3->verticalScrollBar()->setValue(DBMemo3->verticalScrollBar()->maximum());
    selectCoded(DBCBClubs, row.value(QStringLiteral("ClubID")));
    selectCoded(dbCbCoach, row.value(QStringLiteral("Coach")));
    const int acquirer = row.value(QStringLiteral("AcquiredBy")).toInt();
    edAquired->setText(acquirer > 0 ? MemberFullNameOf(data_, acquirer) : QString());
    edCoach->setText(GetUserNameByNumber(data_, row.value(QStringLiteral("Coach")).toInt()));
    // Profession as free text or from the list, by the setting.
    dbEdProf->setVisible(ws().Fillprofession);
    dblcProfession->setVisible(!ws().Fillprofession);
    bbBlock->setVisible(row.value(QStringLiteral("BlockMess")).toBool());
    lblDomIncasso->setText(directDebitReferenceLabel(TranslationInputs{registrationCountry(), ws().BankFile}));
    // The MK period: the draft's while editing, else as stored.
    QVariantMap portalRow;
    if (draft_ && draft_->hasDetail(QStringLiteral("tParvolo"))) portalRow = draft_->details.at(QStringLiteral("tParvolo"));
    else if (const int number = row.value(QStringLiteral("Number")).toInt(); number > 0 && !draft_)
        portalRow = store_.storedDetail(number, QStringLiteral("tParvolo"));
    showPortalOptions(portalRow);
}

void TMemberPage::showPortalOptions(const QVariantMap& portalRow) {
    auto dateText = [&](const char* column) {
        const QDate d = portalRow.value(QLatin1String(column)).toDate();
        return d.isValid() ? d.toString(dateFormat(data_.DateSeparator)) : QString();
    };
    DBMK->setChecked(portalRow.value(QStringLiteral("MK")).toBool());
    DBMKStart->setText(dateText("MKStart"));
    DBMKEnd->setText(dateText("MKEnd"));
}

bool TMemberPage::portalReadOnly() const { return !HasRight(CurrentUser(), kRightEditMember); }

void TMemberPage::ShowMemberPortalState() {
    if (!shown_) {
        DBPvlNo->clear();
        lbParvolo->hide();
        btRegPvl->hide();
        shownPvlNo_ = 0;
        return;
    }
    const int number = shown_->value(QStringLiteral("Number")).toInt();
    const std::optional<ParvoloMember> row = ReadParvoloMember(data_, number);
    const int pvlNo = row ? row->pvlNo : 0;
    const PortalPanelState state = PortalPanelStateOf(pvlNo, row ? row->canUpload : kPortalUploadNone, portalReadOnly());
    shownPvlNo_ = pvlNo;
    DBPvlNo->setText(pvlNo != 0 ? QString::number(pvlNo) : QString());
    // The link shows only where it opens: a member on the portal and a secure portal address.
    const std::optional<QUrl> page = state.linkVisible ? PortalMemberPage(PortalBaseAddress(data_), pvlNo) : std::nullopt;
    if (page) lbParvolo->setText(QStringLiteral("<u>%1</u>").arg(page->toString().toHtmlEscaped()));
    lbParvolo->setVisible(page.has_value());
    btRegPvl->setText(GetCaption(state.registerCaption));
    // While the member is edited the button waits for the save, which marks him changed.
    btRegPvl->setVisible(state.registerVisible && !editing_);
    if (!editing_) {
        QVariantMap options;
        if (row) {
            options.insert(QStringLiteral("MK"), row->mk);
            options.insert(QStringLiteral("MKStart"), row->mkStart);
            options.insert(QStringLiteral("MKEnd"), row->mkEnd);
        }
        showPortalOptions(options);
    }
    const bool mayEdit = editing_ || !portalReadOnly();
    btMkStart->setEnabled(mayEdit);
    btMKPlus->setEnabled(mayEdit);
}

void TMemberPage::followPortalTimer() {
    // The portal registers members from the chip-card tab and from the federation tab.
    const bool run = isVisible() && shown_ && (PageControl2->currentWidget() == tbChipcard || PageControl2->currentWidget() == tsKRB);
    if (!run) TimerRefreshPVL->stop();
    else if (!TimerRefreshPVL->isActive()) TimerRefreshPVL->start();
}

void TMemberPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    followPortalTimer();
}

void TMemberPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    followPortalTimer();
}

void TMemberPage::TimerRefreshPVLTimer() {
    if (duplicatesOpen_ || editing_ || !shown_ || portalReadOnly() || !isVisible() ||
        (PageControl2->currentWidget() != tbChipcard && PageControl2->currentWidget() != tsKRB))
        return;
    const int number = shown_->value(QStringLiteral("Number")).toInt();
    std::optional<ParvoloMember> row;
    if (!guarded([&] { row = ReadParvoloMember(data_, number); }, kMsgReadFailed, lcMembers())) return;
    if (row && row->canUpload == kPortalUploadRefused && duplicatesScreen_) {
        // The window is modal and the timer goes on ticking under it: it opens once.
        duplicatesOpen_ = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{duplicatesOpen_};
        duplicatesScreen_(number);
    }
    if (shown_) guarded([&] { ShowMemberPortalState(); }, kMsgReadFailed, lcMembers());
    if (shown_ && PageControl2->currentWidget() == tsKRB) guarded([&] { ShowFederationState(); }, kMsgReadFailed, lcMembers());
}

void TMemberPage::btRegPvlClick() {
    if (!shown_ || editing_ || portalReadOnly()) return;
    const int number = shown_->value(QStringLiteral("Number")).toInt();
    PortalRegisterResult r;
    if (!guarded([&] { r = RegisterMemberAtPortal(data_, number, ws().ComputerNumber); }, kMsgSaveFailed, lcMembers())) return;
    if (r.message != 0) {
        ShowInfoMessage(r.message);
        return;
    }
    guarded([&] { ShowMemberPortalState(); }, kMsgReadFailed, lcMembers());
}

void TMemberPage::btMkStartClick() {
    if (!editing_) {
        if (portalReadOnly()) return;
        sbEditClick();
        if (!editing_) return;
    }
    // The program's one date dialog, which starts on today for an empty or an old field.
    const QDate stored = QDate::fromString(DBMKStart->text(), dateFormat(data_.DateSeparator));
    const std::optional<QDate> start =
        datePicker_ ? datePicker_(TfrmSetDate::StartDay(stored, QDate::currentDate())) : PickDate(this, stored);
    if (!start || !start->isValid()) return;
    DBMKStart->setText(start->toString(dateFormat(data_.DateSeparator)));
    DBMKEnd->setText(PortalMkEnd(*start).toString(dateFormat(data_.DateSeparator)));
}

void TMemberPage::btMKPlusClick() {
    if (!editing_) {
        if (!shown_ || portalReadOnly()) return;
        sbEditClick();
        if (!editing_) return;
    }
    const QDate end = QDate::fromString(DBMKEnd->text(), dateFormat(data_.DateSeparator));
    if (end.isValid()) DBMKEnd->setText(PortalMkExtended(end).toString(dateFormat(data_.DateSeparator)));
    // Saved as the Save button saves, then sent as the register button sends.
    if (sbSaveClick()) btRegPvlClick();
}

void TMemberPage::lbParvoloClick() {
    if (!shown_ || shownPvlNo_ <= 0) return;
    QString base;
    if (!guarded([&] { base = PortalBaseAddress(data_); }, kMsgReadFailed, lcMembers())) return;
    if (const auto url = PortalMemberPage(base, shownPvlNo_)) OpenWebAddress(*url);
}

void TMemberPage::setGender(int index) {
    rbMale->setAutoExclusive(false);
    rbFemale->setAutoExclusive(false);
    rbMale->setChecked(index == 0);
    rbFemale->setChecked(index == 1);
    rbMale->setAutoExclusive(true);
    rbFemale->setAutoExclusive(true);
}

void TMemberPage::hideCardButtons() {
    for (QToolButton* b : {sbCdDelete, sbCdCreate, sbLink, sbUnLink, sbLink1, sbUnLink1, SBFingers, sbReFinger, sbDelfinger})
        b->hide();
}

// The house number and the automatic address follow the post-code tables in use.
void TMemberPage::showAddressLookup() {
    const int postCodes = ws().PostCodes;
    edNr->clear();
    edNr->setVisible(postCodes == 1 || postCodes == 4);
    lbNr->setVisible(postCodes == 1 || postCodes == 4);
    bbAuto->setVisible(postCodes > 0);
}

void TMemberPage::clearPage() {
    shown_.reset();
    for (const Binding& b : bindings_)
        if (auto* e = qobject_cast<QLineEdit*>(b.widget)) e->clear();
    setGender(-1);
    dblcbStatus->setCurrentIndex(-1);
    dblcProfession->setCurrentIndex(0);
    cbZip->setEditText(QString());
    cbCity->setEditText(QString());
    DBCBBlock->setChecked(false);
    DBMemo3->clear();
    DBCBClubs->setCurrentIndex(0);
    dbCbCoach->setCurrentIndex(0);
    edAquired->clear();
    edCoach->clear();
    edDue->clear();
    lbValid->clear();
    for (QLabel* mark : {lbPS, lbFS, lbFl}) mark->hide();
    fcImPhoto->hide();
    timerBlink->stop();
    ClearAddFieldBoxes(cbAF);
    cbSkinType->setCurrentIndex(-1);
    hideCardButtons();
    bbBlock->hide();
    acquiredModel_->removeRows(0, acquiredModel_->rowCount());
    showPortalOptions({});
    showFederationChoices({});
    DBEdClubname->clear();
    ShowMemberPortalState();
    ShowFederationState();
    followPortalTimer();
}

int TMemberPage::registrationCountry() const { return ClubCountryCode(data_); }

void TMemberPage::ShowMember() {
    const int number = context_.current();
    auto row = number > 0 ? store_.loadMember(number) : std::nullopt;
    draft_.reset();
    showAddressLookup();
    RefreshMemberOnReturn = false;
    if (!row) {
        clearPage();
        sbMulticlub->hide();
        showFollowUps();
        showDocuments();
        setEditing(false);
        return;
    }
    shown_ = row;
    showRow(*row);
    sbMulticlub->setVisible(MultiClubLinksOffered(data_.GroupClubsPresent, number, ws().ClubID));
    const FitnessLinkMarks marks = FitnessLinkMarksOf(ws(), *row);
    lbPS->setVisible(marks.ps);
    lbFS->setVisible(marks.fs);
    lbFl->setVisible(marks.fl);
    lbFl->setText(marks.flText);
    showAcquiredMembers();
    showFollowUps();
    showDocuments();
    showPhoto(number);
    showValidity(number);
    ShowMemberDue();
    UpdateCardButtons();
    ShowMemberAddFields();
    setEditing(false);
    ShowMemberPortalState();
    ShowFederationState();
    followPortalTimer();
}

void TMemberPage::setPhotoPixmap(const QPixmap& photo) {
    fcImPhoto->setPixmap(photo.isNull() ? photo
                                        : photo.scaled(fcImPhoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TMemberPage::showPhoto(int number) {
    for (const char* ext : {".jpg", ".bmp"}) {
        const QString file = data_.PhotosDir + QString::number(number) + QLatin1String(ext);
        if (QFile::exists(file)) {
            if (!CheckinScreenOpen()) setPhotoPixmap(QPixmap(file));
            fcImPhoto->show();
            return;
        }
    }
    fcImPhoto->clear();
    fcImPhoto->hide();
}

void TMemberPage::showValidity(int number) {
    // The standing is memberships'; the page keeps only its colours.
    const MembersHooks& hooks = data_.hooks().get<MembersHooks>();
    ShowValidityLabel(lbValid, requireHook(hooks.memberValidity, "memberValidity")(data_, number));
}

void ShowValidityLabel(QLabel* label, const MemberValidity& v) {
    QColor colour(255, 0, 0);
    if (v.level == ValidityLevel::Valid) colour = QColor(0, 128, 0);
    else if (v.level == ValidityLevel::Expiring) colour = QColor(255, 128, 0);
    label->setText(v.caption ? GetCaption(v.caption) : QString());
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

void TMemberPage::ShowMemberDue() {
    if (!shown_) return;
    const Money due = GetClientAmountDue(data_, shown_->value(QStringLiteral("Number")).toInt());
    edDue->setText(FormatMoney(due));
    const DueDisplay d = dueDisplayFor(due, ws().BlinkDue);
    dueShown_ = d.due;
    setTextColour(edDue, QColor(d.red, d.green, d.blue));
    if (d.blink) {
        timerBlink->start();
    } else {
        timerBlink->stop();
        stopDueBlink();
    }
}

// The blink of an amount due: the amount fields' background goes red and back, the desk's too
// while it shows an amount.
void TMemberPage::blinkDue() {
    timerBlinkTimer(timerBlink->isActive(), DBEdBirth, {{edDue, false}, {deskDue_.data(), true}});
}

void TMemberPage::setDeskDueField(QLineEdit* field) { deskDue_ = field; }

void TMemberPage::stopDueBlink() {
    clearDueBlink(edDue);
    clearDueBlink(deskDue_.data());
}

void TMemberPage::UpdateCardButtons() {
    if (!shown_) return;
    const QVariantMap& m = *shown_;
    const bool hasCard = m.value(QStringLiteral("HasCard")).toBool();
    const bool cardCode = !m.value(QStringLiteral("FSNo")).isNull();
    const bool secondCode = !m.value(QStringLiteral("Par2")).isNull();
    const bool fingerprints = m.value(QStringLiteral("Par1")).toInt() == 1 ||
                              (ws().UseFingerPrints && HasFingerTemplates(data_, m.value(QStringLiteral("Number")).toInt()));
    const bool kelvoRow = ws().KELVO && HasKelvoFingers(data_, m.value(QStringLiteral("Number")).toInt());
    sbCdDelete->setVisible(hasCard);
    sbCdCreate->setVisible(!hasCard);
    sbLink->setVisible(!cardCode);
    sbUnLink->setVisible(cardCode);
    sbLink1->setVisible(ws().Use2Swipe && !secondCode);
    sbUnLink1->setVisible(ws().Use2Swipe && secondCode);
    SBFingers->setVisible((ws().UseFingerPrints && !fingerprints) || (ws().KELVO && !kelvoRow));
    const bool registered = (ws().UseFingerPrints && fingerprints) || (ws().KELVO && kelvoRow);
    sbReFinger->setVisible(registered);
    sbDelfinger->setVisible(registered);
}

void TMemberPage::ShowMemberAddFields() {
    QVariantMap fields;
    if (draft_ && draft_->hasDetail(QStringLiteral("tAddFields"))) {
        fields = draft_->details.at(QStringLiteral("tAddFields"));
    } else if (shown_) {
        fields = store_.storedDetail(shown_->value(QStringLiteral("Number")).toInt(), QStringLiteral("tAddFields"));
    }
    ShowAddFieldBoxes(cbAF, addFieldNames_, fields);
    QVariant skin;
    if (draft_ && draft_->hasDetail(QStringLiteral("tTanning"))) skin = draft_->details.at(QStringLiteral("tTanning")).value(QStringLiteral("SkinType"));
    else if (shown_) skin = store_.storedDetail(shown_->value(QStringLiteral("Number")).toInt(), QStringLiteral("tTanning")).value(QStringLiteral("SkinType"));
    cbSkinType->setCurrentIndex(skin.isNull() ? -1 : skin.toInt() - 1);
}

void TMemberPage::setEditing(bool on) {
    if (on != editing_) ++editSerial_;
    editing_ = on;
    for (const Binding& b : bindings_)
        if (auto* e = qobject_cast<QLineEdit*>(b.widget)) e->setReadOnly(!on || e->property("Tag").toInt() == 10);
    DBMemo3->setReadOnly(!on);
    for (QWidget* w : std::initializer_list<QWidget*>{rgGender, dblcbStatus, dblcProfession, cbZip, cbCity, DBCBBlock, cbSkinType})
        w->setEnabled(on);
    for (QComboBox* box : cbAF) box->setEnabled(on);
    showClubControls();
    for (QToolButton* b : {sbEdStatus, sbEdProf, sbZipPlus, sbCityPlus}) b->setEnabled(on);
    for (QComboBox* box : dblcTan) box->setEnabled(on);
    sbAddAcquir->setEnabled(on);
    DBMK->setEnabled(on);
    for (QLineEdit* e : {DBMKStart, DBMKEnd}) e->setReadOnly(!on);
    if (on) btRegPvl->hide();
    for (QCheckBox* box : {chbkrb1, chbkrb2, chbkrb3, dbcbKRBcard}) box->setEnabled(on);
    chbvalid->setEnabled(false);  // the federation's own answer
    if (on) btKRB->hide();
    sbNew->setEnabled(!on);
    sbEdit->setEnabled(!on && shown_.has_value());
    sbDelete->setEnabled(!on && shown_.has_value());
    sbSave->setEnabled(on);
    sbCancel->setEnabled(on);
    // A picture waiting for the save goes with a given-up edit.
    if (!on) pendingPhoto_ = QImage();
    if (editStateHandler_) editStateHandler_(on);
    updateTabStops();
    emit editingChanged(on);
}

void TMemberPage::updateTabStops() {
    auto stop = [](QWidget* w, bool readOnly) {
        if (w->focusPolicy() == Qt::NoFocus) return;
        w->setFocusPolicy(readOnly ? Qt::ClickFocus : Qt::StrongFocus);
    };
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        // The edit line of a combo box follows its box.
        if (qobject_cast<QComboBox*>(e->parentWidget())) continue;
        stop(e, e->isReadOnly());
    }
    for (QPlainTextEdit* e : findChildren<QPlainTextEdit*>()) stop(e, e->isReadOnly());
}

void TMemberPage::applyColumnSizes() {
    // An edit takes no more than its column holds.
    const Catalogue& catalogue = data_.catalogue();
    for (const Binding& b : bindings_) {
        auto* e = qobject_cast<QLineEdit*>(b.widget);
        if (!e) continue;
        QString table = QStringLiteral("Members");
        if (!b.component.isEmpty()) {
            const TableHandle* h = data_.handle(b.component);
            if (!h) continue;
            table = h->table;
        }
        const TableDef* t = catalogue.table(table);
        const ColumnDef* c = t ? t->column(b.column) : nullptr;
        if (!c || c->kind != ColumnKind::Text || c->size <= 0) continue;
        // The portal password is kept as its hash, which takes more room than the password.
        const int size = e == DBPassword ? kMemberPasswordLength : c->size;
        e->setMaxLength(size);
    }
    if (const TableDef* m = catalogue.table(QStringLiteral("Members"))) {
        if (const ColumnDef* zip = m->column(QStringLiteral("ZipCode"))) cbZip->lineEdit()->setMaxLength(zip->size);
        if (const ColumnDef* city = m->column(QStringLiteral("City"))) cbCity->lineEdit()->setMaxLength(city->size);
    }
}

void TMemberPage::draftToControls() {
    showRow(draft_->member);
    ShowMemberAddFields();
}

QLineEdit* TMemberPage::impossibleDateEdit() const {
    for (QLineEdit* e : {DBEdBirth, dbeCreaDate, DBMKStart, DBMKEnd, DBEdit34, DBEdit36, DBEdit37, DBEdit38}) {
        const QString text = e->text();
        const bool typed = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
        if (typed && !QDate::fromString(text, dateFormat(data_.DateSeparator)).isValid()) return e;
    }
    return nullptr;
}

void TMemberPage::controlsToDraft() {
    MemberDraft& d = *draft_;
    for (const Binding& b : bindings_) {
        auto* e = qobject_cast<QLineEdit*>(b.widget);
        if (!e) continue;
        QVariant v;
        const QString text = e->text();
        if (isDateColumn(b.column)) {
            const QDate date = QDate::fromString(text, dateFormat(data_.DateSeparator));
            v = date.isValid() ? QVariant(date) : QVariant();
        } else if (isFederationNumberColumn(b.column)) {
            v = text.trimmed().isEmpty() ? QVariant() : QVariant(text.trimmed().toInt());
        } else if (b.column == QLatin1String("IDMethod") || b.column.startsWith(QLatin1String("Min")) ||
                   b.column == QLatin1String("MaxVisits")) {
            // The number edits keep what was typed; the write path reads it as a number.
            v = text.trimmed().isEmpty() ? QVariant() : QVariant(text.trimmed());
        } else if (b.column == QLatin1String("BarCode")) {
            // No bar code typed is none stored.
            v = text.trimmed().isEmpty() ? QVariant() : QVariant(text);
        } else {
            v = text;
        }
        if (b.component.isEmpty()) d.set(b.column, v);
        else if (d.hasDetail(b.component)) d.detail(b.component).insert(b.column, v);
    }
    d.set(QStringLiteral("Sex"), rbMale->isChecked() ? QVariant(0) : rbFemale->isChecked() ? QVariant(1) : QVariant());
    // A look-up box with nothing chosen shows a value its list does not hold: that value stays.
    if (dblcbStatus->currentIndex() >= 0) {
        d.set(QStringLiteral("Status"), dblcbStatus->currentData());
        d.statusText = dblcbStatus->currentText();
    } else {
        d.statusText = d.text(QStringLiteral("Status"));
    }
    if (dblcProfession->currentIndex() >= 0) d.set(QStringLiteral("Profession"), dblcProfession->currentData());
    if (dbCbCoach->currentIndex() >= 0) d.set(QStringLiteral("Coach"), dbCbCoach->currentData());
    if (DBCBClubs->currentIndex() >= 0) d.set(QStringLiteral("ClubID"), DBCBClubs->currentData());
    d.set(QStringLiteral("ZipCode"), cbZip->currentText());
    d.set(QStringLiteral("City"), cbCity->currentText());
    d.set(QStringLiteral("BlockMess"), DBCBBlock->isChecked());
    d.set(QStringLiteral("Memo"), DBMemo3->toPlainText());
    if (d.hasDetail(QStringLiteral("tAddFields"))) ReadAddFieldBoxes(cbAF, addFieldNames_, d.detail(QStringLiteral("tAddFields")));
    if (d.hasDetail(QStringLiteral("tTanning")))
        for (int k = 0; k < 8; ++k)
            if (dblcTan[k]->currentIndex() >= 0) d.detail(QStringLiteral("tTanning")).insert(QStringLiteral("ID%1").arg(k + 1), dblcTan[k]->currentData());
    if (d.hasDetail(QStringLiteral("tParvolo"))) {
        QVariantMap& portal = d.detail(QStringLiteral("tParvolo"));
        portal.insert(QStringLiteral("MK"), DBMK->isChecked());
        for (auto [edit, column] : {std::pair{DBMKStart, "MKStart"}, std::pair{DBMKEnd, "MKEnd"}}) {
            const QDate date = QDate::fromString(edit->text(), dateFormat(data_.DateSeparator));
            portal.insert(QLatin1String(column), date.isValid() ? QVariant(date) : QVariant());
        }
    }
    if (d.hasDetail(kFederationRecord)) {
        QVariantMap& record = d.detail(kFederationRecord);
        for (auto [box, column] : {std::pair{chbkrb1, "Insurance"}, std::pair{chbkrb2, "CommercUse"}, std::pair{chbkrb3, "news"},
                                   std::pair{dbcbKRBcard, "KRBCard"}})
            record.insert(QLatin1String(column), box->isChecked());
    }
    if (d.hasDetail(QStringLiteral("tTanning")) && !ws().ModesVis9)
        d.detail(QStringLiteral("tTanning")).insert(QStringLiteral("SkinType"), cbSkinType->currentIndex() + 1);
}

void TMemberPage::sbNewClick() {
    if (editing_) return;
    if (!guarded([&] { draft_ = store_.newMember(); }, kMsgReadFailed, lcMembers())) return;
    shown_.reset();
    showFollowUps();  // nothing acts on the member shown before
    showDocuments();
    draftToControls();
    ClearAddFieldBoxes(cbAF);
    cbSkinType->setCurrentIndex(-1);
    lbValid->setText(GetCaption(125));
    QPalette p = lbValid->palette();
    p.setColor(QPalette::WindowText, QColor(255, 0, 0));
    lbValid->setPalette(p);
    edAquired->clear();
    timerBlink->stop();
    stopDueBlink();
    edDue->clear();
    fcImPhoto->hide();
    bbBlock->hide();
    // The card buttons belong to a stored member; the new one has none yet.
    hideCardButtons();
    edNr->clear();
    setGender(-1);
    cbZip->setEditText(QString());
    cbCity->setEditText(QString());
    setEditing(true);
    // The cursor waits in the first field, also when the window is activated later.
    PageControl2->setCurrentWidget(tsPersInfo);
    DBEdName->setFocus();
}

void TMemberPage::sbEditClick() {
    if (editing_ || !shown_) return;
    std::optional<MemberDraft> d;
    const int number = shown_->value(QStringLiteral("Number")).toInt();
    if (!guarded([&] { d = store_.editMember(number); }, kMsgReadFailed, lcMembers())) return;
    if (!d) return;
    draft_ = std::move(d);
    draftToControls();
    bbBlock->hide();
    setEditing(true);
    DBEdName->setFocus();
}

void TMemberPage::focusField(MemberField field, int index) {
    QWidget* w = nullptr;
    switch (field) {
    case MemberField::Name: w = DBEdName; break;
    case MemberField::LastName: w = DBName; break;
    case MemberField::Email: w = DBMail; break;
    case MemberField::IncassoNo: w = DBDomINC; break;
    case MemberField::AccountNo: w = DBAccount; break;
    case MemberField::Gender: w = rbMale; break;
    case MemberField::TanningMinutes: w = index >= 1 && index <= 8 ? dbeTan[index - 1] : nullptr; break;
    case MemberField::TanningWeek: w = DBEdTanWeek; break;
    case MemberField::IDMethod: w = DBEdNum; break;
    case MemberField::Password: w = DBPassword; break;
    case MemberField::None: break;
    }
    if (w) w->setFocus();
}

namespace {
// The caption of the label beside a field of the page, for a message that names the field; the
// column name for a field without one.
QString fieldCaption(const MemberFieldConflict& c) {
    static const std::pair<const char*, int> kCaptions[] = {
        {"Name", 1}, {"Interjection", 2}, {"Lastname", 3}, {"Sex", 9}, {"BirthDate", 119}, {"Address", 48},
        {"ZipCode", 49}, {"City", 50}, {"IDMethod", 83}, {"BarCode", 2402}, {"Status", 2400}, {"CreationDate", 20},
        {"BlockMess", 2409}, {"EMail", 2207}, {"Phone", 51}, {"Phone1", 2403}, {"Fax", 52}, {"Profession", 2404},
        {"prof", 2404}, {"Memo", 22}, {"Bank", 54}, {"AccountNo", 55}, {"IncassoNo", 56}, {"BankAcOwner", 2405},
        {"UserName", 122}, {"Password", 123}, {"SkinType", 2406}, {"MaxVisits", 2407},
    };
    if (c.component.isEmpty() || c.component == QLatin1String("tTanning"))
        for (const auto& [column, caption] : kCaptions)
            if (c.column.compare(QLatin1String(column), Qt::CaseInsensitive) == 0) return GetCaption(caption);
    return c.column;
}
}  // namespace

// A stored value as the page shows it; a password never.
QString TMemberPage::shownValue(const MemberFieldConflict& c) const {
    const QVariant& v = c.stored;
    if (c.column == QLatin1String("Password")) return v.toString().isEmpty() ? QString() : QStringLiteral("*****");
    if (v.isNull()) return QString();
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(dateFormat(data_.DateSeparator));
    if (v.typeId() == QMetaType::Bool) return GetCaption(v.toBool() ? 729 : 730);
    if (c.component.isEmpty() && c.column == QLatin1String("Sex")) return GetCaption(v.toInt() % 2 == 0 ? 10 : 11);
    if (c.component.isEmpty() && c.column == QLatin1String("Status") && dblcbStatus->findData(v.toInt()) >= 0)
        return dblcbStatus->itemText(dblcbStatus->findData(v.toInt()));
    if (c.component.isEmpty() && c.column == QLatin1String("Profession") && dblcProfession->findData(v.toInt()) >= 0)
        return dblcProfession->itemText(dblcProfession->findData(v.toInt()));
    return v.toString();
}

void TMemberPage::showRefusal(const MemberSaveResult& r) {
    if (!r.conflicts.empty()) {
        // Every field another workstation changed as well, with what it saved; the first in view.
        QStringList fields;
        for (const MemberFieldConflict& c : r.conflicts)
            fields << QStringLiteral("%1 \"%2\"").arg(fieldCaption(c), shownValue(c));
        for (const Binding& b : bindings_) {
            if (b.column != r.conflicts.front().column || b.component != r.conflicts.front().component) continue;
            for (QWidget* w = b.widget; w; w = w->parentWidget())
                if (PageControl2->indexOf(w) >= 0) PageControl2->setCurrentWidget(w);
            b.widget->setFocus();
            break;
        }
        MessageBoxPlan plan = planErrorMessage(r.message);
        if (plan.text.contains(QLatin1String("%1"))) plan.text = plan.text.arg(fields.join(QStringLiteral("; ")));
        ShowMessagePlan(plan);
        return;
    }
    switch (r.tab) {
    case MemberTab::PersInfo: PageControl2->setCurrentWidget(tsPersInfo); break;
    case MemberTab::Financial: PageControl2->setCurrentWidget(tbFinanc); break;
    case MemberTab::Tanning: PageControl2->setCurrentWidget(tsTanning); break;
    case MemberTab::Internet: PageControl2->setCurrentWidget(tbChipcard); break;
    default: break;
    }
    focusField(r.focus, r.focusIndex);
    if (r.caption != 0) {
        ShowMessagePlan({true, MessageBoxKind::Information, GetCaption(r.caption)});
    } else if (r.duplicate) {
        AskYesNo(GetMessageText(r.message).arg(r.messageArg), true);
    } else {
        ShowErrorMessage(r.message);
    }
}

bool TMemberPage::sbSaveClick() {
    if (!editing_ || !draft_) return false;
    // A date that does not exist (31-02-1990) is refused rather than saved as no date.
    if (QLineEdit* e = impossibleDateEdit()) {
        if (e == DBMKStart || e == DBMKEnd) PageControl2->setCurrentWidget(tbChipcard);
        if (e == DBEdit34 || e == DBEdit36 || e == DBEdit37 || e == DBEdit38) {
            PageControl2->setCurrentWidget(tsKRB);
            pcKRB->setCurrentWidget(tsKRBgeneral);
        }
        e->setFocus();
        ShowErrorMessage(kMsgImpossibleDate);
        return false;
    }
    controlsToDraft();
    MemberEditOptions options;
    options.fromMainWindow = window()->isActiveWindow();
    // The tanning minutes are checked whenever the club shows the tab, whichever tab is open.
    options.tanningTabVisible = PageControl2->isTabVisible(PageControl2->indexOf(tsTanning));
    MemberSaveResult r;
    // A failed save (the connection to the server lost, say) leaves the page in its edit state
    // with everything typed, so that the user can save again.
    if (!guarded([&] { r = store_.save(*draft_, options); }, kMsgSaveFailed, lcMembers())) return false;
    if (!r.saved) {
        // After another workstation's save the fields this edit left alone show what it stored;
        // the typed ones keep what was typed.
        if (!r.conflicts.empty()) draftToControls();
        // A taken identification number may have been set back.
        DBEdNum->setText(draft_->text(QStringLiteral("IDMethod")));
        showRefusal(r);
        return false;
    }
    const int number = draft_->number();
    if (r.notice != 0) ShowInfoMessage(r.notice);
    // A first portal password the save drew is shown this once: only its hash is kept.
    if (!r.drawnPassword.isEmpty()) {
        MessageBoxPlan plan = planInfoMessage(kMsgFirstPortalPassword);
        plan.text = plan.text.arg(r.drawnPassword);
        ShowMessagePlan(plan);
    }
    // A picture put on the page is the member's photo now.
    if (!pendingPhoto_.isNull()) {
        QString reason;
        if (!StoreMemberPhoto(data_, store_, number, pendingPhoto_, &reason)) {
            qCWarning(lcMembers).noquote() << "the member's photo was not written:" << reason;
            // The save marked the row as having a photo; it has one only when an earlier file
            // is still there.
            guarded([&] { store_.setPhotoStored(number, !MemberPhotoFile(data_, number).isEmpty()); }, kMsgSaveFailed,
                    lcMembers());
            ShowErrorMessage(kMessagePhotoNotWritten);
        }
        pendingPhoto_ = QImage();
    }
    draft_.reset();
    editing_ = false;
    ++editSerial_;
    if (context_.current() != number) {
        context_.setCurrent(number);  // shows the member
    } else {
        ShowMember();
    }
    emit memberSaved(number);
    return true;
}

void TMemberPage::sbCancelClick() {
    if (cancelBusy_) return;
    cancelBusy_ = true;
    // Nothing was written or drawn: a new member's numbers are drawn by his save.
    draft_.reset();
    editing_ = false;
    ++editSerial_;
    ShowMember();
    cancelBusy_ = false;
}

void TMemberPage::sbDeleteClick(bool askConfirmation) {
    if (editing_ || !shown_) return;
    if (askConfirmation && ConfirmDeleteMessage(166) != mrYes) return;
    const int number = shown_->value(QStringLiteral("Number")).toInt();
    MemberDeleteResult result;
    if (!guarded([&] { result = store_.deleteMember(number); }, kMsgSaveFailed, lcMembers())) return;
    if (result.open.any()) {
        MessageBoxPlan plan = planErrorMessage(kMsgMemberStillOpen);
        plan.text = MemberStillOpenMessage(result.open);
        ShowMessagePlan(plan);
        return;
    }
    if (!result.deleted) return;
    edNumQsearch->clear();  // the deleted member's number finds nobody any more
    emit memberDeleted(number);
    std::optional<int> next = memberNavigationTarget(data_, number, RecordMove::Next);
    if (!next) next = memberNavigationTarget(data_, number, RecordMove::Prior);
    if (next.value_or(0) != context_.current()) context_.setCurrent(next.value_or(0));
    else ShowMember();
}

bool TMemberPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // The Delete key takes the box's value out of its list; a value the list does not hold
        // is edited as usual.
        for (QComboBox* box : {cbZip, cbCity})
            if (watched == box->lineEdit() && comboListKey(box, false)) return true;
    }
    // Leaving a field for another one of the window (Tab, Backtab, the mouse, a shortcut). Its
    // drop-down or a menu taking the focus for a moment, another window or a message box coming
    // up is no leaving: the look-up would overwrite what the user is about to go on typing.
    if (event->type() == QEvent::FocusOut && leavesForAnotherField(static_cast<QFocusEvent*>(event)->reason())) {
        if (watched == edNr) edNrExit();
        else if (watched == cbZip) cbZipExit();
        else if (watched == DBDomINC) DBDomINCExit();
    }
    if (watched == DBMemo3->viewport() && event->type() == QEvent::MouseButtonDblClick && !editing_) {
        DBMemo3DblClick();
        return true;
    }
    if (watched == edDue && event->type() == QEvent::MouseButtonDblClick) {
        edDueDblClick();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == lblMail) lblMailClick();
        else if (watched == lbValid) lbValidClick();
        else if (watched == lbParvolo) lbParvoloClick();
    }
    return QWidget::eventFilter(watched, event);
}

void TMemberPage::edDueDblClick() {
    if (!shown_ || editing_ || !dueShown_ || !basketPayment_) return;
    basketPayment_();
    if (shown_) guarded([&] { ShowMemberDue(); }, kMsgReadFailed, lcMembers());
}

void TMemberPage::lblMailClick() {
    const QString address = DBMail->text().trimmed();
    if (!address.isEmpty()) OpenWebAddress(MemberMailtoUrl(address));
}

void TMemberPage::lbValidClick() {
    if (!shown_ || lbValid->text() != GetCaption(1177)) return;
    if (ConfirmMessage(127) != mrYes) return;
    const int number = shown_->value(QStringLiteral("Number")).toInt();
    guarded([&] { requireHook(data_.hooks().get<MembersHooks>().endStopPeriodAtCheckin, "endStopPeriodAtCheckin")(data_, number); },
            kMsgSaveFailed, lcMembers());
    showValidity(number);
}

namespace {
// The link buttons work only with a reader that reads codes at this desk.
bool cardCodeReaderConfigured() {
    const WorkstationSettings& w = ws();
    for (int port : {w.SwipePort, w.TechnogymPort, w.TechnogymPort2, w.TransponderPort, w.Mifareport, w.TransponderSerPort})
        if (port > 0) return true;
    return false;
}
}  // namespace

void TMemberPage::sbLinkClick(bool second) {
    if (editing_ || !shown_ || !cardCodeReaderConfigured()) return;
    const int number = shown_->value(QStringLiteral("Number")).toInt();
    if (!cardLinkScreen_) {
        ShowInfoMessage(501);
        return;
    }
    cardLinkScreen_(number, second);
    ShowMember();
}

void TMemberPage::removeCardCode(const QString& column, int question) {
    if (editing_ || !shown_ || !cardCodeReaderConfigured()) return;
    if (ConfirmMessage(question) != mrYes) return;
    const int number = shown_->value(QStringLiteral("Number")).toInt();
    if (!guarded([&] { store_.setCardState(number, column, QVariant()); }, kMsgSaveFailed, lcMembers())) return;
    ShowMember();
}

void TMemberPage::tanningClearClick(int slot) {
    if (!editing_ || slot < 1 || slot > 8) return;
    dblcTan[slot - 1]->setCurrentIndex(0);
    dbeTan[slot - 1]->clear();
}

void TMemberPage::editLookupList(const QString& button) {
    if (!editing_) return;
    if (!lookupEditor_ && button == QLatin1String("sbEdProf")) {
        TFrmProfessions professions(data_, this);
        professions.exec();
    } else if (!lookupEditor_) {
        ShowInfoMessage(501);  // the list editors are not part of this version
        return;
    } else {
        lookupEditor_(button);
    }
    // The lists may hold other items now; what is chosen stays chosen.
    const QVariant status = dblcbStatus->currentData();
    const QVariant profession = dblcProfession->currentData();
    fillStatusList();
    fillProfessionList();
    if (status.isValid()) dblcbStatus->setCurrentIndex(dblcbStatus->findData(status));
    if (profession.isValid()) dblcProfession->setCurrentIndex(dblcProfession->findData(profession));
}

bool TMemberPage::comboListKey(QComboBox* box, bool add) {
    if (!editing_) return false;
    if (!comboListEditor_) {
        if (add) ShowInfoMessage(501);  // the code lists are not part of this version
        return false;
    }
    const QString text = box->currentText().trimmed();
    std::optional<QStringList> values;
    if (!guarded([&] { values = comboListEditor_(box->objectName(), add, text); }, kMsgSaveFailed, lcMembers())) return false;
    if (!values) return false;
    box->clear();
    box->addItems(*values);
    box->setCurrentIndex(-1);
    box->setEditText(add ? text : QString());
    return true;
}

void TMemberPage::QuickSearchByIDMethod() { QuickSearchCurrentMember(data_, &context_, edNumQsearch->text()); }

void TMemberPage::navigate(RecordMove move) {
    if (navigator_) {
        navigator_(move);
        return;
    }
    std::optional<int> target;
    if (!guarded([&] { target = memberNavigationTarget(data_, context_.current(), move); }, kMsgReadFailed, lcMembers())) return;
    if (target) context_.setCurrent(*target);  // ends an edit in progress, shows him
}

void TMemberPage::ClientsPageShown() {
    if (ws().ActivePage >= 0 && ws().ActivePage < PageControl2->count()) PageControl2->setCurrentIndex(ws().ActivePage);
    if (RefreshMemberOnReturn && !editing_) ShowMember();
    if (!guarded([&] { ShowMemberDue(); }, kMsgReadFailed, lcMembers())) edDue->clear();
}

void TMemberPage::sbCdCreateClick() {
    if (!shown_) return;
    const int number = shown_->value(QStringLiteral("Number")).toInt();
    bool written = false;
    guarded([&] { written = CreateMemberCard(store_, CardReader(), number, ws().ClubID); }, kMsgSaveFailed, lcMembers());
    if (!written) {
        ShowErrorMessage(kMessageCannotWriteCard);
        return;
    }
    if (draft_) draft_->set(QStringLiteral("HasCard"), true);
    shown_->insert(QStringLiteral("HasCard"), true);
    UpdateCardButtons();
}

void TMemberPage::sbCdDeleteClick() {
    if (!shown_ || ConfirmDeleteMessage(kMessageDeleteCard) != mrYes) return;
    const int number = shown_->value(QStringLiteral("Number")).toInt();
    // The card itself is not touched.
    if (!guarded([&] { store_.setHasCard(number, false); }, kMsgSaveFailed, lcMembers())) return;
    if (draft_) draft_->set(QStringLiteral("HasCard"), false);
    shown_->insert(QStringLiteral("HasCard"), false);
    UpdateCardButtons();
}

void TMemberPage::sbCdReadClick() {
    ChipCardReader* reader = CardReader();
    // Without a reader there is nothing to read: say where one is set up.
    if (!reader) {
        ShowInfoMessage(kMsgNoChipCardReader);
        return;
    }
    if (reader->isPcsc()) reader->shutdown();
    const MemberCardRead r = ReadMemberCard(reader, ws().ClubID, StandardCardHolderLayouts());
    if (r.number < 0) return;
    if (r.number == 0) {
        if (!r.holderName.isEmpty() && !CheckinScreenOpen()) {
            ShowMessagePlan({true, MessageBoxKind::Information, GetMessageText(kMessageCardHolder).arg(r.holderName), false,
                             kMessageCardHolder});
        } else {
            ShowErrorMessage(kMessageInvalidCard);
        }
        return;
    }
    std::optional<int> member;
    if (!guarded([&] { member = FindMemberByNumber(data_, r.number, r.clubId); }, kMsgReadFailed, lcMembers())) return;
    if (member) context_.setCurrent(*member);
}

void TMemberPage::sbOpenClick(QWidget* clicked) {
    if (!shown_ && !draft_) return;
    QWidget* at = clicked ? clicked : sbOpen;
    PopupMenu1->popup(at->mapToGlobal(QPoint(0, at->height())));
}

void TMemberPage::miFile1Click() {
    if (!shown_) return;
    const QString file = QFileDialog::getOpenFileName(this, GetCaption(23), QString(),
                                                      GetCaption(2428) + QStringLiteral(" (*.jpg *.jpeg *.bmp *.png);;* (*)"));
    if (file.isEmpty()) return;
    const int number = shown_->value(QStringLiteral("Number")).toInt();
    QString reason;
    bool stored = false;
    if (!guarded([&] { stored = StoreMemberPhotoFile(data_, store_, number, file, &reason); }, kMsgSaveFailed, lcMembers())) return;
    if (!stored) {
        qCWarning(lcMembers).noquote() << "the photo was not stored:" << reason;
        ShowErrorMessage(kMsgSaveFailed);
        return;
    }
    if (draft_) draft_->set(QStringLiteral("Picture"), 1);
    if (!editing_) ShowMember();
    else showPhoto(number);
}

void TMemberPage::AcquireMemberPhoto() {
    if (!shown_) return;
    const int number = shown_->value(QStringLiteral("Number")).toInt();
    ImageSource* source = PhotoSource();
    if (!source) {
        ShowInfoMessage(kMessageNoPhotoSource);
        return;
    }
    QString reason;
    bool stored = false;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        guarded([&] { stored = vd::AcquireMemberPhoto(data_, store_, source, number, &reason); }, kMsgSaveFailed, lcMembers());
        QApplication::restoreOverrideCursor();
    }
    // A cancelled or failed acquisition changes nothing.
    if (!stored) {
        if (!reason.isEmpty()) qCInfo(lcMembers).noquote() << "no photo was taken:" << reason;
        return;
    }
    if (draft_) draft_->set(QStringLiteral("Picture"), 1);
    if (!editing_) ShowMember();
    else showPhoto(number);
}

void TMemberPage::setPendingPhoto(const QImage& picture) {
    if (!editing_ || !draft_ || picture.isNull()) return;
    pendingPhoto_ = picture;
    draft_->photoPending = true;
    setPhotoPixmap(QPixmap::fromImage(picture));
    fcImPhoto->show();
}

void TMemberPage::sbMulticlubClick() {
    if (!shown_) return;
    ShowMemberClubs(data_, shown_->value(QStringLiteral("Number")).toInt(), this);
}

void TMemberPage::sbBelgcardClick() {
    if (!editing_ || cardReading_ || !draft_) return;
    cardReading_ = true;
    // The read belongs to this edit: of this member (0: a new one), this time.
    const int forEdit = editSerial_;
    const int forMember = draft_->value(QStringLiteral("Number")).toInt();
    auto card = std::make_shared<std::optional<IdentityCardData>>();
    // The worker holds its reader, should another be put or the program end during the read.
    QThread* reading = QThread::create([card, reader = identityCardReader()] { *card = reader->read(); });
    // The thread goes once it has ended, also when the page went first.
    connect(reading, &QThread::finished, reading, &QObject::deleteLater);
    connect(reading, &QThread::finished, this, [this, card, forEdit, forMember] {
        cardReading_ = false;
        // Ended, cancelled or another edit begun meanwhile: the card is not this edit's.
        if (!editing_ || !draft_ || editSerial_ != forEdit || draft_->value(QStringLiteral("Number")).toInt() != forMember) return;
        // A photo waiting from before is not kept; the page shows the stored one again.
        if (!pendingPhoto_.isNull()) {
            pendingPhoto_ = QImage();
            draft_->photoPending = false;
            showPhoto(forMember);
        }
        if (!*card) {
            ShowErrorMessage(kMsgIdentityCardNotRead);
            return;
        }
        fillFromIdentityCard(IdentityCardMemberFill(**card, ws().NotReadBelgPhoto));
    });
    reading->start();
}

void TMemberPage::fillFromIdentityCard(const IdentityCardFill& fill) {
    if (!editing_ || !draft_) return;
    DBEdName->setText(fill.name);
    DBName->setText(fill.lastname);
    DBAdres->setText(fill.address);
    {
        // The card's post code and city stand together: neither looks the other up.
        const QSignalBlocker zip(cbZip), city(cbCity);
        cbZip->setEditText(fill.zipCode);
        cbCity->setEditText(fill.city);
    }
    if (fill.birthDate) DBEdBirth->setText(fill.birthDate->toString(dateFormat(data_.DateSeparator)));
    setGender(fill.sex);
    QImage photo;
    if (!fill.photo.isEmpty() && photo.loadFromData(fill.photo)) setPendingPhoto(photo);
}

// ---- The federation sub-page -----------------------------------------------------------------

void TMemberPage::buildFederationPage() {
    tsKRB = new QWidget(PageControl2);
    tsKRB->setObjectName(QStringLiteral("tsKRB"));
    auto* outer = new QVBoxLayout(tsKRB);
    pcKRB = new QTabWidget(tsKRB);
    pcKRB->setObjectName(QStringLiteral("pcKRB"));
    outer->addWidget(pcKRB);

    QWidget* general = scrollPage(pcKRB, QStringLiteral("tsKRBgeneral"), tsKRBgeneral);
    auto* g = new QGridLayout(general);
    DBEdit35 = addEdit(general, QStringLiteral("DBEdit35"), QStringLiteral("FedNo"), kFederationRecord);
    g->addWidget(captionLabel(general, QStringLiteral("lbFedNo"), 6667), 0, 0);
    g->addWidget(DBEdit35, 0, 1);
    chbvalid = new QCheckBox(GetCaption(14), general);
    chbvalid->setObjectName(QStringLiteral("chbvalid"));
    chbvalid->setEnabled(false);
    g->addWidget(chbvalid, 0, 2);
    DBEdit34 = addEdit(general, QStringLiteral("DBEdit34"), QStringLiteral("StartDate"), kFederationRecord);
    DBEdit36 = addEdit(general, QStringLiteral("DBEdit36"), QStringLiteral("EndDate"), kFederationRecord);
    g->addWidget(captionLabel(general, QStringLiteral("lbKRBStart"), 42), 1, 0);
    g->addWidget(DBEdit34, 1, 1);
    g->addWidget(captionLabel(general, QStringLiteral("lbKRBEnd"), 43), 1, 2);
    g->addWidget(DBEdit36, 1, 3);
    chbkrb1 = new QCheckBox(GetCaption(6668), general);
    chbkrb1->setObjectName(QStringLiteral("chbkrb1"));
    g->addWidget(chbkrb1, 2, 0, 1, 4);
    DBEdit37 = addEdit(general, QStringLiteral("DBEdit37"), QStringLiteral("InsurStart"), kFederationRecord);
    DBEdit38 = addEdit(general, QStringLiteral("DBEdit38"), QStringLiteral("InsurEnd"), kFederationRecord);
    g->addWidget(captionLabel(general, QStringLiteral("lbInsurStart"), 6669), 3, 0);
    g->addWidget(DBEdit37, 3, 1);
    g->addWidget(captionLabel(general, QStringLiteral("lbInsurEnd"), 6670), 3, 2);
    g->addWidget(DBEdit38, 3, 3);
    // The consent boxes carry the texts the window gives their labels.
    auto consent = [&](QCheckBox*& box, const char* name, const char* label, int message, int row) {
        box = new QCheckBox(general);
        box->setObjectName(QString::fromLatin1(name));
        auto* text = new QLabel(GetMessageText(message), general);
        text->setObjectName(QString::fromLatin1(label));
        text->setBuddy(box);
        g->addWidget(box, row, 0, Qt::AlignRight);
        g->addWidget(text, row, 1, 1, 3);
    };
    consent(chbkrb2, "chbkrb2", "lbKRB1", 159, 4);
    consent(chbkrb3, "chbkrb3", "lbKRB2", 160, 5);
    consent(dbcbKRBcard, "dbcbKRBcard", "lbKRB3", 161, 6);
    for (QLineEdit* e : {DBEdit34, DBEdit36, DBEdit37, DBEdit38}) {
        e->setInputMask(dateMask(data_.DateSeparator));
        e->setPlaceholderText(dateFormat(data_.DateSeparator));
    }
    btKRB = new QPushButton(GetCaption(6674), general);
    btKRB->setObjectName(QStringLiteral("btKRB"));
    btKRB->hide();
    sbKRBprint = toolButton(general, QStringLiteral("sbKRBprint"), 30);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btKRB);
    buttons->addStretch(1);
    buttons->addWidget(sbKRBprint);
    g->addLayout(buttons, 7, 0, 1, 4);
    g->setRowStretch(8, 1);
    pcKRB->addTab(tsKRBgeneral, GetCaption(6666));

    QWidget* competition = scrollPage(pcKRB, QStringLiteral("tsCompetition"), tsCompetition);
    auto* c = new QFormLayout(competition);
    DBEdRanking = addEdit(competition, QStringLiteral("DBEdRanking"), QStringLiteral("Ranking"), kFederationRecord);
    c->addRow(captionLabel(competition, QStringLiteral("lbRanking"), 6671), DBEdRanking);
    DBEdCompet = addEdit(competition, QStringLiteral("DBEdCompet"), QStringLiteral("Compet"), kFederationRecord);
    c->addRow(captionLabel(competition, QStringLiteral("lbCompet"), 1401), DBEdCompet);
    DBEdTRanking = addEdit(competition, QStringLiteral("DBEdTRanking"), QStringLiteral("TRanking"), kFederationRecord);
    c->addRow(captionLabel(competition, QStringLiteral("lbTRanking"), 6672), DBEdTRanking);
    DBEdTCompet = addEdit(competition, QStringLiteral("DBEdTCompet"), QStringLiteral("TCompet"), kFederationRecord);
    c->addRow(captionLabel(competition, QStringLiteral("lbTCompet"), 6673), DBEdTCompet);
    pcKRB->addTab(tsCompetition, GetCaption(1401));
    for (QLineEdit* e : {DBEdit35, DBEdRanking, DBEdCompet, DBEdTRanking, DBEdTCompet})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), e));

    tsClub = new QWidget(pcKRB);
    tsClub->setObjectName(QStringLiteral("tsClub"));
    auto* club = new QFormLayout(tsClub);
    DBEdClubname = new QLineEdit(tsClub);
    DBEdClubname->setObjectName(QStringLiteral("DBEdClubname"));
    DBEdClubname->setReadOnly(true);
    markTag(DBEdClubname, 10);
    club->addRow(captionLabel(tsClub, QStringLiteral("lbClubname"), 224), DBEdClubname);
    pcKRB->addTab(tsClub, GetCaption(224));

    tsStatus = new QWidget(pcKRB);
    tsStatus->setObjectName(QStringLiteral("tsStatus"));
    auto* status = new QVBoxLayout(tsStatus);
    lbKRBStatus = new QLabel(tsStatus);
    lbKRBStatus->setObjectName(QStringLiteral("lbKRBStatus"));
    lbKRBStatus->setWordWrap(true);
    status->addWidget(lbKRBStatus);
    status->addStretch(1);
    pcKRB->addTab(tsStatus, GetCaption(86));

    PageControl2->addTab(tsKRB, GetCaption(1023));

    // Keyboard order: number, dates, insurance, consents, then the buttons.
    setTabOrder(DBEdit35, DBEdit34);
    setTabOrder(DBEdit34, DBEdit36);
    setTabOrder(DBEdit36, chbkrb1);
    setTabOrder(chbkrb1, DBEdit37);
    setTabOrder(DBEdit37, DBEdit38);
    setTabOrder(DBEdit38, chbkrb2);
    setTabOrder(chbkrb2, chbkrb3);
    setTabOrder(chbkrb3, dbcbKRBcard);
    setTabOrder(dbcbKRBcard, btKRB);
    setTabOrder(btKRB, sbKRBprint);
    setTabOrder(DBEdRanking, DBEdCompet);
    setTabOrder(DBEdCompet, DBEdTRanking);
    setTabOrder(DBEdTRanking, DBEdTCompet);

    for (QCheckBox* box : {chbkrb1, chbkrb2, chbkrb3, dbcbKRBcard})
        connect(box, &QCheckBox::clicked, this, [this] { chbkrb1Click(); });
    connect(pcKRB, &QTabWidget::currentChanged, this, &TMemberPage::PCKRBChange);
    connect(btKRB, &QPushButton::clicked, this, &TMemberPage::btKRBClick);
    connect(sbKRBprint, &QToolButton::clicked, this, &TMemberPage::sbKRBprintClick);
}

void TMemberPage::showFederationChoices(const QVariantMap& record) {
    const std::pair<QCheckBox*, const char*> boxes[] = {
        {chbvalid, "Valid"}, {chbkrb1, "Insurance"}, {chbkrb2, "CommercUse"}, {chbkrb3, "news"}, {dbcbKRBcard, "KRBCard"}};
    for (const auto& [box, column] : boxes) box->setChecked(record.value(QLatin1String(column)).toBool());
}

QVariantMap TMemberPage::shownFederationRecord() const {
    if (draft_ && draft_->hasDetail(kFederationRecord)) return draft_->details.at(kFederationRecord);
    if (!shown_) return {};
    return store_.storedDetail(shown_->value(QStringLiteral("Number")).toInt(), kFederationRecord);
}

void TMemberPage::ShowFederationState() {
    // The club tab and the card box belong to the federation's central station.
    const bool central = data_.FederationModule && ws().CentralLevel;
    pcKRB->setTabVisible(pcKRB->indexOf(tsClub), central);
    dbcbKRBcard->setVisible(central);
    if (QWidget* label = tsKRBgeneral->findChild<QWidget*>(QStringLiteral("lbKRB3"))) label->setVisible(central);
    if (!shown_ || editing_) {
        btKRB->hide();
        return;
    }
    const int number = shown_->value(QStringLiteral("Number")).toInt();
    const QVariantMap record = store_.storedDetail(number, kFederationRecord);
    const std::optional<ParvoloMember> portal = ReadParvoloMember(data_, number);
    FederationButtonFacts facts;
    facts.federationModule = data_.FederationModule;
    facts.hasRecord = !record.isEmpty();
    facts.recordStart = record.value(QStringLiteral("StartDate")).toDate();
    facts.pvlNo = portal ? portal->pvlNo : 0;
    facts.centralLevel = ws().CentralLevel;
    facts.clubId = ReadClubFederationState(data_).clubId;
    facts.dataComplete = IsMemberDataComplete(*shown_);
    btKRB->setVisible(FederationButtonVisible(facts));
}

void TMemberPage::chbkrb1Click() {
    // Only an edit of the member marks the record; the save sets its UplStatus.
    if (editing_ && draft_) draft_->federationDataChanged = true;
}

void TMemberPage::PCKRBChange(int index) {
    if (pcKRB->widget(index) != tsStatus) return;
    ClubFederationState club;
    guarded([&] { club = ReadClubFederationState(data_); }, kMsgReadFailed, lcMembers());
    lbKRBStatus->setText(GetCaption(FederationStatusCaption(ws().CentralLevel, club)));
}

void TMemberPage::btKRBClick() {
    if (!shown_ || editing_) return;
    btKRB->hide();
    const int number = shown_->value(QStringLiteral("Number")).toInt();
    const QDate today = today_ ? today_() : QDate::currentDate();
    FederationRegisterResult r;
    if (!guarded([&] { r = RegisterMemberWithFederation(data_, number, ws().CentralLevel, chbkrb1->isChecked(), today,
                                                        ws().ComputerNumber); },
                 kMsgSaveFailed, lcMembers())) {
        ShowMember();
        return;
    }
    if (r.message != 0) {
        ShowInfoMessage(r.message);
    } else if (!r.error.isEmpty()) {
        // Registered without his federation inscription (a type he may hold once, ...) is told too.
        MessageBoxPlan plan = planErrorMessage(r.registered ? kMsgFederationNotBooked : kMsgFederationNotRegistered);
        plan.text = plan.text.arg(r.error);
        ShowMessagePlan(plan);
    }
    ShowMember();
}

void TMemberPage::sbKRBprintClick() {
    if (!shown_) return;
    const auto& print = data_.hooks().get<MemberWindowHooks>().printFederationForm;
    if (!print) {
        ShowInfoMessage(kMsgFederationNotInThisVersion);
        return;
    }
    print(this, shown_->value(QStringLiteral("Number")).toInt());
}

}  // namespace vd

namespace vd {

void TMemberPage::sbCloneClick() {
    if (editing_ || !shown_) return;
    const int source = shown_->value(QStringLiteral("Number")).toInt();
    std::optional<QVariantMap> row;
    if (!guarded([&] { row = store_.loadMember(source); }, kMsgReadFailed, lcMembers()) || !row) return;
    sbNewClick();
    if (!editing_ || !draft_) return;
    QStringList columns;
    if (const TableDef* members = data_.catalogue().table(QStringLiteral("Members")))
        for (const ColumnDef& c : members->columns) columns << c.name;
    CopyMemberFields(columns, *row, draft_->member);
    // The boxes show the copy: its post code and city among them.
    draftToControls();
    DBEdName->setFocus();
}

void TMemberPage::applyPostCodeAddress(bool fromZipBox) {
    if (!editing_) return;
    if (fromZipBox && !LooksUpOnLeavingZip(ws().PostCodes)) return;
    PostCodeQuery query;
    query.postCodes = ws().PostCodes;
    query.zip = cbZip->currentText();
    query.houseNumber = edNr->text();
    query.separator = ws().AddrSeparator;
    query.houseBefore = ws().HouseBefore;
    PostCodeAddress found;
    if (!guarded([&] { found = LookUpPostCodeAddress(data_, query); }, kMsgReadFailed, lcMembers())) return;
    if (found.zip) cbZip->setEditText(*found.zip);
    if (found.city) cbCity->setEditText(*found.city);
    if (found.address) DBAdres->setText(*found.address);
}

void TMemberPage::bbAutoClick() { applyPostCodeAddress(false); }
void TMemberPage::edNrExit() { applyPostCodeAddress(false); }
void TMemberPage::cbZipExit() { applyPostCodeAddress(true); }

void TMemberPage::DBMemo3DblClick() {
    if (editing_ || !shown_) return;
    const int number = shown_->value(QStringLiteral("Number")).toInt();
    std::optional<QVariantMap> row;
    if (!guarded([&] { row = store_.loadMember(number); }, kMsgReadFailed, lcMembers()) || !row) return;
    const QString loaded = row->value(QStringLiteral("Memo")).toString();
    const QDateTime now = now_ ? now_() : QDateTime::currentDateTime();
    QString memo;
    {
        TfrmPersComments form(StampPersonalComment(loaded, now, CurrentUser().Name, data_.DateSeparator), this);
        form.exec();
        memo = form.memo();
    }
    // However the dialog ended, the stamped line stays.
    MemberSaveResult r;
    if (!guarded([&] { r = store_.saveComments(number, loaded, memo); }, kMsgSaveFailed, lcMembers())) return;
    if (!r.saved && r.message == kMsgMemberChangedElsewhere) {
        // Another desk changed the comments meanwhile. What this desk only added goes after them
        // as they are now, once; otherwise the text stays in the page's box so nothing is lost.
        std::optional<QVariantMap> now;
        if (!guarded([&] { now = store_.loadMember(number); }, kMsgReadFailed, lcMembers())) return;
        const QString stored = now ? now->value(QStringLiteral("Memo")).toString() : QString();
        const std::optional<QString> merged = now ? CommentsWithAddedPart(loaded, memo, stored) : std::nullopt;
        if (merged) {
            if (!guarded([&] { r = store_.saveComments(number, stored, *merged); }, kMsgSaveFailed, lcMembers())) return;
            memo = *merged;
        }
        if (!r.saved) {
            showRefusal(r);
            DBMemo3->setPlainText(memo);
            return;
        }
    }
    if (!r.saved) {
        showRefusal(r);
        return;
    }
    ShowMember();
    DBMemo3->moveCursor(QTextCursor::End);
    DBMemo3->verticalScrollBar()->setValue(DBMemo3->verticalScrollBar()->maximum());
}

void TMemberPage::DBDomINCExit() {
    if (!editing_ || registrationCountry() != 13) return;
    const QString clearing = DBDomINC->text();
    if (clearing.trimmed().isEmpty()) return;
    SwissBank found;
    if (!guarded([&] { found = LookUpSwissBank(data_, clearing); }, kMsgReadFailed, lcMembers())) return;
    DBBank->setText(found.bank);
    if (found.newNumber) DBDomINC->setText(*found.newNumber);
}

void TMemberPage::sbEncodeClick() {
    if (editing_ || !shown_) return;
    const int number = shown_->value(QStringLiteral("Number")).toInt();
    std::unique_ptr<DevicePort> port =
        encoderPort_ ? encoderPort_() : std::make_unique<PrinterPortFile>(ws().printerPortDevice(1));
    CardEncoding result = CardEncoding::NoMember;
    QString error;
    if (!guarded([&] { result = EncodeMemberCard(store_, *port, number, &error); }, kMsgSaveFailed, lcMembers()))
        return;
    switch (result) {
    case CardEncoding::Encoded: break;
    case CardEncoding::PortFailed: {
        MessageBoxPlan plan = planErrorMessage(7300);
        plan.text = GetMessageText(7300).arg(error.isEmpty() ? ws().printerPortDevice(1) : error);
        ShowMessagePlan(plan);
        return;
    }
    case CardEncoding::CodeInUse: {
        MessageBoxPlan plan = planErrorMessage(7301);
        plan.text = GetMessageText(7301).arg(number);
        ShowMessagePlan(plan);
        return;
    }
    case CardEncoding::EncodedCodeLost: {
        MessageBoxPlan plan = planErrorMessage(kMsgCardCodeLostMeanwhile);
        plan.text = GetMessageText(kMsgCardCodeLostMeanwhile).arg(number);
        ShowMessagePlan(plan);
        return;
    }
    case CardEncoding::NoMember: return;
    }
    ShowMember();
}

void TMemberPage::bbPlusPClick() {
    if (!shown_) return;
    const int number = shown_->value(QStringLiteral("Number")).toInt();
    {
        TfrmAddPoints form(data_, number, this);
        form.exec();
    }
}

void TMemberPage::showClubControls() {
    // In the multi-club view the coach is chosen from the club's coaches while editing (the box
    // takes the name edit's place), the club by a manager with right 54; each clear button only
    // while editing. Elsewhere the coach's name is shown.
    const bool multi = clubView_.multi;
    edCoach->setVisible(!(multi && editing_));
    dbCbCoach->setVisible(multi && editing_);
    dbCbCoach->setEnabled(editing_);
    bfdelcoach->setVisible(multi && editing_);
    DBCBClubs->setVisible(multi);
    lbClub->setVisible(multi);
    const bool clubChosen = multi && editing_ && data_.TSMultiClub && HasManagementRight(CurrentUser(), 54);
    DBCBClubs->setEnabled(clubChosen);
    bbProvClear->setVisible(clubChosen);
}

void TMemberPage::SetupClubView() {
    ClubView view;
    if (!guarded([&] { view = ClubViewOf(data_); }, kMsgReadFailed, lcMembers())) return;
    clubView_ = {view.multi, view.coachClub};
    showClubControls();
    guarded([&] { fillCoachAndClubLists(); }, kMsgReadFailed, lcMembers());
    if (captionHandler_) captionHandler_(view.caption);
}

}  // namespace vd
