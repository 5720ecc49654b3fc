#pragma once
// The text protocol of the handheld order terminals, as every command handler sees it: the
// fields of a request, the connection's entry (who is logged in, at which point of sale), and the
// context a handler works in (its own data module connection, a copy of the settings, the
// connection to write acceptance words to, and the print worker that runs after the reply).
//
// A request is one text: the command word, then fields separated by one blank; free text that
// may hold blanks follows byte 02. A reply is text followed by byte 03; an empty reply is not
// sent. Handlers return their reply WITHOUT the 03 and never send it themselves.
#include "core/base/money.h"

#include <QByteArray>
#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace vd {
class TData;
class TicketPrinter;
struct WorkstationSettings;
}  // namespace vd

namespace vd::online {

inline constexpr char kHandheldEnd = '\x03';       // ends every reply and every message
inline constexpr char kHandheldFreeText = '\x02';  // starts the free-text field of a request
// The longest request taken; a longer one is dropped unanswered.
inline constexpr int kHandheldMaxRequest = 16 * 1024;

// The bytes of the wire as text and back. The terminals speak the Western Windows code page.
QString HandheldDecode(const QByteArray& bytes);
QByteArray HandheldEncode(const QString& text);

// Field `index` of `text` split at `separator`, counting from 1 (the command word is field 1).
// An empty text, an index of 0 or less or a field beyond the end gives an empty text; two
// separators in a row give an empty field; a trailing separator changes nothing.
QString GetToken(QChar separator, const QString& text, int index);

// The free text of a request: what follows the first byte 02, up to the next 02 or the end;
// empty when the request has no 02.
QString HandheldFreeText(const QString& request);

// Numbers of the fields. A text that is no number (empty, letters, blanks, a second sign, an
// overflow, more than 64 characters) gives nothing: never 0 by accident.
// A whole number, optionally signed, within 32 bits.
std::optional<int> HandheldInt(const QString& field);
// A quantity: decimal with '.' or ',' as separator ("2", "1.5", "-1"); finite.
std::optional<double> HandheldNumber(const QString& field);
// An amount with at most four decimals, '.' or ',' as separator ("3.50", "-2,5", "12").
std::optional<Money> HandheldMoney(const QString& field);

// Thrown by a handler for a field that must be a number and is not: the command ends without
// an answer and the log says why (what the terminal has always been given for such a request).
class HandheldFieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// The same conversions, throwing HandheldFieldError naming `what` when the field is no number.
int HandheldRequireInt(const QString& field, const char* what);
Money HandheldRequireMoney(const QString& field, const char* what);
double HandheldRequireNumber(const QString& field, const char* what);

// What one connection last read of a table with GETTABLE: the lines it was shown, so a later
// TABLEUPDATE on that connection replaces only those (and only while they are unchanged: a line
// part paid or repriced at a desk keeps its stamp, not its quantity or amount).
struct HandheldLineRead {
    int lineId = 0;     // TableList.ID
    QDateTime stamp;    // TableList.Stamp as read
    double amount = 0;  // TableList.Amount (the quantity) as read
    Money priceInclVat; // TableList.PriceInclVAT as read
};
struct HandheldTableRead {
    int tableId = 0;    // 0: nothing read yet
    std::vector<HandheldLineRead> lines;
};

// One accepted connection. The login belongs to the connection: a new connection is a new entry,
// not logged in, whatever address it comes from.
struct HandheldClient {
    quint64 connectionId = 0;  // unique for the server's run
    QString RemoteAddress;     // the peer's address as text (an IPv4 peer as "10.0.0.9")
    QDateTime ConnectedAt;
    QString UserName;          // Users.UserName as stored; empty while not logged in
    int UserNumber = 0;        // Users.Number; 0 before a login
    int Pos = 0;               // the point of sale last asked for with GETPRODUCTLIST
    bool MFlag = false;        // reported by STATUS; nothing sets it yet
    bool OFlag = false;
    HandheldTableRead lastReadTable;
    bool loggedIn() const { return !UserName.isEmpty(); }
};

// The printers a handheld command prints on. A print job opens the one it needs; nullptr when
// the workstation has none of that kind.
enum class HandheldPrinterKind {
    Ticket,   // the bill printer (TicketPrinterDevice)
    Kitchen,  // KitchenPrinterDevice
    Bar,      // TablePrinterDevice
};
class HandheldPrinters {
public:
    virtual ~HandheldPrinters();
    virtual std::unique_ptr<TicketPrinter> open(HandheldPrinterKind kind) const = 0;
};
// The printers the settings name (WorkstationTicketPrinter and its kitchen and bar kin).
std::shared_ptr<const HandheldPrinters> SettingsHandheldPrinters(const WorkstationSettings& settings);

// Failed logins per address: five within 15 minutes lock the address for 15 minutes.
class HandheldLoginGuard;

// What a handler works with. The server gives each command a context on its own thread; tests
// give one over a test data module (tests/support/handheld_test_context.h).
class HandheldContext {
public:
    using PrintJob = std::function<void(TData& data)>;
    virtual ~HandheldContext();
    // The server thread's data module: data().database() is that thread's own connection.
    // Never CurrentUser(): the waiter is the client's UserNumber.
    virtual TData& data() = 0;
    // A copy of the workstation's settings taken when the server started.
    virtual const WorkstationSettings& settings() const = 0;
    // Writes message + 03 to the connection at once (an acceptance word before printing).
    virtual void send(const QByteArray& message) = 0;
    // Runs `printJob` on the print worker, with a data module connection of its own, after the
    // reply was sent and the command's transaction committed; jobs run in the order given. A
    // command that fails drops its jobs. A job claims the lines it prints (marks them, so that no
    // other desk sends them too) and clears the marks again when the printer refuses the job.
    virtual void afterReply(PrintJob printJob) = 0;
    // A line of the server log (the date and time are added).
    virtual void log(const QString& text) = 0;
    // False once the connection is gone: a handler checks it before its commit and rolls back
    // (the handheld never learns of a write it was not told about).
    virtual bool connectionOpen() const = 0;
    // The printers of this workstation (to be captured by print jobs).
    virtual std::shared_ptr<const HandheldPrinters> printers() const = 0;
    // The failed-login counter of the server (LOGIN).
    virtual HandheldLoginGuard& loginGuard() = 0;
    // Closes the connection once the reply was sent (LOGOUT).
    virtual void closeAfterReply() = 0;
};

// A command handler: the fields the command table lists, in its order (free text last), and the
// reply WITHOUT 03; empty: no answer. A handler may throw (HandheldFieldError, DbError): the
// command ends, its message is logged and nothing is answered.
using HandheldHandler = QString (*)(HandheldContext& context, HandheldClient& client, const QStringList& fields);

}  // namespace vd::online
