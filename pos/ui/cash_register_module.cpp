#include "pos/ui/cash_register_module.h"

#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/frame/member_context.h"
#include "core/ui/error_boundary.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "desk/reader_dispatch.h"
#include "desk/reader_frame_module.h"
#include "core/db/error_log.h"
#include "core/db/sql.h"
#include "core/users/login.h"
#include "pos/basket.h"
#include "pos/guest_tables.h"
#include "pos/pole_drawer.h"
#include "pos/payment_screen.h"
#include "pos/pos_log.h"
#include "pos/ui/cash_form.h"
#include "pos/ui/cash_register_form.h"
#include "pos/ui/floor_view_form.h"
#include "core/settings/workstation_settings.h"
#include "pos/ui/payment_dialogs.h"
#include "pos/ui/payment_form.h"
#include "pos/ui/member_tables_form.h"
#include "pos/ui/pos_choice_form.h"
#include "pos/ui/table_billing.h"
#include "pos/ui/sunbed_kiosk_form.h"
#include "pos/ui/table_screen_form.h"

#include <QLineEdit>
#include <QPointer>
#include <algorithm>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <memory>

namespace vd {

CashRegisterProgramHooks& cashRegisterProgramHooks() {
    static CashRegisterProgramHooks hooks;
    return hooks;
}

void CashRegisterFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    TData& data = context.data;
    MemberContext& member = context.member;
    TfrmMain* owner = &frame;
    // The table screen's clock, selection and pay keys book through this program's payment screen.
    InstallTableScreenBilling(data, [&data](const TableBill& bill, const QDate& payDate, QWidget* parent) {
        PayDialogOptions options;
        options.parent = parent;
        return PayTableBillDialog(data, bill, payDate, options);
    });
    // The register, made when none is open; shown unless `show` is false (the floor view in
    // front of it makes it first and shows it at a table's click).
    const auto openRegister = [&data, &member, owner](bool show) -> TfrmCashRegister* {
        if (TfrmCashRegister* open = TfrmCashRegister::instance()) {
            if (!show) return open;
            open->showMaximized();
            open->raise();
            open->activateWindow();
            return open;
        }
        std::optional<CashSession> session;
        const bool read = guarded(
            [&] {
                session = EnsureCashSessionOpen(data, false, [&data, owner](const std::optional<CashSession>& current) {
                    const auto& open = cashRegisterProgramHooks().openSession;
                    return open ? open(data, current) : OpenCashSessionByCount(data, owner);
                });
            },
            kMsgReadFailed, lcPos());
        if (!read) return nullptr;
        if (!session) {
            ShowInfoMessage(kMsgRegisterNoSession);
            return nullptr;
        }
        CashRegisterHooks hooks = cashRegisterProgramHooks().register_;
        if (!hooks.mainWindowMember) hooks.mainWindowMember = [&member] { return member.current(); };
        // The payment screen books the sale; the pole display and the drawer are the workstation's.
        if (!hooks.paySale)
            hooks.paySale = [&data](const RegisterSale& sale, bool quickCash) {
                PayDialogOptions options;
                options.parent = TfrmCashRegister::instance();
                // Every hand-over of a sale is one transaction of its own.
                options.transactionNo = NewTransactionNumber(data);
                return PayRegisterSaleDialog(data, sale, quickCash, options);
            };
        if (!hooks.payBasket)
            hooks.payBasket = [&data](int memberNo) {
                PayDialogOptions options;
                options.parent = TfrmCashRegister::instance();
                return PayCurrentClientBasket(data, memberNo, options);
            };
        // A staff member logging on at the register works in his cash session: found, or opened
        // by his cash count; without one he is logged off again.
        if (!hooks.ensureSession)
            hooks.ensureSession = [&data](const RegisterUser& user) {
                return EnsureCashSessionOpen(data, user.number, false, [&data, &user](const std::optional<CashSession>& current) {
                           const auto& open = cashRegisterProgramHooks().openSession;
                           return open ? open(data, current)
                                       : OpenCashSessionByCount(data, TfrmCashRegister::instance(), user.number, user.name);
                       }).has_value();
            };
        if (!hooks.poleShow) hooks.poleShow = [](const QString& upper, const QString& lower) { PoleShow(upper, lower); };
        if (!hooks.poleClear) hooks.poleClear = [] { PoleClear(); };
        if (!hooks.openDrawer) hooks.openDrawer = [] { OpenCashDrawer(); };
        if (!hooks.topUpClubCard)
            hooks.topUpClubCard = [&data](int memberNo) {
                PayDialogOptions options;
                options.parent = TfrmCashRegister::instance();
                return PayCardTopUpDialog(data, memberNo, pkClubCardCredit, Money(), options);
            };
        TfrmCashRegister* form = nullptr;
        if (!guarded([&] { form = new TfrmCashRegister(data, QDateTime(session->dateIn, QTime(0, 0)), std::move(hooks), owner); },
                     kMsgReadFailed, lcPos()))
            return nullptr;
        // The register fills the screen, also where no window manager maximises it.
        if (QScreen* screen = owner->screen()) form->setGeometry(screen->availableGeometry());
        if (!show) return form;
        form->showMaximized();
        form->raise();
        form->activateWindow();
        return form;
    };
    // The floor view follows the register's staff user and client, and shows the tables' state
    // again when the register closes.
    const auto bindRegister = [](Tfrmrestcash* view, TfrmCashRegister* reg) {
        if (!view || !reg || reg->property("floorViewBound").toBool()) return;
        reg->setProperty("floorViewBound", true);
        QPointer<Tfrmrestcash> guard(view);
        // Only a staff member logged on at the register counts: before that, edUser shows the
        // code being typed on the keypad, which must open no table.
        const auto staffOf = [reg](const QString& edUser) { return reg->cashRegister().user().loggedOn() ? edUser : QString(); };
        view->setStaffUser(staffOf(reg->edUser->text()));
        view->setClientName(reg->edName->text());
        QObject::connect(reg->edUser, &QLineEdit::textChanged, view,
                         [view, staffOf](const QString& edUser) { view->setStaffUser(staffOf(edUser)); });
        QObject::connect(reg->edName, &QLineEdit::textChanged, view, &Tfrmrestcash::setClientName);
        QObject::connect(reg, &TfrmCashRegister::registerClosed, view, [guard] {
            if (guard) guard->showFloor();
        });
    };
    context.commands.setHandler(QStringLiteral("CashRegistry1"), [&data, owner, openRegister, bindRegister] {
        if (!ws().TablesPro) {
            openRegister(true);
            return;
        }
        // A restaurant works from its floor view: made with the register behind it, and the
        // register goes when the view closes.
        if (auto* open = owner->findChild<Tfrmrestcash*>(QString(), Qt::FindDirectChildrenOnly)) {
            open->showMaximized();
            open->raise();
            open->activateWindow();
            return;
        }
        TfrmCashRegister* reg = openRegister(false);
        if (!reg) return;
        auto* view = new Tfrmrestcash(
            data, ws().Pos,
            [openRegister, bindRegister, owner] {
                TfrmCashRegister* r = openRegister(true);
                bindRegister(owner->findChild<Tfrmrestcash*>(QString(), Qt::FindDirectChildrenOnly), r);
            },
            [] {
                FloorViewRegister state;
                state.pos = ws().Pos;
                if (TfrmCashRegister* r = TfrmCashRegister::instance()) {
                    const CashRegister& c = r->cashRegister();
                    state.staffName = r->edUser->text();
                    state.userNo = c.user().number;
                    state.clientNo = c.client().companySelected() ? 0 : std::max(0, c.client().clientNo());
                    state.salesDate = c.sessionDate();
                }
                return state;
            },
            owner);
        bindRegister(view, reg);
        view->closed = [] {
            if (TfrmCashRegister* r = TfrmCashRegister::instance()) r->close();
        };
        if (QScreen* screen = owner->screen()) view->setGeometry(screen->availableGeometry());
        view->showMaximized();
        view->raise();
        view->activateWindow();
    });

