/*
 * Turns a country's coin and note values into labelled denominations, adds up the counts typed
 * beside them, and opens or closes a cash session with the resulting total. The denominations come
 * from the club's country row or from the fixed euro set, and the sum is taken in whole cents, so
 * coins and notes share one unit. Saving takes the total as text, not the counts, so the caller
 * must put the sum into the total edit first. Nothing is kept here between calls: the session
 * lives in the database, and questions and printing go through the caller's hooks.
 */
#include "pos/cash_count.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/frame/main_window_rules.h"

namespace vd {

// Skips n - 1 blanks, then reads digits. With "5 10 20" and n = 2 the one blank is at index 1, so
// start is 2, end stops at 4 and the result is 10. The text itself is not trimmed, so a leading
// blank makes the first place empty.
int ExtractNumberAt(const QString& text, int n) {
    if (text.trimmed().isEmpty() || n < 1) return 0;
    qsizetype start = 0;
    for (int blanks = 0; blanks < n - 1; ++blanks) {
        const qsizetype at = text.indexOf(QLatin1Char(' '), start);
        if (at < 0) return 0;
        start = at + 1;
    }
    qsizetype end = start;
    while (end < text.size() && text.at(end) >= QLatin1Char('0') && text.at(end) <= QLatin1Char('9')) ++end;
    if (end == start) return 0;
    bool ok = false;
    const int value = text.mid(start, end - start).toInt(&ok);
    return ok ? value : 0;  // a run too long for a number is none
}

namespace {

const QString kEuroName = QStringLiteral("\u20ac");
const QString kCentName = QStringLiteral("ct");

// From 100 cents up the label uses the currency name: 200 gives "2" with curName, 50 gives "50"
// with coinName.
QString coinLabel(int cents, const QString& curName, const QString& coinName) {
    return cents >= 100 ? QStringLiteral("%1 %2").arg(cents / 100).arg(curName) : QStringLiteral("%1 %2").arg(cents).arg(coinName);
}

}  // namespace

CurrencyDenominations EuroDenominations() {
    constexpr std::array<int, 8> coins{1, 2, 5, 10, 20, 50, 100, 200};
    constexpr std::array<int, 7> notes{5, 10, 20, 50, 100, 200, 500};
    CurrencyDenominations d;
    for (size_t i = 0; i < coins.size(); ++i) d.coins[i] = {coins[i], coinLabel(coins[i], kEuroName, kCentName)};
    // Notes are listed in whole units but stored in cents, so 5 becomes 500.
    for (size_t i = 0; i < notes.size(); ++i) d.notes[i] = {notes[i] * 100, QStringLiteral("%1 %2").arg(notes[i]).arg(kEuroName)};
    d.curName = kEuroName;
    return d;
}

CurrencyDenominations DenominationsOf(const std::optional<CountryCurrency>& country) {
    if (!country || country->euro) return EuroDenominations();
    CurrencyDenominations d;
    for (int i = 0; i < 8; ++i) {
        // Places count from 1, the array from 0. A country with fewer than eight coins gets 0 for
        // the rest, which shown() then hides.
        const int cents = ExtractNumberAt(country->coins, i + 1);
        d.coins[size_t(i)] = {cents, coinLabel(cents, country->curName, country->coinName)};
    }
    for (int i = 0; i < 7; ++i) {
        const int units = ExtractNumberAt(country->notes, i + 1);
        d.notes[size_t(i)] = {units * 100, QStringLiteral("%1 %2").arg(units).arg(country->curName)};
    }
    d.curName = country->curName;
    return d;
}

std::optional<CountryCurrency> ReadCountryCurrency(const TData& data, int countryId) {
    namespace c = tbl::Countries;
    const auto rows = selectRows(data, c::TABLE, data.dialect().ident(c::ID) + QStringLiteral(" = ?"), {countryId});
    if (rows.empty()) return std::nullopt;
    const QVariantMap& r = rows.front();
    CountryCurrency out;
    out.euro = valueOf(r, c::Euro).toBool();
    out.coins = valueOf(r, c::Coins).toString();
    out.notes = valueOf(r, c::Notes).toString();
    out.curName = valueOf(r, c::CurName).toString();
    out.coinName = valueOf(r, c::CoinName).toString();
    return out;
}

CurrencyDenominations LoadCurrencyDenominations(TData& data) { return DenominationsOf(ReadCountryCurrency(data, clubCountryCode(data))); }

Money CountCash(const CurrencyDenominations& denominations, const std::array<QString, 8>& coinTexts,
                const std::array<QString, 7>& noteTexts) {
    int64_t cents = 0;
    const auto add = [&cents](const Denomination& d, const QString& text) {
        bool ok = false;
        // An empty text or one like "2.5" fails to convert and adds nothing, nor does a hidden
        // denomination, whatever its edit holds.
        const qlonglong count = text.trimmed().toLongLong(&ok);
        if (ok && d.shown()) cents += int64_t(d.cents) * count;
    };
    for (size_t i = 0; i < coinTexts.size(); ++i) add(denominations.coins[i], coinTexts[i]);
    for (size_t i = 0; i < noteTexts.size(); ++i) add(denominations.notes[i], noteTexts[i]);
    return RoundToCents(Money::fromCents(cents));
}

bool KeypadAcceptsKey(const QString& text, QChar key, QChar separator, bool totalEdit) {
    const qsizetype sep = text.indexOf(separator);
    if (key == separator) return totalEdit && sep < 0;
    if (!key.isDigit()) return false;
    // The key is taken as appended at the end: "12,5" has one decimal and accepts a digit, "12,50"
    // has two and refuses it.
    return sep < 0 || text.size() - sep - 1 < 2;
}

CashCountResult SaveCashCount(TData& data, const CashCountRequest& request, const QString& totalText, const CashCountHooks& hooks) {
    const QString typed = totalText.trimmed();
    // The text is checked before either branch, so a bad total returns before any session is
    // touched.
    const std::optional<double> number = parseDecimalNumber(typed);
    if (typed.isEmpty() || !number) return CashCountResult::NoTotal;
    const Money total = RoundToCents(Money::fromString(typed));

    if (!request.closing) {
        const OpenedCashSession opened = OpenCashSessionChecked(data, request.scope, total, request.now);
        return opened.outcome == CashSessionWrite::Done ? CashCountResult::Saved : CashCountResult::AlreadyOpen;
    }

    if (request.checkOnClose) {
        const std::optional<CashSession> current = CurrentCashSession(data, request.scope);
        // The count belongs to one sales day; if the current session is another one, its expected
        // cash must not be compared with this total.
        if (!current || current->salesDay != request.salesDay || !current->open) return CashCountResult::NotOpen;
        const Money expected = RoundToCents(current->registered + current->cashIn);
        // Without a confirmDifference hook a difference counts as No, and the session stays open.
        if (total != expected && !(hooks.confirmDifference && hooks.confirmDifference(FormatMoney(total), FormatMoney(expected))))
            return CashCountResult::KeptOpen;
    }
    // The session may have changed while the question was on screen, so the outcome of the close
    // decides, not the earlier read.
    const ClosedCashSession closed =
        CloseCashSessionChecked(data, request.scope, request.salesDay, total, request.userNumber, request.now);
    if (closed.outcome != CashSessionWrite::Done) return CashCountResult::NotOpen;
    // The session is closed with its Z marker already; the tickets of its Z follow.
    if (request.printZState && hooks.confirmPrintZ && hooks.confirmPrintZ() && hooks.printZ) {
        ZTicketRequest z;
        z.pos = closed.session.pos;
        z.salesDay = closed.session.salesDay;
        z.salesDate = closed.session.dateIn;
        z.period = closed.zPeriod;
        z.perUser = request.scope.cashOpening != 0;
        z.userNumber = request.userNumber;
        hooks.printZ(z);
    }
    return CashCountResult::Saved;
}

}  // namespace vd
