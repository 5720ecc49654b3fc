/*
 * Holds the dialogs around lockers: a list filtered by gender and point of sale, from which
 * lockers are added, edited, freed and opened, two ways to give a member a locker or key, and a
 * plain view of a key reading. Data changes run inside guarded. Where a call returns a number, 0
 * means done and anything else is a message to show while the dialog stays open. The two giving
 * dialogs store their result just before accepting, so it counts only after an accepted exec.
 */
#include "desk/ui/lockers_forms.h"

#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "desk/desk_log.h"
#include "desk/locker_outputs.h"
#include "desk/lockers.h"
#include "desk/visit_rows.h"
#include "members/member_fields.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {

template <typename W>
W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Radio buttons with the same parent exclude each other, so callers need only set or read the
// women button; men is the choice at the start.
QGroupBox* genderBox(QWidget* parent, QRadioButton*& men, QRadioButton*& women) {
    auto* box = named(new QGroupBox(GetCaption(9), parent), "rgGender");
    auto* l = new QHBoxLayout(box);
    men = named(new QRadioButton(GetCaption(10), box), "rbMen");
    women = named(new QRadioButton(GetCaption(11), box), "rbWomen");
    men->setChecked(true);
    l->addWidget(men);
    l->addWidget(women);
    return box;
}

// With none set, a blank entry with the value 0 comes first and is also chosen when current is not
// found. Without it, an unknown value leaves the box with no selection, index -1.
void fillPos(TData& data, QComboBox* box, int current, bool none) {
    if (none) box->addItem(QString(), 0);
    for (const auto& [pos, name] : LockerPointsOfSale(data)) box->addItem(name, pos);
    const int at = box->findData(current);
    box->setCurrentIndex(at >= 0 ? at : (none ? 0 : -1));
}

// Opens a locker through the program's opener (none in a program without devices).
void openLocker(TData& data, int id) {
    LockerOpener* opener = programLockerOpener();
    if (!opener) return;
    // The row is read afresh, so the output opened is the one stored now; a locker deleted
    // meanwhile opens nothing.
    if (const std::optional<LockerRow> l = FindLocker(data, id)) opener->OpenLockerOutput(*l);
}

}  // namespace

// ----------------------------------------------------------------------------------------------

TfrmLockers::TfrmLockers(TData& data, QWidget* parent) : QDialog(parent), data_(data) {
    setObjectName(QStringLiteral("frmLockers"));
    setWindowTitle(GetCaption(1027));
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(genderBox(this, men_, women_));
    top->addWidget(new QLabel(GetCaption(345), this));
    cbPos_ = named(new QComboBox(this), "cbPos");
    fillPos(data, cbPos_, 0, true);
    top->addWidget(cbPos_);
    auto* clear = named(new QPushButton(QStringLiteral("X"), this), "bbClearPos");
    top->addWidget(clear);
    root->addLayout(top);
    grid_ = named(new QTableWidget(0, 2, this), "dbgLockers");
    grid_->setHorizontalHeaderLabels({GetCaption(83), GetCaption(86)});
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->horizontalHeader()->setStretchLastSection(true);
    root->addWidget(grid_);
    auto* buttons = new QHBoxLayout;
    auto* bNew = named(new QPushButton(QStringLiteral("+"), this), "bbNew");
    bNew->setToolTip(GetCaption(27));
    auto* bEdit = named(new QPushButton(GetCaption(26), this), "bbEdit");
    bEdit->setToolTip(GetCaption(26));
    auto* bDel = named(new QPushButton(QStringLiteral("-"), this), "bbDelete");
    bDel->setToolTip(GetCaption(34));
    auto* bOpen = named(new QPushButton(GetCaption(492), this), "bbOpen");
    auto* bRelease = named(new QPushButton(GetCaption(1443), this), "bbRelease");
    auto* bAll = named(new QPushButton(GetCaption(1968), this), "bbReleaseAll");
    auto* bClose = named(new QPushButton(GetCaption(92), this), "bbClose");
    for (QPushButton* b : {bNew, bEdit, bDel, bOpen, bRelease, bAll, bClose}) buttons->addWidget(b);
    root->addLayout(buttons);

    // toggled fires when the men button goes on and when it goes off, so this one connection
    // covers both genders. The point-of-sale box was filled before these connections, since refill
    // needs a grid that did not exist yet.
    connect(men_, &QRadioButton::toggled, this, [this] { refill(); });
    connect(cbPos_, &QComboBox::currentIndexChanged, this, [this] { refill(); });
    connect(clear, &QPushButton::clicked, this, [this] { cbPos_->setCurrentIndex(0); });
    connect(bNew, &QPushButton::clicked, this, [this] {
        TfrmAddLockers add(data_, this);
        add.exec();
        refill();
    });
    const auto edit = [this] {
        const int id = currentId();
        if (id <= 0) return;
        TfrmEdLockers ed(data_, id, programLockerAlarm(), this);
        ed.exec();
        refill();
    };
    connect(bEdit, &QPushButton::clicked, this, edit);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, edit);
    connect(bDel, &QPushButton::clicked, this, [this] {
        const int id = currentId();
        if (id <= 0) return;
        guarded([&] { DeleteLocker(data_, id); }, kMsgActionFailed, lcDesk());
        refill();
    });
    connect(bOpen, &QPushButton::clicked, this, [this] {
        if (const int id = currentId(); id > 0) guarded([&] { openLocker(data_, id); }, kMsgActionFailed, lcDesk());
    });
    connect(bRelease, &QPushButton::clicked, this, [this] {
        const int id = currentId();
        if (id <= 0) return;
        guarded([&] {
            // If FreeLocker throws, the next call is skipped, so a locker that could not be freed
            // is not opened.
            FreeLocker(data_, id);
            openLocker(data_, id);
        }, kMsgActionFailed, lcDesk());
        refill();
    });
    connect(bAll, &QPushButton::clicked, this, [this] {
        // Covers the lockers listed under the present filters, and does nothing on an empty list.
        // Any answer but 6 stops here.
        if (ids_.empty() || ConfirmMessage(364) != 6) return;
        guarded([&] {
            // A throw ends the loop: with the IDs 4, 5 and 6 and a failure on 5, locker 4 has been
            // handled and 6 is not touched. The refill afterwards shows how far it came.
            for (int id : ids_) {
                FreeLocker(data_, id);
                openLocker(data_, id);
            }
        }, kMsgActionFailed, lcDesk());
        refill();
        if (grid_->rowCount() > 0) grid_->selectRow(0);
    });
    connect(bClose, &QPushButton::clicked, this, &QDialog::reject);
    refill();
}