    // The launchers that need a point of sale (the register, the sun-bed kiosk) offer the club's
    // points of sale to a workstation without one.
    context.commands.setHandler(QStringLiteral("choosePointOfSale"), [&data, owner] { EnsureWorkstationPointOfSale(data, owner); });

    // The member page's amount due pays the current member's basket.
    context.commands.setHandler(QStringLiteral("PayCurrentClientBasket"), [&data, &member, owner] {
        PayDialogOptions options;
        options.parent = owner;
        guarded([&] { PayCurrentClientBasket(data, member.current(), options); }, kMsgSaveFailed, lcPos());
    });

    // The member toolbar's minutes card: sold to the current member at this workstation's point
    // of sale, dated the cash session's sales day (opened first when none is). Without a point of
    // sale nothing is sold: the user is told, and offered the club's to choose from.
    context.commands.setHandler(QStringLiteral("sbMinutesCard"), [&data, &member, owner] {
        if (member.current() <= 0) return;
        if (ws().Pos == 0 && !EnsureWorkstationPointOfSale(data, owner)) return;
        PayDialogOptions options;
        options.parent = owner;
        options.onSessionDate = true;
        guarded([&] { PayCardTopUpDialog(data, member.current(), pkMinuteCard, Money(), options); }, kMsgSaveFailed, lcPos());
    });

