/*
 * Carries the coin reader settings from the program-wide workstation settings into a plain struct
 * of box indexes and texts, and back. Saving first parses the four rule fields and stops at the
 * first bad one, before any setting changes. After that each value is set in memory and its key
 * stored by name. Box indexes and the polling period never block a save, as they fall back to 0
 * and 500.
 */
#include "desk/coin_reader_settings.h"

#include "core/settings/workstation_settings.h"

#include <optional>

namespace vd {

namespace {

// Spaces around the number are accepted, so " 12 " gives 12; empty text, "12.5" or a number too
// large for an int gives nullopt. Negative numbers pass.
std::optional<int> whole(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// With a count of 8, index 7 stays 7, while 8 and -1 become 0.
int inList(int index, int count) { return index >= 0 && index < count ? index : 0; }

}  // namespace

QString CoinChoiceText(int index) {
    static const char* const texts[kCoinChoices] = {"", "5 c", "10 c", "20 c", "50 c", "1 Euro", "2 Euro", ""};
    return index >= 0 && index < kCoinChoices ? QString::fromLatin1(texts[index]) : QString();
}

QString NoteChoiceText(int index) {
    static const char* const texts[kNoteChoices] = {"", " 5  Euro", "10 Euro", "20 Euro", "50 Euro"};
    return index >= 0 && index < kNoteChoices ? QString::fromLatin1(texts[index]) : QString();
}

CoinReaderInput CoinReaderFromWorkstation() {
    const WorkstationSettings& s = ws();
    CoinReaderInput in;
    // The settings number their channels from 1, the arrays from 0.
    for (int n = 1; n <= 6; ++n) in.coins[size_t(n - 1)] = s.coins(n);
    for (int n = 1; n <= 4; ++n) in.notes[size_t(n - 1)] = s.banknotes(n);
    in.Coinreaderperiod = QString::number(s.Coinreaderperiod);
    in.PauseBetween1and2 = QString::number(s.PauseBetween1and2);
    in.NextVisitAfter = QString::number(s.NextVisitAfter);
    in.RestartnewSessionAfter = QString::number(s.RestartnewSessionAfter);
    in.Percent1stSession = QString::number(s.Percent1stSession);
    in.NotOccupSB = s.NotOccupSB;
    return in;
}

int CoinReaderFieldCaption(CoinReaderField field) {
    switch (field) {
    case CoinReaderField::PauseBetween1and2: return 1002;
    case CoinReaderField::NextVisitAfter: return 1003;
    case CoinReaderField::RestartnewSessionAfter: return 1004;
    case CoinReaderField::Percent1stSession: return 1005;
    case CoinReaderField::None: break;
    }
    return 0;
}

// The order of the checks decides which field is reported when several are bad. Coinreaderperiod
// is left out because saving replaces an unreadable period.
CoinReaderField FirstBadCoinReaderField(const CoinReaderInput& in) {
    if (!whole(in.PauseBetween1and2)) return CoinReaderField::PauseBetween1and2;
    if (!whole(in.NextVisitAfter)) return CoinReaderField::NextVisitAfter;
    if (!whole(in.RestartnewSessionAfter)) return CoinReaderField::RestartnewSessionAfter;
    if (!whole(in.Percent1stSession)) return CoinReaderField::Percent1stSession;
    return CoinReaderField::None;
}

bool SaveCoinReaderSettings(const CoinReaderInput& in, CoinReaderField* bad) {
    const CoinReaderField first = FirstBadCoinReaderField(in);
    // Set on success too, to None, so the caller's variable never keeps an earlier result.
    if (bad) *bad = first;
    if (first != CoinReaderField::None) return false;
    WorkstationSettings& s = ws();
    // Only the key's name is passed on, so the new value has to be in the settings before each
    // call.
    const auto store = [](const QString& name) { storeSetting(name); };
    int* coins[6] = {&s.Coins1, &s.Coins2, &s.Coins3, &s.Coins4, &s.Coins5, &s.Coins6};
    for (int n = 0; n < 6; ++n) {
        *coins[n] = inList(in.coins[size_t(n)], kCoinChoices);
        store(QStringLiteral("Coins%1").arg(n + 1));
    }
    int* notes[4] = {&s.Banknotes1, &s.Banknotes2, &s.Banknotes3, &s.Banknotes4};
    for (int n = 0; n < 4; ++n) {
        *notes[n] = inList(in.notes[size_t(n)], kNoteChoices);
        store(QStringLiteral("Banknotes%1").arg(n + 1));
    }
    // These dereferences rely on the check above having parsed the same four texts.
    s.PauseBetween1and2 = *whole(in.PauseBetween1and2);
    store(QStringLiteral("PauseBetween1and2"));
    s.NextVisitAfter = *whole(in.NextVisitAfter);
    store(QStringLiteral("NextVisitAfter"));
    s.RestartnewSessionAfter = *whole(in.RestartnewSessionAfter);
    store(QStringLiteral("RestartnewSessionAfter"));
    s.Percent1stSession = *whole(in.Percent1stSession);
    store(QStringLiteral("Percent1stSession"));
    s.NotOccupSB = in.NotOccupSB;
    store(QStringLiteral("NotOccupSB"));
    // "250" is kept as 250 and "abc" becomes 500; the default replaces only text that does not
    // parse, so 0 stays 0.
    s.Coinreaderperiod = whole(in.Coinreaderperiod).value_or(500);
    store(QStringLiteral("Coinreaderperiod"));
    return true;
}

}  // namespace vd
