#pragma once
// The requests the installation sends to the maker's support site and member portal, and the
// reading of their answers: one implementation for the desk program and the support agent.
#include <QString>
#include <vector>

namespace vd::online {

// Whether an answer is one to read at all: with every blank removed it holds {"result":{".
bool IsValidServerAnswer(const QString& answer);

// The value of `key` in an answer: the first occurrence of the key in double quotes (any case),
// then the first double-quoted text after the next colon. Colons and blanks inside the value
// are dropped unless `keepAll`. Empty when the key, the colon or the quotes are missing. The
// value keeps its case.
QString JsonValue(const QString& key, const QString& answer, bool keepAll = false);

// One member the portal may already know, as its refusal lists them.
struct PortalCandidate {
    int id = 0;  // the portal's member id
    QString username, name, interjection, lastName, zip, city;
};

// The candidates of a refusal, in the answer's order: while the answer still holds a "clid",
// each of the candidate's values is read as by JsonValue and the first occurrence of its key is
// then taken out, so the next read finds the next candidate's.
std::vector<PortalCandidate> ReadPortalCandidates(const QString& response);

}  // namespace vd::online
