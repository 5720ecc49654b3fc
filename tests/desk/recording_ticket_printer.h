#pragma once
// A check-in's reservation tickets caught instead of printed: which ticket came out and what it
// said, and letter template 1000 as a club keeps it.
#include "core/db/data_module.h"
#include "desk/fitness_ticket.h"

#include <QDir>
#include <QFile>
#include <QTextDocument>
#include <vector>

namespace vd::test {

struct RecordingTicketPrinter {
    struct Printed {
        bool merged = false;  // the template's text, else the desk's ticket
        QString text;         // the merged text, or the ticket's client and time to come
    };
    std::vector<Printed> printed;

    ReservationTicketPrinter printer() {
        ReservationTicketPrinter p;
        p.printTicket = [this](const FitnessTicket& t) {
            QString text;
            for (const auto& [label, value] : t.mainBand) text += value + QLatin1Char('|');
            printed.push_back({false, text});
            return true;
        };
        p.printDocument = [this](QTextDocument& document) {
            printed.push_back({true, document.toPlainText()});
            return true;
        };
        return p;
    }
};

// Letter template 1000 in the interface language's template folder.
inline void writeReservationTicketTemplate(const TData& data) {
    const QString folder = QDir(data.AppDir).filePath(data.UILanguage);
    QDir().mkpath(folder);
    QFile f(folder + "/1000_reservation.rtf");
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write("{\\rtf1\\ansi Booked: @[ReservationResource]@ at @[ReservationTime]@\\par}");
}

}  // namespace vd::test