void TfrmLockers::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Lockers may have changed while another window was in front, so becoming active reads the
    // list again. Losing activation sends the same event and is left out by isActiveWindow.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) refill();
}

int TfrmLockers::gender() const { return women_->isChecked() ? 1 : 0; }
int TfrmLockers::pos() const { return cbPos_->currentData().toInt(); }

// Gives 0 when no row is current or the row has no ID; the handlers take any number up to 0 as no
// locker.
int TfrmLockers::currentId() const {
    const int row = grid_->currentRow();
    return row >= 0 && row < static_cast<int>(ids_.size()) ? ids_[static_cast<size_t>(row)] : 0;
}

void TfrmLockers::refill() {
    // Must be read before ids_ and the rows are cleared, or the selection could not be found
    // again.
    const int keep = currentId();
    ids_.clear();
    grid_->setRowCount(0);
    // ids_ grows in step with the grid rows, so ids_[row] is the locker on that row. If the query
    // throws, both stay empty and the buttons find no locker to act on.
    guarded([&] {
        const std::vector<LockerRow> rows = ListLockers(data_, gender(), pos());
        grid_->setRowCount(static_cast<int>(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i) {
            ids_.push_back(rows[i].id);
            grid_->setItem(static_cast<int>(i), 0, new QTableWidgetItem(QString::number(rows[i].nr)));
            grid_->setItem(static_cast<int>(i), 1, new QTableWidgetItem(LockerStatusText(rows[i].status)));
            if (rows[i].id == keep) grid_->setCurrentCell(static_cast<int>(i), 0);
        }
    }, kMsgActionFailed, lcDesk());
    // The locker selected before may have dropped out through a filter or a deletion; the first
    // row then takes its place.
    if (grid_->currentRow() < 0 && grid_->rowCount() > 0) grid_->setCurrentCell(0, 0);
}

// ----------------------------------------------------------------------------------------------

TfrmAddLockers::TfrmAddLockers(TData& data, QWidget* parent) : QDialog(parent), data_(data) {
    setObjectName(QStringLiteral("frmAddLockers"));
    setWindowTitle(GetCaption(1026));
    auto* form = new QFormLayout(this);
    from_ = named(new QSpinBox(this), "neFrom");
    until_ = named(new QSpinBox(this), "neUntil");
    for (QSpinBox* s : {from_, until_}) s->setRange(0, 99999);
    form->addRow(GetCaption(114), from_);
    form->addRow(GetCaption(115), until_);
    QRadioButton* men = nullptr;
    form->addRow(genderBox(this, men, women_));
    pos_ = named(new QComboBox(this), "cbPos");
    fillPos(data, pos_, -1, true);
    form->addRow(GetCaption(345), pos_);
    auto* buttons = new QHBoxLayout;
    save_ = named(new QPushButton(GetCaption(29), this), "bbSave");
    auto* close = named(new QPushButton(GetCaption(92), this), "bbClose");
    buttons->addWidget(save_);
    buttons->addWidget(close);
    form->addRow(buttons);
    // Saving does not close the dialog, so further ranges can be added; the locker list is
    // refilled once exec returns.
    connect(save_, &QPushButton::clicked, this, [this] {
        guarded([&] { AddLockerRange(data_, from_->value(), until_->value(), women_->isChecked() ? 1 : 0, pos_->currentData().toInt()); },
                kMsgSaveFailed, lcDesk());
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// ----------------------------------------------------------------------------------------------

TfrmEdLockers::TfrmEdLockers(TData& data, int lockerId, LockerAlarmLink* alarm, QWidget* parent)
    : QDialog(parent), data_(data), id_(lockerId) {
    setObjectName(QStringLiteral("frmEdLockers"));
    setWindowTitle(GetCaption(1429));
    // A locker that is not found gives a row with default values, so the dialog still opens and
    // the outcome of a save is left to SaveLockerEdit.
    const LockerRow l = FindLocker(data, lockerId).value_or(LockerRow());
    auto* form = new QFormLayout(this);
    auto* address = named(new QLineEdit(l.address, this), "edAddress");
    address->setMaxLength(16);
    auto* port = named(new QSpinBox(this), "nePort");
    port->setRange(0, 65535);
    port->setValue(l.port);
    auto* module = named(new QLineEdit(l.module, this), "edModule");
    module->setMaxLength(16);
    auto* line = named(new QSpinBox(this), "neLine");
    line->setRange(0, 999);
    line->setValue(l.line);
    auto* output = named(new QComboBox(this), "dblcOutput");
    output->addItem(QString(), 0);
    if (alarm)
        for (const auto& [id, name] : alarm->outputs()) output->addItem(name, id);
    // A linked output that the alarm link does not offer, or any linked output when there is no
    // link, is listed under its bare number. Otherwise the box would fall back to blank and a save
    // would pass 0: with an unlisted linkedId of 7, the entry reads 7 and stays selected.
    if (l.linkedId > 0 && output->findData(l.linkedId) < 0) output->addItem(QString::number(l.linkedId), l.linkedId);
    output->setCurrentIndex(std::max(0, output->findData(l.linkedId)));
    QRadioButton* men = nullptr;
    QRadioButton* women = nullptr;
    QGroupBox* gender = genderBox(this, men, women);
    women->setChecked(l.gender == 1);
    auto* pos = named(new QComboBox(this), "cbPos");
    fillPos(data, pos, l.pos, true);
    form->addRow(GetCaption(48), address);
    form->addRow(QStringLiteral("Port"), port);
    form->addRow(GetCaption(1214), module);
    form->addRow(GetCaption(1215), line);
    form->addRow(QString(), output);
    form->addRow(gender);
    form->addRow(GetCaption(345), pos);
    auto* buttons = new QHBoxLayout;
    auto* save = named(new QPushButton(GetCaption(29), this), "bbSave");
    auto* close = named(new QPushButton(GetCaption(31), this), "bbClose");
    buttons->addWidget(save);
    buttons->addWidget(close);
    form->addRow(buttons);
    // The pointers to the local widgets are copied into the lambda, as it runs after the
    // constructor has returned. The widgets themselves belong to the dialog and live as long as it
    // does.
    connect(save, &QPushButton::clicked, this, [=, this] {
        LockerEdit e;
        e.address = address->text().trimmed();
        e.port = port->value();
        e.module = module->text().trimmed();
        e.line = line->value();
        e.linkedId = output->currentData().toInt();
        e.gender = women->isChecked() ? 1 : 0;
        e.pos = pos->currentData().toInt();
        int refused = 0;
        if (!guarded([&] { refused = SaveLockerEdit(data_, id_, e); }, kMsgSaveFailed, lcDesk())) return;
        if (refused != 0) {
            ShowInfoMessage(refused);
            return;
        }
        accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// ----------------------------------------------------------------------------------------------

TfrmselLockers::TfrmselLockers(TData& data, int gender, int memberNumber, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint), data_(data), gender_(gender), member_(memberNumber) {
    setObjectName(QStringLiteral("frmselLockers"));
    auto* grid = new QGridLayout(this);
    neNum_ = named(new QLineEdit(this), "neNum");
    neNum_->setReadOnly(true);
    grid->addWidget(neNum_, 0, 0, 1, 3);
    // Lays out a keypad from row 1 down, with 10 standing for the 0 key: digit 5 lands in row 2,
    // column 1, and 10 in row 4, column 0, beside the clear and enter buttons.
    for (int digit = 1; digit <= 10; ++digit) {
        const int d = digit % 10;
        auto* b = new QPushButton(QString::number(d), this);
        b->setObjectName(QStringLiteral("sb%1").arg(d));
        grid->addWidget(b, 1 + (digit - 1) / 3, (digit - 1) % 3);
        connect(b, &QPushButton::clicked, this, [this, d] { neNum_->setText(neNum_->text() + QString::number(d)); });
    }
    auto* clear = named(new QPushButton(QStringLiteral("C"), this), "sbClearRow");
    auto* enterButton = named(new QPushButton(GetCaption(1535), this), "sbEnter");
    auto* close = named(new QPushButton(GetCaption(92), this), "fcClose");
    grid->addWidget(clear, 4, 1);
    grid->addWidget(enterButton, 4, 2);
    grid->addWidget(close, 5, 0, 1, 3);
    connect(clear, &QPushButton::clicked, neNum_, &QLineEdit::clear);
    connect(enterButton, &QPushButton::clicked, this, [this] { enter(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmselLockers::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    if (text.size() == 1 && text.at(0).isDigit()) {
        neNum_->setText(neNum_->text() + text);
        return;
    }
    if (event->key() == Qt::Key_Backspace) {
        // chopped must not be asked for more characters than there are, hence 0 on an empty box.
        neNum_->setText(neNum_->text().chopped(neNum_->text().isEmpty() ? 0 : 1));
        return;
    }
    // Taken before QDialog sees it, because its own handling of Enter presses the dialog's default
    // button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        enter();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmselLockers::enter() {
    bool ok = false;
    // An empty box, or a number too large for an int, fails the conversion and the press is
    // ignored. Leading zeros do not matter: 007 is read as 7.
    const int nr = neNum_->text().toInt(&ok);
    if (!ok) return;
    int result = 0;
    int id = 0;
    // The typed number is not the locker's ID. PickLocker also gets the workstation's point of
    // sale and the gender, and hands the ID back through id, which is kept only when the result is
    // 0.
    if (!guarded([&] { result = PickLocker(data_, ws().Pos, gender_, nr, member_, &id); }, kMsgActionFailed, lcDesk())) return;
    if (result != 0) {
        ShowInfoMessage(result);
        return;
    }
    lockerId_ = id;
    accept();
}

// ----------------------------------------------------------------------------------------------

TfrmGivekey1::TfrmGivekey1(TData& data, int memberNumber, QWidget* parent) : QDialog(parent), data_(data), member_(memberNumber) {
    setObjectName(QStringLiteral("frmGivekey1"));
    auto* root = new QVBoxLayout(this);
    list_ = named(new QListWidget(this), "dbgLockers");
    root->addWidget(list_);
    auto* close = named(new QPushButton(GetCaption(92), this), "bbClose");
    root->addWidget(close);
    guarded([&] {
        // A member who cannot be read is replaced by a default VisitMember, so the list then
        // follows that default's Sex. ids_ and the list grow together, which lets enter() find the
        // locker by its row.
        for (const LockerRow& l : FreeLockersOfGender(data_, readVisitMember(data_, member_).value_or(VisitMember()).Sex)) {
            ids_.push_back(l.id);
            list_->addItem(QString::number(l.nr));
        }
    }, kMsgActionFailed, lcDesk());
    if (list_->count() > 0) list_->setCurrentRow(0);
    connect(list_, &QListWidget::itemActivated, this, [this] { enter(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmGivekey1::enter() {
    const int row = list_->currentRow();
    if (row < 0 || row >= static_cast<int>(ids_.size())) return;
    int result = 0;
    int link = 0;
    // The member's name is looked up inside guarded as well, before GiveKey is called, so a
    // failure there gives no key and leaves the dialog open.
    if (!guarded([&] { result = GiveKey(data_, ids_[static_cast<size_t>(row)], member_, MemberFullNameOf(data_, member_), &link); },
                 kMsgSaveFailed, lcDesk()))
        return;
    if (result != 0) {
        ShowInfoMessage(result);
        return;
    }
    linkId_ = link;
    accept();
}

// ----------------------------------------------------------------------------------------------

TfrmKeyStatus::TfrmKeyStatus(const KeyReading& key, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmKeyStatus"));
    setWindowTitle(GetCaption(592));
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("ID"), named(new QLabel(QString::number(key.serial), this), "lbID"));
    form->addRow(GetCaption(521), named(new QLabel(QString::number(key.groupNo), this), "lbGroup"));
    form->addRow(GetCaption(517), named(new QLabel(QString::number(key.lockerNo), this), "lbLocker"));
    auto* state = named(new QLabel(GetCaption(519), this), "lbLockerState");
    // Only the bit of value 2 counts: a state of 3 shows the label, a state of 1 or 4 does not.
    state->setVisible((key.lockerState & 2) != 0);
    form->addRow(state);
    form->addRow(GetCaption(593), named(new QLabel(KeyBatteryText(key.battery), this), "lbBattery"));
    auto* close = named(new QPushButton(GetCaption(92), this), "bbClose");
    form->addRow(close);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace vd
