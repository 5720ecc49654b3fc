#pragma once
// New inscriptions booked without a form, as the inscription form books one when a caller drives
// it unshown (group linking, the federation's member sets): the form takes the type, makes its
// type choice, takes the start date and recomputes for it, takes the first payment choice when
// asked and saves as its OK would. The booker goes through the same steps on the same rules
// (applyInscriptionType, SaveInscription) with the values as the form would show and read them
// back, so a booking stores the rows the form's would; what is the same for every member it books
// (the offered types, the club's origin and country, the sales day, the type's windows and status
// reductions) it reads once, so a set of members costs the save's own work per member.
#include "memberships/inscription_records.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>

namespace vd {

class TData;

class UnshownInscriptionBooker {
public:
    // firstPayment: the first payment choice is taken (the federation's bookings); otherwise the
    // choice stays as the type choice left it (group linking).
    UnshownInscriptionBooker(TData& data, bool firstPayment);
    ~UnshownInscriptionBooker();
    UnshownInscriptionBooker(const UnshownInscriptionBooker&) = delete;
    UnshownInscriptionBooker& operator=(const UnshownInscriptionBooker&) = delete;

    // Books a new inscription of the type for the member from `start`. The row as stored (its ID
    // and dates); nothing when the type is not offered (message 3302), the type choice refused (a
    // type the member holds and may hold once: 300; a type that needs a valid inscription: 318)
    // or the save refused, with the refusal's text in *error. Throws DbError or ScheduleError
    // when a step fails; the save then wrote nothing.
    std::optional<InscriptionRecord> book(int memberNumber, int typeId, const QDate& start, QString* error = nullptr);

private:
    struct Facts;
    TData& data_;
    bool firstPayment_;
    std::unique_ptr<Facts> facts_;
};

// The values of a new inscription as the inscription form shows them and reads them back: the
// amounts and percentages through their texts, the service counts within the form's 0 to 99.
InscriptionRecord InscriptionAsShown(const InscriptionRecord& row);

}  // namespace vd
