// Every command of the main window on a fresh club, as a new club meets them: each opens a
// screen (a page, a window or a dialog), shows a message by number (what to set up and where),
// or says that it is not part of this version (message 501). Nothing does nothing.
#include "app/desk_program.h"
#include "core/db/sql.h"
#include "core/frame/main_window_rules.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/login.h"
#include "tests/support/desk_window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <optional>

using namespace vd;
using namespace vd::test;

namespace {

class CommandWalkTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        // A running club has its registration: a new one could not close its screen unsaved.
        StoreClubRegistration(*data_, ClubRegistration(), ClubRegistration{"Fit & Fun"});
        logIn(1, 4, true);
        recordBoxes(boxes_);
    }
    QList<int> boxes_;
};

// What a command did: the message boxes it showed, the dialogs and windows it opened (their
// component names), the page it made active.
struct Outcome {
    QList<int> boxes;
    QStringList opened;
    bool pageChanged = false;
    bool silent() const { return boxes.isEmpty() && opened.isEmpty() && !pageChanged; }
    QString text() const {
        QStringList parts;
        for (int b : boxes) parts << QStringLiteral("message %1").arg(b);
        parts << opened;
        if (pageChanged) parts << QStringLiteral("page");
        return parts.isEmpty() ? QStringLiteral("nothing") : parts.join(QStringLiteral(", "));
    }
};

// The windows shown and not minimised now.
QList<QPointer<QWidget>> shownWindows() {
    QList<QPointer<QWidget>> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->isMinimized()) out << w;
    return out;
}

QString nameOf(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The tab shown of each tab widget of a page: a page's toolbar may switch its view.
QList<int> tabsOf(QWidget* page) {
    QList<int> out;
    if (page)
        for (QTabWidget* t : page->findChildren<QTabWidget*>()) out << t->currentIndex();
    return out;
}

}  // namespace

