#include "members/ui/advanced_search_form.h"

#include "core/db/data_module.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "members/members_log.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vd {

namespace {

enum : int { capWindow = 276, capSearch = 176, capClose = 92 };

// The member's columns the grid shows before the imported ones, with their titles.
const int kMemberColumns[] = {scIDMethod, scName, scInterjection, scLastname, scAddress, scZipCode, scCity};
const int kMemberCaptions[] = {83, 1, 2, 3, 48, 49, 50};
constexpr int kMemberColumnCount = int(std::size(kMemberColumns));

QString shown(const QVariant& v) {
    if (v.isNull()) return QString();
    if (v.typeId() == QMetaType::QDate) {
        const QChar sep = TData::instance() ? TData::instance()->DateSeparator : QLatin1Char('-');
        return v.toDate().toString(QStringLiteral("dd%1MM%1yyyy").arg(sep));
    }
    return v.toString();
}

}  // namespace

AdvancedSearchModel::AdvancedSearchModel(QObject* parent) : QAbstractTableModel(parent) {}

void AdvancedSearchModel::setResult(AdvancedSearchResult result) {
    beginResetModel();
    result_ = std::move(result);
    endResetModel();
}

int AdvancedSearchModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : result_.members.size(); }
int AdvancedSearchModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kMemberColumnCount + int(result_.columns.size());
}

QVariant AdvancedSearchModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return QVariant();
    const int c = index.column();
    if (c < kMemberColumnCount) return shown(result_.members.value(index.row(), kMemberColumns[c]));
    return shown(result_.imported.at(size_t(index.row())).at(size_t(c - kMemberColumnCount)));
}

QVariant AdvancedSearchModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
    if (section < kMemberColumnCount) return GetCaption(kMemberCaptions[section]);
    return section - kMemberColumnCount < int(result_.columns.size()) ? result_.columns[size_t(section - kMemberColumnCount)].name
                                                                      : QString();
}

TfrmAdvsearch::TfrmAdvsearch(TData& data, QWidget* parent) : QDialog(parent), data_(data) {
    setObjectName(QStringLiteral("frmAdvsearch"));
    setWindowTitle(GetCaption(capWindow));
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    cbFields = new QComboBox(this);
    cbFields->setObjectName(QStringLiteral("cbFields"));
    cbPar = new QComboBox(this);
    cbPar->setObjectName(QStringLiteral("cbPar"));
    cbPar->addItems({QString(), QStringLiteral("="), QStringLiteral(">="), QStringLiteral("<="), QStringLiteral(">"), QStringLiteral("<")});
    dtp = new QDateEdit(QDate::currentDate(), this);
    dtp->setObjectName(QStringLiteral("dtp"));
    dtp->setCalendarPopup(true);
    edpar = new QLineEdit(this);
    edpar->setObjectName(QStringLiteral("edpar"));
    Button1 = new QPushButton(GetCaption(capSearch), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    top->addWidget(cbFields, 2);
    top->addWidget(cbPar);
    top->addWidget(dtp, 1);
    top->addWidget(edpar, 1);
    top->addWidget(Button1);
    root->addLayout(top);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    model_ = new AdvancedSearchModel(this);
    DBGrid1->setModel(model_);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    root->addWidget(DBGrid1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bbClose = new QPushButton(GetCaption(capClose), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    bottom->addWidget(bbClose);
    root->addLayout(bottom);
    ApplyLanguageCharset(this);

    guarded([&] { columns_ = importColumns(data_); }, kMsgReadFailed, lcMembers());
    cbFields->addItem(QString());  // none chosen
    for (const ImportColumn& c : columns_) cbFields->addItem(c.name);
    cbFieldsChange();
    connect(cbFields, &QComboBox::currentIndexChanged, this, [this](int) { cbFieldsChange(); });
    connect(Button1, &QPushButton::clicked, this, &TfrmAdvsearch::Search);
    connect(edpar, &QLineEdit::returnPressed, this, &TfrmAdvsearch::Search);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(DBGrid1, &QTableView::doubleClicked, this, &QDialog::accept);
    resize(900, 560);
    Search();  // every imported member
    cbFields->setFocus();
}

void TfrmAdvsearch::cbFieldsChange() {
    const int i = cbFields->currentIndex() - 1;
    const bool chosen = i >= 0 && i < int(columns_.size());
    const bool date = chosen && columns_[size_t(i)].date;
    dtp->setVisible(date);
    edpar->setVisible(chosen && !date);
}

ImportCondition TfrmAdvsearch::condition() const {
    ImportCondition c;
    const int i = cbFields->currentIndex() - 1;
    if (i < 0 || i >= int(columns_.size())) return c;
    c.column = columns_[size_t(i)].name;
    c.op = compareOpFromText(cbPar->currentText());
    c.value = columns_[size_t(i)].date ? QVariant(dtp->date()) : QVariant(edpar->text());
    return c;
}

void TfrmAdvsearch::Search() {
    AdvancedSearchResult result;
    guarded([&] { result = runAdvancedSearch(data_, condition()); }, kMsgReadFailed, lcMembers());
    model_->setResult(std::move(result));
    if (model_->rowCount() > 0) DBGrid1->selectRow(0);
}

int TfrmAdvsearch::selectedNumber() const {
    const QModelIndex i = DBGrid1->currentIndex();
    return i.isValid() && i.row() < model_->result().members.size() ? model_->result().members.number(i.row()) : 0;
}

}  // namespace vd
