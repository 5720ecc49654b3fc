#pragma once
// The main window's commands as a table: a command (a menu entry, tool button or launch button,
// by its component name) has one handler, the screen or action it runs, and may have steps
// before it (a check that can stop it, a clean-up that must come first) and after it (what
// follows a screen that was shown). The frame fills the table with its own commands; each
// subsystem's frame module adds its screens and steps. Nothing here needs a window, so the
// table is tested on its own.
#include <QHash>
#include <QString>
#include <functional>
#include <vector>

namespace vd {

class CommandTable {
public:
    using Handler = std::function<void()>;
    // A step before the handler; false stops the command (the step has said why).
    using Step = std::function<bool()>;

    enum class Outcome {
        Done,          // the handler ran, then the steps after it
        Stopped,       // a step before the handler stopped the command
        NotAvailable,  // no handler: the screen is not part of the program yet
    };

    // The handler of a command; replaces the one set before. An empty handler removes it.
    void setHandler(const QString& name, Handler handler);
    // A second name for a command: a launch button that runs its menu entry.
    void setAlias(const QString& name, const QString& command);
    void addBefore(const QString& name, Step step);
    void addAfter(const QString& name, Handler step);

    // The command a name stands for (itself when it is no alias).
    QString resolve(const QString& name) const;
    bool hasHandler(const QString& name) const;
    // The handler alone, without the steps (named hooks such as "beforeExit"); empty when none.
    Handler handler(const QString& name) const;

    // The steps before, the handler, the steps after. The steps after run only when the
    // handler did; the steps before run also when there is no handler.
    Outcome run(const QString& name) const;

private:
    struct Entry {
        Handler handler;
        std::vector<Step> before;
        std::vector<Handler> after;
    };
    QHash<QString, Entry> entries_;
    QHash<QString, QString> aliases_;
};

}  // namespace vd
