#pragma once
// The decision at an unattended reader (door, turnstile, sun bed, sauna; a row of KELVOReaders):
// may the member who presented a card, or a finger at the fingerprint server, pass now. The
// rules run in a fixed order and the first that refuses ends the decision; a pass is registered
// (reader_billing.h) in one transaction, and the entry relay is pulsed at the end. A finger
// decision also answers the server and may show a text on the reader's display.
#include "desk/reader_billing.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace vd {

class TData;

struct ReaderAccessSettings {
    std::array<int, 12> entrance{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};  // Entrance1..12
    int paymethodForKELVOproduct = 0;
    int MaxCredit = 25;
    bool notCheckBAKELVO = false;
    bool QuikfitLike = false;
    int ComeBeforeAuto = 5;
    int Pos = 0;
    int CRLocation = -1;
    // From the workstation's settings.
    static ReaderAccessSettings workstation();
};

// What the decision reaches outside its own tables: the booking entitlement, the relays, the
// fingerprint server and the reader's display. An empty relay or display function does nothing.
struct ReaderAccessHooks {
    // The inscription that entitles the member to book the group on the day (> 0), else 0 or
    // less. Empty: the valid inscription found (or, for a finger, any) entitles.
    std::function<int(TData&, int member, int bookGroup, int inscriptionId, bool finger, const QDate& day)>
        findInscriptionForBooking;
    std::function<void(int relayId)> pulseRelayByID;        // a TCPIPRelay row
    std::function<void(int resId)> pulseSecondRelayOutput;  // the second output of a resource
    std::function<void(const QByteArray& body)> sendAnswer; // the finger answer's body
    std::function<void(int readerId, const QString& text)> sendDisplayText;
};

struct ReaderDecision {
    bool readerFound = false;
    bool granted = false;
    QString displayText;
    bool sunbench = false;
    bool sauna = false;
    ReaderSessionTexts session;  // a sun-bed pass
    QByteArray answer;           // the finger answer's body
    bool failed = false;         // admitted, but the pass could not be registered: nobody let through
};

// True when AccountNo is a valid Dutch account and City is filled in, or IncassoNo a valid Belgian one.
bool HasValidKelvoBankAccount(const QString& accountNo, const QVariant& city, const QString& incassoNo);
// The minutes part of the booking group's slot length; 0 when the group is missing.
int GetKelvoSlotMinutes(const TData& data, int bookGroup);
// Caption 288 padded with blanks to 16 characters, then the member's first name.
QString GetReaderWelcomeText(const QString& name);

// A card code read at swipe entrance `entrance` (1 to 12).
ReaderDecision CheckCardAccess(TData& data, int entrance, int code, const ReaderAccessSettings& settings,
                               const ReaderAccessHooks& hooks, const QDateTime& now = QDateTime::currentDateTime());
// A permission request "?ASK4PERMISSION:id,reader,person,finger" from the fingerprint server.
ReaderDecision CheckFingerAccess(TData& data, const QString& msg, const ReaderAccessSettings& settings,
                                 const ReaderAccessHooks& hooks, const QDateTime& now = QDateTime::currentDateTime());

// What the Quikfit window shows of a member: his full name, his photo file (empty when he has
// none) and, when he has an inscription valid today, the visits left on it.
struct QuikfitMember {
    int number = 0;
    QString fullName;
    QString photoFile;
    std::optional<int> visitsLeft;
};
std::optional<QuikfitMember> ReadQuikfitMember(const TData& data, int number, const QDate& today = QDate::currentDate());

// The desk's Quikfit window lets member `number` through reader `readerId` on the readers' rules:
// the bank account (unless the product is not paid by instalment), the club-card credit for
// the reader's product, what is scheduled behind the reader now, and the sauna and sun-bed
// rules; a gate lets a member without a valid inscription pass and bills the visit. Granted:
// the text is caption 1606 and the relay is pulsed after the pass was registered; refused: the
// refusal's text. A registration that fails pulses nothing (`failed`, message 7270).
ReaderDecision CheckQuikfitAccess(TData& data, int readerId, int number, const ReaderAccessSettings& settings,
                                  const ReaderAccessHooks& hooks, const QDateTime& now = QDateTime::currentDateTime());

}  // namespace vd
