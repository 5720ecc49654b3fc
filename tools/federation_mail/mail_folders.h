#pragma once
// The stand-in of the federation's mail, shared by the send and the mail-scan tool: instead of
// mailing, the send tool drops each set into the mailbox folder of the station it is meant for,
// and the scan tool files what lies in its own station's mailbox into the received folders by
// kind. The stations are named in the program folder's KRBMail.ini:
//   [Mail]
//   Peer=<program folder of the station sets go to>
//   Peer4711=<program folder of the club 4711> (the central station, one line per club)
#include <QString>

namespace vd::federation_mail {

inline constexpr char kMailbox[] = "KRBMailbox";

// The program folder a set for federation club `clubId` goes to; empty when none is named.
QString peerFolder(const QString& programFolder, int clubId);

// Moves every complete set of the outgoing folders into its peer's mailbox; the number moved.
// A set whose peer is not named, or that cannot be read, stays.
int sendQueuedSets(const QString& programFolder);

// Files the sets of the station's mailbox into its received folders by kind; the number filed.
// A set that cannot be read moves to the mailbox's `bad/` folder.
int fileReceivedSets(const QString& programFolder);

}  // namespace vd::federation_mail
