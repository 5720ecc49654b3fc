#pragma once
// The one command table of the handheld order server, in the order its words are tested, with
// each command's login rule and the request fields its handler is given, and the call of one
// request: ExecuteHandheldCommand.
#include "online/handheld_protocol.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace vd::online {

// Which fields of a request a handler is given: fields `fields[0..count)` of the request split
// at `separator` (counting the command word as 1), then the free text when `freeText`. Blank
// fields are taken from the text before the first byte 02.
struct HandheldFieldRule {
    char separator = ' ';
    int fields[4] = {0, 0, 0, 0};
    int count = 0;
    bool freeText = false;
};

struct HandheldCommand {
    const char* word;        // compared exactly: upper case, case counts
    bool needsLogin;         // refused with "Please log in" while the connection has no login
    HandheldFieldRule fields;
    HandheldHandler handler;
};

// Every command, in the order of testing.
const std::vector<HandheldCommand>& HandheldCommands();
// The command of a word; nullptr for a word that is none (no answer).
const HandheldCommand* FindHandheldCommand(const QString& word);
// The fields a rule takes from a request text.
QStringList HandheldFields(const HandheldFieldRule& rule, const QString& request);

// Interprets one request of a connection and returns the reply without 03 (empty: no answer).
// An unknown word gives nothing; a command that needs a login on a connection without one gives
// "Please log in". GETPRODUCTLIST's point of sale becomes the connection's Pos first (a text that
// is no number ends the command unanswered, Pos unchanged). Anything a handler throws is logged
// and answered with nothing, and *failed is set: the caller then drops the command's print jobs.
QString ExecuteHandheldCommand(HandheldContext& context, HandheldClient& client, const QByteArray& request,
                               bool* failed = nullptr);

// The request as the log shows it: the password of a LOGIN replaced by asterisks; a text that
// is no command only by its length.
QString HandheldLogText(const QString& request);

}  // namespace vd::online
