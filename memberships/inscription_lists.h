#pragma once
// The confirmation list of a member's inscriptions that letters print: each inscription that
// overlaps the letter period, with its type, dates and what is paid of it.
#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace vd {

class TData;

// An inscription from `start` to `end` belongs in the letter of the period from..until when it
// starts or ends inside the period (both ends included) or runs from before it to after it.
// Without a period (either date empty) none does.
bool InscriptionInLetterPeriod(const QDate& start, const QDate& end, const QDate& from, const QDate& until);

struct ConfirmationRow {
    QString InsType;
    QDate StartDate;
    QDate EndDate;
    QString AmountPaid;  // in the money format
};
// The member's inscriptions in the letter period, in the order of his inscription list.
std::vector<ConfirmationRow> ConfirmationInscriptions(const TData& data, int memberNumber, const QDate& from, const QDate& until);

// A member's inscriptions as the client self-service screen lists them, with his name and the
// language its titles are in.
struct ClientInscriptionLine {
    QString InsType;
    QDate StartDate;
    QDate EndDate;
    int VisitsDone = 0;
    std::optional<int> Visitsleft;  // none: no visit limit
};
struct ClientInscriptionList {
    QString FullName;
    int NativeLang = 0;  // the member's own language (0 English .. 9 Greek)
    std::vector<ClientInscriptionLine> lines;  // in the order of his inscription list
};
ClientInscriptionList ClientInscriptions(const TData& data, int memberNumber);

// The confirmation letters of a member for a period the user picks, which the statistics' period
// dialog prints; the inscription page opens it through this hook. Empty: that dialog is not part
// of this version.
struct ConfirmationLetterHooks {
    std::function<void(TData& data, QWidget* parent, int memberNumber)> printConfirmationLetters;
};

}  // namespace vd