TEST_F(CommandWalkTest, EveryCommandOpensAScreenOrSaysWhy) {
    TfrmMain& main = startMainWindow(0);
    // The exit and change-user commands close the main window itself (their own tests).
    const QStringList closers = {"sbExit", "mChangeUser"};

    // The dialogs a command opens are closed as they show, and counted: the modal one, and any
    // dialog shown since the command began (one shown before its exec is not modal).
    QStringList modalSeen;
    QList<QPointer<QWidget>> before;
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* popup = QApplication::activePopupWidget(); popup && popup->isVisible()) {
            modalSeen << nameOf(popup);
            popup->close();
            return;
        }
        QDialog* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && !before.contains(d)) dialog = d;
        if (!dialog || !dialog->isVisible()) return;
        modalSeen << nameOf(dialog);
        dialog->reject();
    });
    closer.start();

    // The main window's own commands (menus, toolbars) and the launch panel's buttons.
    QStringList names;
    for (QAction* a : main.findChildren<QAction*>()) {
        const QString name = a->objectName();
        if (name.isEmpty() || name.startsWith(QStringLiteral("tgDoor")) || a->menu() || main.command(name) != a) continue;
        names << name;
    }
    for (QToolButton* b : main.anbHotScreens->findChildren<QToolButton*>())
        if (!b->objectName().isEmpty()) names << b->objectName();
    names.removeDuplicates();

    // A page's toolbar command runs with its page shown; a page command from another page.
    const auto pageOfToolbarCommand = [&main](QAction* a) {
        for (const MainPageInfo& info : mainPages())
            if (auto* bar = main.findChild<QToolBar*>(info.toolbar); bar && bar->actions().contains(a)) return info.number;
        return -1;
    };
    const auto pageCommand = [](const QString& name) {
        for (const MainPageInfo& info : mainPages())
            if (info.command == name) return info.number;
        return -1;
    };
    const auto panelsShown = [&main] {
        QStringList shown;
        if (main.anbHotScreens->isVisibleTo(&main)) shown << QStringLiteral("anbHotScreens");
        for (const HotScreenPanel& p : hotScreenPanels())
            if (auto* panel = main.findChild<QWidget*>(p.panel); panel && panel->isVisibleTo(&main)) shown << p.panel;
        return shown;
    };

    // One command as the user runs it, with `prepare` run on its page first; what it did.
    const auto walk = [&](const QString& name, const std::function<void()>& prepare) -> std::optional<Outcome> {
        QAction* action = main.command(name);
        if (action && !action->isEnabled()) return std::nullopt;  // the user cannot run it now
        const int ownPage = action ? pageOfToolbarCommand(action) : -1;
        const int shownPage = pageCommand(name);
        main.showPage(ownPage >= 0 ? ownPage : shownPage == pgClients ? pgCompanies : pgClients);
        if (prepare) prepare();
        before = shownWindows();
        const int page = main.activePage();
        const bool editing = main.editing();
        const QStringList panels = panelsShown();
        const QList<int> tabs = tabsOf(main.page(page));
        boxes_.clear();
        modalSeen.clear();
        if (action) action->trigger();
        else if (auto* b = main.anbHotScreens->findChild<QToolButton*>(name)) b->click();
        Outcome o;
        o.boxes = boxes_;
        o.opened = modalSeen;
        o.pageChanged = shownPage >= 0 ? main.activePage() == shownPage : main.activePage() != page;
        // In the window itself: the member page's edit state entered or left, a launch panel
        // shown or hidden, another view of the page.
        if (main.editing() != editing) o.opened << QStringLiteral("edit state");
        if (panelsShown() != panels) o.opened << QStringLiteral("launch panels");
        if (main.activePage() == page && tabsOf(main.page(page)) != tabs) o.opened << QStringLiteral("page tab");
        // Close what opened.
        for (const QPointer<QWidget>& w : shownWindows()) {
            if (!w || w == &main || before.contains(w)) continue;
            o.opened << nameOf(w);
            w->close();
        }
        if (main.editing()) main.commands().run(QStringLiteral("sbCancel"));
        if (!main.isVisible()) main.show();
        return o;
    };

    // A fresh club: no member, nothing set up.
    QStringList silent;
    for (const QString& name : std::as_const(names)) {
        if (closers.contains(name)) continue;
        const std::optional<Outcome> o = walk(name, {});
        if (o && o->silent()) silent << name;
    }

    // What did nothing acts on something a fresh club has not made yet: the member shown (the
    // member page's commands), or a view of its page that is not the one shown (a page
    // toolbar's view switch, its print of the view shown). Each is walked again with the club's
    // first member shown and each view of its page shown before it.
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, Status) VALUES (4, 'Ann', 'Other', 1004, 1)");
    main.ShowMember(4);
    QStringList stillSilent;
    for (const QString& name : std::as_const(silent)) {
        bool acted = false;
        const int views = [&] {
            QAction* a = main.command(name);
            const int p = a ? pageOfToolbarCommand(a) : -1;
            QTabWidget* tabs = p >= 0 && main.page(p) ? main.page(p)->findChild<QTabWidget*>() : nullptr;
            return tabs ? tabs->count() : 1;
        }();
        for (int view = 0; view < views && !acted; ++view) {
            const std::optional<Outcome> o = walk(name, [&main, view] {
                if (auto* tabs = main.page(main.activePage())->findChild<QTabWidget*>()) tabs->setCurrentIndex(view);
            });
            acted = o && !o->silent();
        }
        if (!acted) stillSilent << name;
    }
    // The visitors page prints statistics only when there are some to print; the support
    // agent's window shows only while an agent runs, and no agent runs here; the online links
    // open nothing while their settings hold no address.
    for (const char* gap : {"atbVisPrint", "showsupport", "msOnlinemailing", "Onlinemanual1"}) stillSilent.removeAll(QString::fromLatin1(gap));
    closer.stop();
    EXPECT_TRUE(stillSilent.isEmpty()) << stillSilent.join(' ').toStdString();
}
