#include "memberships/membership_sale.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/users/current_user.h"
#include "members/edit_access_log.h"
#include "memberships/membership_payment.h"
#include "memberships/membership_store.h"
#include "ledger/loyalty_points.h"

#include <cmath>

namespace vd {

MembershipRecord NewMembershipDraft(int clientId, const QDate& today) {
    MembershipRecord m;
    m.ClientID = clientId;
    m.Status = 1;
    m.StartDate = today;
    m.StartPayDate = today;
    m.Restart = false;
    m.Restarted = false;
    return m;
}

int ApplyMembershipType(MembershipRecord& m, const MembershipTypeRecord& type) {
    const QDate start = m.StartDate;
    const QDate end = MembershipPeriodEnd(start, type);
    m.EndDate = end;
    m.PriceInclVat = type.AmountInclVAT;
    m.AmountInclVat1 = type.AmountInclVat1;
    m.VATPercent = type.VATPercent;
    m.MaxVisits = type.MaxVisits;
    m.Restart = type.Restart;
    m.MShipID = type.ID;
    m.StartPayDate = start;
    if (type.Expdays != 0 || type.MaxPeriod.value_or(0) > 1) {
        const auto point = MembershipRenewalPoint(end, type);
        m.ExpirDate = point ? *point : QDate();
    }
    return PreselectedPaymentItem(type);
}

MembershipSnapshot MembershipSnapshot::of(const MembershipRecord& m) {
    MembershipSnapshot s;
    s.StartDate = m.StartDate;
    s.EndDate = m.EndDate;
    s.ExpirDate = m.ExpirDate;
    s.StartPayDate = m.StartPayDate;
    s.MaxVisits = m.MaxVisits;
    s.Restart = m.Restart;
    s.OrigPrice = m.OrigPrice;
    return s;
}

int MembershipSalePoints(const MembershipTypeRecord& type, Money total, double pointsPurchaseIns) {
    if (type.Points) return *type.Points;
    if (pointsPurchaseIns > 0) return int(std::floor(total.toDouble() / pointsPurchaseIns + 1e-9));
    return 0;
}

namespace {

// The captions of the values an edit reports, in the order the log lists them.
QStringList changedValues(const MembershipSnapshot& before, const MembershipSnapshot& after) {
    QStringList out;
    if (before.StartDate != after.StartDate) out << GetCaption(405);
    if (before.EndDate != after.EndDate) out << GetCaption(404);
    if (before.ExpirDate != after.ExpirDate) out << GetCaption(16);
    if (before.StartPayDate != after.StartPayDate) out << GetCaption(313);
    if (before.Restart != after.Restart) out << GetCaption(272);
    if (before.MaxVisits != after.MaxVisits) out << GetCaption(196);
    if (RoundToCents(before.OrigPrice.value_or(Money())) != RoundToCents(after.OrigPrice.value_or(Money())) ||
        before.OrigPrice.has_value() != after.OrigPrice.has_value())
        out << GetCaption(1282);
    return out;
}

}  // namespace

MembershipSaveResult SaveMembership(TData& data, MembershipSave save) {
    MembershipSaveResult result;
    if (save.paymentItem < 0 || save.paymentItem >= kPaymentChoiceCount) {
        result.status = MembershipSaveStatus::NoPaymentChoice;
        return result;
    }
    MembershipRecord& m = save.edited;
    const auto type = readMembershipType(data, m.MShipID);
    const QString typeName = type ? type->Name : QString();
    m.PaymentPeriods = save.paymentItem;
    if (save.isNew || save.priceChanged) m.AmountInclVat2 = m.PriceInclVat;
    // A lengthened membership grows by its amount per day.
    if (m.AmountInclVat1 > Money::fromRaw(1) && save.oldEndDate.isValid() && m.EndDate.isValid() &&
        m.EndDate > save.oldEndDate)
        m.AmountInclVat2 = RoundToCents(m.AmountInclVat2 + m.AmountInclVat1 * save.oldEndDate.daysTo(m.EndDate));
    m.SellDate = save.today;
    m.Caution = save.caution ? 1 : 0;

    Transaction tx(data.database());
    if (save.isNew) {
        m.UserID = CurrentUser().Number;
        m.Restarted = false;
        result.points = type ? MembershipSalePoints(*type, m.AmountInclVat2, save.pointsPurchaseIns) : 0;
        m.ID = insertMembership(data, m);
        LogEditAccess(data, m.ClientID, GetMessageText(211).arg(typeName));
    } else {
        const EditedRowWrite w = saveMembershipEdit(data, save.loaded, m);
        if (!w.found) {
            result.status = MembershipSaveStatus::Gone;
            return result;
        }
        if (!w.conflicts.empty()) {
            result.status = MembershipSaveStatus::Conflict;
            result.conflicts = w.conflicts;
            return result;
        }
        for (const QString& what : changedValues(MembershipSnapshot::of(save.loaded), MembershipSnapshot::of(m)))
            LogEditAccess(data, m.ClientID, GetMessageText(212).arg(typeName) + QStringLiteral(" : ") + what);
    }
    result.id = m.ID;
    if (result.points > 0)
        AddPointsHistory(data, m.ClientID, kPointsMembership, result.points, m.ID,
                         typeName + QLatin1Char(' ') + m.StartDate.toString(QStringLiteral("dd-MM-yyyy")));
    if (save.isNew) {
        for (const TypeProductRecord& p : readTypeProducts(data, m.MShipID)) {
            HandOutRecord h;
            h.IDMS = m.ID;
            h.ClientID = m.ClientID;
            h.ProdNo = p.ProdNo;
            h.ProdName = p.ProdName;
            addHandOut(data, h);
        }
        if (save.paymentItem == kMembershipPaymentRowChoice)
            CreateMshipsMonthlyPayment(data, m.ID, MembershipPaymentVariant::Sale, save.today);
    }
    tx.commit();
    return result;
}

int SellMembership(TData& data, int clientId, int typeId, const QDate& start, double pointsPurchaseIns, const QDate& today) {
    const auto type = readMembershipType(data, typeId);
    if (!type) return 0;
    MembershipSave save;
    save.isNew = true;
    save.edited = NewMembershipDraft(clientId, today);
    save.edited.StartDate = start;
    save.paymentItem = ApplyMembershipType(save.edited, *type);
    save.oldEndDate = save.edited.EndDate;
    save.pointsPurchaseIns = pointsPurchaseIns;
    save.today = today;
    if (save.paymentItem < 0) return 0;
    const MembershipSaveResult r = SaveMembership(data, save);
    return r.saved() ? r.id : 0;
}

}  // namespace vd
