#pragma once
// Client numbers. A company takes part in inscriptions, memberships, booked payments, payment
// rows and invoices as the client number kCompanyClientBase + its company number; the numbers
// from kCompanyClientBase through kCompanyClientLast are companies, all others members (0 is the
// anonymous client). Every test of the range goes through here, so the desk, the register and
// the office agree on who a number is.

namespace vd {

constexpr int kCompanyClientBase = 1000000;
constexpr int kCompanyClientLast = 1010000;

constexpr bool IsCompanyClient(int clientNumber) {
    return clientNumber >= kCompanyClientBase && clientNumber <= kCompanyClientLast;
}

// The client number of a company's own inscriptions, memberships and payments.
constexpr int CompanyClientNumber(int companyNumber) { return kCompanyClientBase + companyNumber; }

// The company number behind a company client number, 0 for a member's number.
constexpr int CompanyOfClient(int clientNumber) {
    return IsCompanyClient(clientNumber) ? clientNumber - kCompanyClientBase : 0;
}

}  // namespace vd
