/*
 * Builds the separate agenda window and keeps the single shared instance of it. ShowAgendaWindow
 * creates it on demand and brings it to the front; resetAgendaWindow destroys it, after which the
 * next call builds a new one.
 */
#include "agenda/ui/agenda_window.h"

#include "agenda/ui/agenda_planner.h"
#include "core/texts/captions.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPointer>

namespace vd {

namespace {

constexpr int kCapAgendaWindow = 1766;

// A QPointer turns null by itself when the window is deleted elsewhere, so ShowAgendaWindow never
// reuses a dangling pointer.
QPointer<TfrmAgenda>& agendaWindow() {
    static QPointer<TfrmAgenda> window;
    return window;
}

}  // namespace

TfrmAgenda::TfrmAgenda(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmAgenda"));
    setWindowTitle(GetCaption(kCapAgendaWindow));
    auto* row = new QHBoxLayout(this);
    PlannerCalendarGroup = new QCalendarWidget(this);
    PlannerCalendarGroup->setObjectName(QStringLiteral("PlannerCalendarGroup"));
    PlannerCalendarGroup->setFirstDayOfWeek(Qt::Monday);
    PlannerCalendarGroup->setMaximumWidth(280);
    row->addWidget(PlannerCalendarGroup, 0, Qt::AlignTop);
    Planner = new TAgendaPlanner(this);
    row->addWidget(Planner, 1);
    resize(900, 600);
}

TfrmAgenda* ShowAgendaWindow() {
    QPointer<TfrmAgenda>& window = agendaWindow();
    // Owned by the desktop: no parent, so it has a taskbar entry of its own.
    if (!window) {
        window = new TfrmAgenda(nullptr);
        // Closing therefore only hides the window, and the next call shows the same object with
        // its state intact.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    // Unlike show(), this also brings the window back from a minimized or maximized state.
    window->showNormal();
    window->raise();
    window->activateWindow();
    return window;
}

void resetAgendaWindow() {
    QPointer<TfrmAgenda>& window = agendaWindow();
    delete window.data();
    window = nullptr;
}

}  // namespace vd
