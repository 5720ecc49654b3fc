/*
 * Shows a floor of the restaurant in viewing mode and turns clicks on its tables into actions.
 * Clicks on the canvas and the pay and guest keys go to clicks_, which answers with a step; act
 * carries the step out and then has the table states read again. showFloor loads the plan and
 * repaintPlan the states, and the paint callback joins the two by table id. While the window is
 * open, clicks_ is also published through setActiveFloorView, so it has to be withdrawn before the
 * window is destroyed.
 */
#include "pos/ui/floor_view_form.h"

#include "core/ui/form_fonts.h"
#include "core/frame/windows_colors.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/active_panel.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "pos/pos_log.h"
#include "pos/ui/cash_register_form.h"
#include "pos/ui/floor_plan_editor_form.h"
#include "pos/ui/floors_forms.h"
#include "pos/ui/table_screen_form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace vd {

namespace {
constexpr int kCapGuest = 6208;
}

Tfrmrestcash::Tfrmrestcash(TData& data, int pos, std::function<void()> openRegister,
                           std::function<FloorViewRegister()> registerState, QWidget* parent)
    : QWidget(parent, Qt::Window),
      data_(data),
      pos_(pos),
      openRegister_(std::move(openRegister)),
      registerState_(std::move(registerState)),
      clicks_(data) {
    setObjectName(QStringLiteral("frmrestcash"));
    // The window deletes itself once a close is accepted, so it must be created with new and no
    // pointer to it may be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString());
    // Publishes a pointer to a member of this window; closeEvent and the destructor take it back.
    setActiveFloorView(&clicks_);

    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setReadOnly(true);
    edUser = new QLineEdit(this);
    edUser->setObjectName(QStringLiteral("edUser"));
    edUser->setReadOnly(true);
    top->addWidget(edName, 2);
    top->addWidget(edUser, 1);
    fcPay = new QPushButton(GetCaption(kCapFloorViewPay), this);
    fcPay->setObjectName(QStringLiteral("fcPay"));
    bcGuest = new QPushButton(GetCaption(kCapGuest), this);
    bcGuest->setObjectName(QStringLiteral("bcGuest"));
    fcClose = new QPushButton(GetCaption(kCapFloorViewClose), this);
    fcClose->setObjectName(QStringLiteral("fcClose"));
    // The client and user keys work the register's keys of the same name, shown as they are.
    TfrmCashRegister* reg = TfrmCashRegister::instance();
    // Makes a key that presses the register's key named by the member pointer. Text and icon are
    // copied once, when the view is built, but the register is looked up again at each click,
    // because it may have been closed or opened since. Without a register the click does nothing.
    const auto registerKey = [this, reg](const char* name, QPushButton* TfrmCashRegister::*key) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        if (reg && reg->*key) {
            b->setText((reg->*key)->text());
            b->setIcon((reg->*key)->icon());
        }
        connect(b, &QPushButton::clicked, this, [key] {
            if (TfrmCashRegister* r = TfrmCashRegister::instance(); r && r->*key) (r->*key)->click();
        });
        return b;
    };
    fcSBSearch = registerKey("fcSBSearch", &TfrmCashRegister::fcSBSearch);
    fcsbClearClient = registerKey("fcsbClearClient", &TfrmCashRegister::fcsbClearClient);
    fcClearuser = registerKey("fcClearuser", &TfrmCashRegister::fcClearuser);
    // After the search the register stays behind the view.
    connect(fcSBSearch, &QPushButton::clicked, this, [this] {
        // This slot was connected after the one in registerKey, and Qt calls slots in the order of
        // connection, so the register's own click handling has returned before the register is
        // hidden.
        if (TfrmCashRegister* r = TfrmCashRegister::instance()) r->hide();
        // Lets the pending hide take effect before this window is brought to the front.
        QApplication::processEvents();
        raise();
    });
    for (QPushButton* b : {fcSBSearch, fcsbClearClient, fcClearuser, fcPay, bcGuest, fcClose}) top->addWidget(b);
    v->addLayout(top);

    auto* floorsRow = new QHBoxLayout;
    fcGroup = new QButtonGroup(this);
    fcGroup->setExclusive(true);
    for (int i = 0; i < kFloorButtonCount; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QStringLiteral("fc%1").arg(i + 1));
        b->setCheckable(true);
        b->hide();
        // The buttons share the group id 0, so the group's checkedId cannot tell them apart;
        // floorId reads the button's own property instead.
        fcGroup->addButton(b, 0);
        floorButtons[size_t(i)] = b;
        floorsRow->addWidget(b);
    }
    floorsRow->addStretch(1);
    v->addLayout(floorsRow);

    rst = new TrstActivePanel(this);
    rst->setObjectName(QStringLiteral("rst"));
    rst->canvas().setDesign(false);
    rst->canvas().setResizeScreen(false);
    rst->installEventFilter(this);
    // Key events can reach the panel or its viewport, so both are filtered.
    rst->viewport()->installEventFilter(this);
    // Relies on canvas objects having the same index as the shapes in plan_, which holds because
    // ShowPlanOnCanvas clears the canvas and adds one object per shape in order. A shape with no
    // entry in states_ is passed on with a null state.
    rst->setPaintObject([this](QPainter& painter, int index, const QRect&, const QColor&, std::uint8_t) {
        if (index < 0 || index >= int(plan_.shapes.size())) return;
        const PlanShape& shape = plan_.shapes[size_t(index)];
        const auto found = states_.find(shape.tableId);
        const FloorTableState* state = found == states_.end() ? nullptr : &found->second;
        for (const FloorPaintText& t : FloorShapeTexts(shape, state, ws().ShowTabOpenAm)) PaintFloorText(painter, t.at, t.text);
    });
    v->addWidget(rst, 1);

    connect(rst, &TrstActivePanel::itemClicked, this, [this](int index, QPoint) {
        // A click beside the shapes is reported as no key at all, which differs from a click on a
        // shape without a table: that one still passes its own key.
        const TrstPanelObject* o = rst->canvas().object(index);
        act(clicks_.click(o ? std::optional<int>(o->Key) : std::nullopt));
    });
    connect(rst, &TrstActivePanel::itemContext, this, [this](int index, QPoint) {
        const TrstPanelObject* o = rst->canvas().object(index);
        act(clicks_.rightClick(o ? std::optional<int>(o->Key) : std::nullopt));
    });
    connect(fcPay, &QPushButton::clicked, this, [this] { act(clicks_.pay()); });
    connect(bcGuest, &QPushButton::clicked, this, [this] { act(clicks_.guest()); });
    connect(fcClose, &QPushButton::clicked, this, &QWidget::close);
    // In an exclusive group a change toggles two buttons, the old one off and the new one on. Only
    // the second loads a floor, so the plan is read once.
    connect(fcGroup, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool on) {
        if (on) showFloor();
    });

    std::vector<FloorButton> buttons;
    guarded([&] { buttons = ReadFloorButtons(data_, pos_); }, kMsgReadFailed, lcPos());
    // Stops at the shorter list: with 3 floors the other buttons stay hidden, and floors beyond
    // the last button get none.
    for (size_t i = 0; i < buttons.size() && i < floorButtons.size(); ++i) {
        floorButtons[i]->setProperty("floorId", buttons[i].floorId);
        floorButtons[i]->setText(buttons[i].name);
        floorButtons[i]->show();
    }
    // Checking the first button fires the buttonToggled handler, which loads the floor, so that
    // connection must be made earlier. Without floors nothing toggles, and showFloor is called
    // directly.
    if (!buttons.empty())
        floorButtons[0]->setChecked(true);
    else
        showFloor();
    ApplyLanguageCharset(this);
}

