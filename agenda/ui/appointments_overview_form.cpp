/*
 * Lists one participant's appointments in a table, with the description of the current row below
 * it. RefreshAppointments does the loading, at the end of construction and at each toggle of
 * cbShowAll: it reads rows_, copies them into the table and places the cursor. Table row r stands
 * for rows_[r], and the handler for a changed current cell relies on that to find the description.
 */
#include "agenda/ui/appointments_overview_form.h"

#include "agenda/agenda_log.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

TfrmOverApps::TfrmOverApps(TData& data, QWidget* owner, int partNumber, int partType, std::function<QDateTime()> clock)
    : QDialog(owner), data_(data), partNumber_(partNumber), partType_(partType), clock_(std::move(clock)) {
    setObjectName(QStringLiteral("frmOverApps"));
    // An empty std::function throws when called, so the default has to be in place before the
    // first refresh.
    if (!clock_) clock_ = [] { return QDateTime::currentDateTime(); };
    QString name;
    // If the name cannot be read, it stays empty and the dialog still opens, with a title that
    // ends after the colon.
    guarded([&] { name = ParticipantDisplayName(data_, partType_, partNumber_); }, kMsgReadFailed, lcAgenda());
    setWindowTitle(GetCaption(kCapAppointmentsOverview) + QStringLiteral(": ") + name);
    auto* root = new QVBoxLayout(this);
    dbgApps = new QTableWidget(0, 4, this);
    dbgApps->setObjectName(QStringLiteral("dbgApps"));
    dbgApps->setHorizontalHeaderLabels({GetCaption(172), GetCaption(483), GetCaption(484), GetCaption(372)});
    dbgApps->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgApps->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgApps->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgApps->horizontalHeader()->setStretchLastSection(true);
    root->addWidget(dbgApps, 1);
    mmDescription = new QPlainTextEdit(this);
    mmDescription->setObjectName(QStringLiteral("mmDescription"));
    mmDescription->setReadOnly(true);
    root->addWidget(mmDescription);
    auto* bottom = new QHBoxLayout;
    cbShowAll = new QCheckBox(GetCaption(240), this);
    cbShowAll->setObjectName(QStringLiteral("cbShowAll"));
    bottom->addWidget(cbShowAll);
    bottom->addStretch();
    bbClose = new QPushButton(GetCaption(92), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    bottom->addWidget(bbClose);
    root->addLayout(bottom);
    connect(cbShowAll, &QCheckBox::toggled, this, &TfrmOverApps::RefreshAppointments);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(dbgApps, &QTableWidget::currentCellChanged, this, [this](int row) {
        // The signal can arrive while rows_ and the table differ in length, or with row -1 when
        // there is no current cell; the text is then emptied.
        mmDescription->setPlainText(row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].description : QString());
    });
    ApplyLanguageCharset(this);
    resize(560, 420);
    // Comes last because it reads cbShowAll and depends on the connection above to fill the
    // description when the cursor is placed.
    RefreshAppointments();
}

void TfrmOverApps::RefreshAppointments() {
    // Taken once, so that the date used for reading and the moment used for the cursor cannot fall
    // on either side of midnight.
    const QDateTime now = clock_();
    // After a failed read the table is thus empty and does not keep the earlier rows.
    rows_.clear();
    dbgApps->setVisible(false);
    guarded([&] { rows_ = ReadParticipantAppointments(data_, partType_, partNumber_, cbShowAll->isChecked(), now.date()); },
            kMsgReadFailed, lcAgenda());
    dbgApps->setRowCount(int(rows_.size()));
    for (int r = 0; r < int(rows_.size()); ++r) {
        const ParticipantAppointment& a = rows_[size_t(r)];
        const QStringList cells{a.date.toString(QStringLiteral("dd-MM-yyyy")), a.start.toString(QStringLiteral("HH:mm")),
                                a.end.toString(QStringLiteral("HH:mm")), a.owner};
        // The table owns its items and deletes the one it replaces, so repeated refreshes do not
        // pile up.
        for (int c = 0; c < cells.size(); ++c) dbgApps->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // A negative row means there is no appointment to put the cursor on, as with an empty list;
    // the description is then cleared.
    const int current = AppointmentCursorRow(rows_, now);
    if (current >= 0) dbgApps->setCurrentCell(current, 0);
    else mmDescription->clear();
    dbgApps->setVisible(true);
}

}  // namespace vd
