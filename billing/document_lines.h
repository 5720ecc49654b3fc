#pragma once
// Document lines from what a client owes: a booked payment, the instalments of an inscription
// and a membership. Each source goes on one document only: the builder marks it with the
// document in the statement that checks it is on none, in the transaction that adds its line.
//
// A line keeps its source's amounts (without VAT, VAT, with VAT), so the document's totals equal
// what the client owes. Its VAT percentage is the rate the amounts were made at: the
// inscription's or membership's own rate, else its type's (21, where the amounts alone would
// give 20.99); only a price of two rates, or a source without any rate, shows the percentage
// its amounts give.
#include <QList>

namespace vd {

class TData;
struct DocumentSession;

// One line for the booked payment (ProdType 1, ProdNo its SubsOrderNo). The document's ID.
int AddBookedPaymentLine(TData& data, int documentId, int bookedPaymentId);

// Lines for the given instalments (MonthlyPayments IDs) in the given order, skipping those on a
// document already; each taken row is marked with the document. The member's form asks a
// session of source kind 1 (nothing happens otherwise), the company's form none. The number of
// lines added.
int AddSelectedMonthlyPayments(TData& data, const DocumentSession& session, const QList<int>& rowIds);
int AddSelectedCompanyMonthlyPayments(TData& data, int documentId, const QList<int>& rowIds);
// Every instalment of the inscription that is on no document yet (source kind 1 only).
int AddMonthlyPaymentLines(TData& data, const DocumentSession& session, int inscriptionId);

// The membership as one line (source kind 3 only); the membership is marked with the document
// whatever the source kind, unless it is on a document already. The number of lines added.
int AddMembershipLines(TData& data, const DocumentSession& session, int membershipId);

}  // namespace vd
