/*
 * Stores commands by name and runs them in stages. Registration, lookup and run pass each name
 * through resolve, so an alias reaches its command's entry. Set an alias before registering
 * anything under that name, or the earlier entry can no longer be reached by it.
 */
#include "core/frame/frame_commands.h"

namespace vd {

// An empty handler leaves the entry and its steps in place.
void CommandTable::setHandler(const QString& name, Handler handler) { entries_[resolve(name)].handler = std::move(handler); }

void CommandTable::setAlias(const QString& name, const QString& command) {
    if (name != command) aliases_.insert(name, command);
}

void CommandTable::addBefore(const QString& name, Step step) {
    if (step) entries_[resolve(name)].before.push_back(std::move(step));
}

void CommandTable::addAfter(const QString& name, Handler step) {
    if (step) entries_[resolve(name)].after.push_back(std::move(step));
}

// Follows one link only: with a to b and b to c, a gives b.
QString CommandTable::resolve(const QString& name) const { return aliases_.value(name, name); }

bool CommandTable::hasHandler(const QString& name) const { return bool(handler(name)); }

CommandTable::Handler CommandTable::handler(const QString& name) const {
    const auto it = entries_.constFind(resolve(name));
    return it == entries_.constEnd() ? Handler() : it->handler;
}

CommandTable::Outcome CommandTable::run(const QString& name) const {
    const auto it = entries_.constFind(resolve(name));
    if (it == entries_.constEnd()) return Outcome::NotAvailable;
    // A copy: a handler may change the table (a screen that installs another).
    const Entry entry = *it;
    for (const Step& step : entry.before)
        if (!step()) return Outcome::Stopped;
    if (!entry.handler) return Outcome::NotAvailable;
    entry.handler();
    for (const Handler& step : entry.after) step();
    return Outcome::Done;
}

}  // namespace vd