    InstallSunbedKiosk(frame, context);

    // Card codes and bar codes of the program's readers go to the open register.
    if (ReaderDispatch* readers = deskReaderDispatch()) {
        ReaderScreens& s = readers->screens();
        const auto registerOpen = [] { return TfrmCashRegister::instance() != nullptr; };
        s.cashRegisterByCode = {registerOpen, [](std::int64_t code) { TfrmCashRegister::instance()->HandleCardCode(code); }};
        s.cashRegisterByBarcode = {registerOpen, [](QString code) { TfrmCashRegister::instance()->SelectClientByBarcode(code); }};
        s.cashRegisterBarcodeLine = {registerOpen, [](QString line) {
                                         TfrmCashRegister* r = TfrmCashRegister::instance();
                                         r->edNumQsearch->setText(line);
                                         r->btGo->click();
                                     }};
        s.cashPayByCode = {[] { return TfrmCashPay::current() != nullptr; },
                           [](std::int64_t code) { TfrmCashPay::current()->SelectClientByCardCode(code); }};
    }

    // At a point of sale that works per member the table key opens the member tables screen.
    if (!registerTableKeyHooks().openMemberTables) registerTableKeyHooks().openMemberTables = OpenMemberTablesScreen;

    // The guest tables' day: run when the window is made (at any hour), then every minute from
    // 05:00; the day claimed in the database, so one workstation of the club runs it.
    auto busy = std::make_shared<bool>(false);
    const auto runGuestTables = [&data, busy](bool atStart) {
        if (*busy || !GuestTablesRunDue(atStart, QTime::currentTime())) return;
        *busy = true;
        try {
            CreateGuestTablesOfDay(data);
        } catch (const DbError& e) {
            logError(e, lcPos(), QStringLiteral("the guest tables of the day were not made"));
        } catch (const std::exception& e) {
            qCWarning(lcPos) << "the guest tables of the day were not made:" << e.what();
        }
        *busy = false;
    };
    auto* guestTimer = new QTimer(&frame);
    guestTimer->setObjectName(QStringLiteral("TimerGuestTablesOfDay"));
    guestTimer->setInterval(60 * 1000);
    QObject::connect(guestTimer, &QTimer::timeout, &frame, [runGuestTables] { runGuestTables(false); });
    context.login.add(LoginMoment::NormalLogin, [guestTimer, runGuestTables] {
        if (guestTimer->isActive()) return;
        runGuestTables(true);
        guestTimer->start();
    });
}

}  // namespace vd
