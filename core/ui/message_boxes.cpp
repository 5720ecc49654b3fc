/*
 * Turns a message box plan into a modal box on screen and its answer into an mr code. The public
 * calls meet in one internal function, which drops plans not marked to be shown, hands the rest to
 * an installed presenter or else to the built-in display, and turns a standard exception into
 * mrNone. The built-in display uses the fixed-size form for notices and questions and a
 * QMessageBox for the other kinds. The presenter is one state shared by the whole program, so
 * installing one affects later calls from everywhere.
 */
#include "core/ui/message_boxes.h"

#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/ui_log.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <exception>

namespace vd {

namespace {
// Empty means the built-in boxes are used; show() tests this before each call.
MessageBoxPresenter g_presenter;

int standardBox(const MessageBoxPlan& plan) {
    QMessageBox box;
    switch (plan.kind) {
    case MessageBoxKind::Error: box.setIcon(QMessageBox::Critical); break;
    case MessageBoxKind::Information: box.setIcon(QMessageBox::Information); break;
    case MessageBoxKind::Confirmation: box.setIcon(QMessageBox::Question); break;
    default: box.setIcon(QMessageBox::Warning); break;
    }
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setText(plan.text);
    if (plan.kind == MessageBoxKind::Confirmation) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(plan.defaultNo ? QMessageBox::No : QMessageBox::Yes);
        // Escape must count as No: closing a confirmation without choosing then gives mrNo and
        // can't pass for consent.
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    const int r = box.exec();
    if (r == QMessageBox::Yes) return mrYes;
    if (r == QMessageBox::No) return mrNo;
    return mrOk;
}

// Callers must expect mrNone besides the button codes: it means that nobody answered, so test for
// mrYes rather than for "not mrNo".
int show(const MessageBoxPlan& plan) {
    if (!plan.show) return mrNone;
    try {
        if (g_presenter) return g_presenter(plan);
        return presentMessageBox(plan);
    } catch (const std::exception& e) {
        // A box that cannot be shown counts as no box.
        qCWarning(lcUi).noquote() << "message box" << plan.number << "could not be shown:" << errorLogText(e);
        return mrNone;
    }
}
}  // namespace

// Goes past the presenter, so a presenter may call this itself to show the real box without
// recursing. The beep is sounded here too, so a presenter that doesn't call this gives none.
int presentMessageBox(const MessageBoxPlan& plan) {
    if (!plan.show) return mrNone;
    if (plan.beep) QApplication::beep();
    if (plan.kind == MessageBoxKind::Notice || plan.kind == MessageBoxKind::Question) {
        TfrmYesNo form(plan);
        return form.exec();
    }
    return standardBox(plan);
}

// Passing an empty function brings the built-in boxes back.
void setMessageBoxPresenter(MessageBoxPresenter presenter) { g_presenter = std::move(presenter); }

int ShowErrorMessage(int number) { return show(planErrorMessage(number)); }
int ShowInfoMessage(int number) { return show(planInfoMessage(number)); }
int ConfirmMessage(int number) { return show(planConfirmMessage(number)); }
int ConfirmDeleteMessage(int number) {
    MessageBoxPlan plan = planConfirmMessage(number);
    // With No as the default button, a stray Enter doesn't confirm the deletion.
    plan.defaultNo = true;
    return show(plan);
}
int ShowMessagePlan(const MessageBoxPlan& plan) { return show(plan); }

int AskYesNo(const QString& text, bool okOnly, const QString& yesCaption, const QString& noCaption) {
    return show(planAskYesNo(text, okOnly, yesCaption, noCaption));
}

TfrmYesNo::TfrmYesNo(const MessageBoxPlan& plan, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmYesNo"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(519, 185);
    setWindowTitle(plan.title);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(203, 225, 252));
    setPalette(pal);

    QFont big(QStringLiteral("Arial"));
    big.setPixelSize(19);
    QFont bold = big;
    bold.setBold(true);

    lbText = new QLabel(plan.text, this);
    lbText->setObjectName(QStringLiteral("lbText"));
    lbText->setGeometry(4, 4, 517, 121);
    lbText->setFont(bold);
    lbText->setWordWrap(true);
    lbText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    const bool okOnly = plan.kind == MessageBoxKind::Notice;
    bbYes = new QPushButton(plan.yesCaption, this);
    bbYes->setObjectName(QStringLiteral("bbYes"));
    bbYes->setGeometry(94, 130, 143, 49);
    bbYes->setFont(big);
    bbNo = new QPushButton(plan.noCaption, this);
    bbNo->setObjectName(QStringLiteral("bbNo"));
    bbNo->setGeometry(260, 130, 147, 49);
    bbNo->setFont(big);
    bbOK = new QPushButton(QStringLiteral("OK"), this);
    bbOK->setObjectName(QStringLiteral("bbOK"));
    // Overlaps the places of Yes (94 to 237) and No (260 to 407), so OK may only be visible while
    // both are hidden.
    bbOK->setGeometry(200, 130, 105, 49);
    bbOK->setFont(bold);
    bbYes->setVisible(!okOnly);
    bbNo->setVisible(!okOnly);
    bbOK->setVisible(okOnly);
    (okOnly ? bbOK : bbYes)->setDefault(true);
    ApplyLanguageCharset(this);
    connect(bbYes, &QPushButton::clicked, this, [this] { done(mrYes); });
    connect(bbNo, &QPushButton::clicked, this, [this] { done(mrNo); });
    connect(bbOK, &QPushButton::clicked, this, [this] { done(mrOk); });
}

// Replaces QDialog's own handling, which would close with code 0. On a notice the No button is
// hidden, so Escape does nothing and the form stays until OK is pressed.
void TfrmYesNo::reject() {
    // Escape answers No when the No button is there; the form has no other way out.
    if (bbNo->isVisible()) done(mrNo);
}

}  // namespace vd
