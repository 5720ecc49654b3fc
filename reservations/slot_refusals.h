#pragma once
// The slots a command over several slots at once left out, each with the message that says why,
// and the one text that lists them for the user: a run refuses slot by slot and says so once, at
// its end, never silently.
#include <QString>
#include <QStringList>
#include <QTime>
#include <vector>

namespace vd {

// The heading of the list of slots left out.
inline constexpr int kMsgSlotsLeftOut = 7030;
// A slot whose writing failed (the program's message 522) and the slots after it, which the run
// did not reach.
inline constexpr int kMsgSlotNotSaved = 522;
inline constexpr int kMsgSlotNotHandled = 7047;

struct SlotRefusal {
    QString where;        // the resource's name when a run covers several; empty: the run's one
    QTime start;
    int message = 0;      // the refusal's message by number
    QStringList args;     // its arguments, in order
};

// Message kMsgSlotsLeftOut followed by one line per refusal: the resource (when named), the start
// as "hh:mm" and the message's text with its arguments. Empty when nothing was left out.
QString SlotRefusalsText(const std::vector<SlotRefusal>& refusals);

}  // namespace vd