// Covers a window destroyed without being closed. The comparison keeps a view opened later from
// losing its own registration.
Tfrmrestcash::~Tfrmrestcash() {
    if (activeFloorView() == &clicks_) setActiveFloorView(nullptr);
}

int Tfrmrestcash::floorId() const {
    QAbstractButton* b = fcGroup->checkedButton();
    return b ? b->property("floorId").toInt() : 0;
}

void Tfrmrestcash::setStaffUser(const QString& name) {
    edUser->setText(name);
    clicks_.setStaffUser(name);
}

void Tfrmrestcash::setClientName(const QString& name) { edName->setText(name); }

void Tfrmrestcash::showFloor() {
    // Reset first, so a failed read shows an empty plan and not the previous floor under the new
    // button.
    plan_ = FloorPlan();
    guarded([&] { plan_ = ReadFloorViewPlan(data_, floorId(), ws().showtabnames); }, kMsgReadFailed, lcPos());
    ShowPlanOnCanvas(*rst, plan_);
    repaintPlan();
}

// Replaces all states at once. With no floor or after a failed read the map is empty, so old
// amounts disappear instead of staying on the plan.
void Tfrmrestcash::repaintPlan() {
    std::map<int, FloorTableState> states;
    if (floorId() > 0) guarded([&] { states = ReadFloorTableStates(data_, floorId()); }, kMsgReadFailed, lcPos());
    states_ = std::move(states);
    rst->viewport()->update();
}

// Any step but None ends in a fresh read of the table states, since the table screen or the
// register may have changed them.
void Tfrmrestcash::act(const FloorViewStep& step) {
    switch (step.action) {
    case FloorViewAction::None:
        return;
    case FloorViewAction::Repaint:
        break;
    case FloorViewAction::OpenTable: {
        // Asked at the moment of opening, so the screen gets the register's present client, user
        // and sales day.
        const FloorViewRegister reg = registerState_ ? registerState_() : FloorViewRegister{};
        // The table's own screen, shown on the table (no sale of the register goes with it).
        TfrmStoly screen(data_, FloorTableScreenArgs(reg, step.tableId), std::nullopt, this);
        screen.exec();
        break;
    }
    case FloorViewAction::OpenRegister:
        // The register reads SelectedTableID and GuestMode from this view at its table key.
        if (openRegister_) openRegister_();
        break;
    }
    repaintPlan();
}

void Tfrmrestcash::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete) return;  // a viewer deletes no shape
    QWidget::keyPressEvent(event);
}

// Returning true swallows the Delete key before the canvas sees it; keyPressEvent does the same
// for keys that arrive at the window itself.
bool Tfrmrestcash::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == rst || watched == rst->viewport()) && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete)
        return true;
    return QWidget::eventFilter(watched, event);
}

void Tfrmrestcash::closeEvent(QCloseEvent* event) {
    // Starts as true, so a check that fails with an error does not hold the window open; only an
    // explicit no does.
    bool closes = true;
    guarded([&] { closes = FloorViewMayClose(data_, pos_, [](int message) { return ConfirmMessage(message) == 6; }); },
            kMsgReadFailed, lcPos());
    if (!closes) {
        event->ignore();
        return;
    }
    // Withdrawn before closed runs, so whatever closes the register there no longer finds this
    // view as the active one. The window still exists at that point, because Qt deletes it only
    // after this handler has returned.
    if (activeFloorView() == &clicks_) setActiveFloorView(nullptr);
    event->accept();
    if (closed) closed();
}

}  // namespace vd
