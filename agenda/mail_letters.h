#pragma once
// The letter run of the mailing screen: one merged letter per household among the members of a
// mail group, all of a run in one print job. General mode prints the group's document (its body,
// its RTF attachment or both) and records each member who got it; user mode prints for each
// member row the letter its task's follow-up step names and ticks the row off.
//
// Household: a member with the same zip code and address as the member who got the last letter
// of the run gets no letter of his own, yet counts as handled (recorded, or ticked). Only a
// letter given makes a household: before the first letter nobody is left out.
#include "agenda/mail_runs.h"

#include <QString>

namespace vd {

class DocumentOutput;
class TData;

// Messages of the letter run.
inline constexpr int kMsgMailLetterFileUnreadable = 6140;  // an attachment or letter file could not be read: the run ended
inline constexpr int kMsgMailLetterRunFailed = 6141;       // the run stopped on an error

// Whether a document file of the mail documents folder is printed as a letter: its extension, in
// any letter case, holds "RTF".
bool IsPrintableMailAttachment(const QString& fileName);

// Runs the letters of `run` (general mode: run.user 0 and run.document; user mode: run.user) to
// `out` as one job. The result: 246 or 247 before anything was done, else 248 with the members
// handled; `failure` tells why a run ended early (a file that could not be read, the print job
// refused). A member whose step fails is neither recorded nor ticked. When the job is refused at
// the end the run takes back what it recorded or ticked, so a later run prints them again.
MailRunResult RunMailLetters(TData& data, const MailRun& run, DocumentOutput& out);

}  // namespace vd
