/*
 * Builds a small fixed-size window, centres it and registers it as the current wait form, which
 * frmwait() returns until it is destroyed. If a second form is created, it takes over that place.
 */
#include "core/ui/wait_form.h"

#include "core/texts/captions.h"
#include "core/ui/form_fonts.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>

namespace vd {

namespace {
// A QPointer becomes null by itself when its widget is destroyed, so no dangling pointer is handed
// out.
QPointer<Tfrmwait>& current() {
    static QPointer<Tfrmwait> form;
    return form;
}
}  // namespace

Tfrmwait::Tfrmwait(QWidget* owner) : QWidget(owner, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmwait"));
    setFixedSize(403, 83);
    current() = this;
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPointSize(12);
    setFont(font);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::red);
    setPalette(p);
    ApplyLanguageCharset(this);

    lbwait = new QLabel(GetCaption(744), this);
    lbwait->setObjectName(QStringLiteral("lbwait"));
    lbwait->setAlignment(Qt::AlignCenter);
    lbwait->setGeometry(8, 12, 387, 28);
    Gauge = new QProgressBar(this);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    // Centres the bar: (403 - 295) / 2 leaves 54 pixels on either side.
    Gauge->setGeometry((403 - 295) / 2, 48, 295, 19);
    Gauge->setRange(0, 100);
    Gauge->hide();

    const QRect area = owner ? owner->frameGeometry()
                             : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect());
    // With neither an owner nor a screen the rectangle is invalid and the window system places the
    // form.
    if (area.isValid()) move(area.center() - rect().center());
}

void Tfrmwait::showNow() {
    show();
    // Painted now, before the job takes the event loop: a paint before the show is lost.
    repaint();
    // Clicks and key presses stay queued, so they cannot start another command here.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

Tfrmwait::~Tfrmwait() {
    // An older form must not unregister a newer one.
    if (current() == this) current() = nullptr;
}

Tfrmwait* frmwait() { return current(); }

}  // namespace vd
