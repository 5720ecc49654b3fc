#pragma once
// What the coin reader settings window edits: the value each coin and note channel of the sun-bed
// kiosk's acceptor carries, how often the acceptor is polled, and the kiosk's tanning-frequency
// rules. Every field is checked before any key is written, so one bad number leaves the file and
// the program as they were.
#include <QString>
#include <array>

namespace vd {

// The coin boxes: index 0 and 7 none, 1 to 6 the coins of 5 c to 2 euro. The note boxes: 0 none,
// 1 to 4 the notes of 5 to 50 euro.
inline constexpr int kCoinChoices = 8;
inline constexpr int kNoteChoices = 5;
// The texts of the boxes' items, by index.
QString CoinChoiceText(int index);
QString NoteChoiceText(int index);

struct CoinReaderInput {
    std::array<int, 6> coins{};   // Coins1..Coins6
    std::array<int, 4> notes{};   // Banknotes1..Banknotes4
    QString Coinreaderperiod;     // not a whole number: 500
    QString PauseBetween1and2;
    QString NextVisitAfter;
    QString RestartnewSessionAfter;
    QString Percent1stSession;
    bool NotOccupSB = true;
};

// The fields as the program holds them now.
CoinReaderInput CoinReaderFromWorkstation();

// Which field is not a whole number.
enum class CoinReaderField { None, PauseBetween1and2, NextVisitAfter, RestartnewSessionAfter, Percent1stSession };
// The caption of the field's label.
int CoinReaderFieldCaption(CoinReaderField field);

// The first of the four rule fields that is not a whole number; None when all are.
CoinReaderField FirstBadCoinReaderField(const CoinReaderInput& input);

// Takes every field into its program-wide value and writes its key, so the kiosk uses the new
// values at once. False, with nothing written or changed, when a rule field is not a whole
// number (`bad` names it). A box index out of its list is taken as none.
bool SaveCoinReaderSettings(const CoinReaderInput& input, CoinReaderField* bad = nullptr);

}  // namespace vd
