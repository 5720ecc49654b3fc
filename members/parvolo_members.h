#pragma once
// A member's row of the member portal (table Parvolomembers), edited with the member: the one
// write path of the table.
#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace vd {

class TData;

// Stores the member's portal row as edited and marks it for upload (CanUpload 1), as every save
// of the member does: inserted when `stored` is null, else updated when it differs from the
// stored row. The row is keyed to the member.
void SaveParvoloMember(const TData& data, int memberNumber, QVariantMap& row, const QVariantMap* stored);
void DeleteParvoloMember(const TData& data, int memberNumber);

// The upload states of a portal row (CanUpload).
constexpr int kPortalUploadNone = 0;     // nothing pending
constexpr int kPortalUploadChanged = 1;  // member data changed since the last upload
constexpr int kPortalUploadQueued = 2;   // an upload task waits for the support agent
constexpr int kPortalUploadRefused = 3;  // the portal may know him already: Response lists whom

// The member's portal row as stored.
struct ParvoloMember {
    int pvlNo = 0;
    bool mk = false;
    QDate mkStart, mkEnd;
    int canUpload = 0;
    QString response;
};
std::optional<ParvoloMember> ReadParvoloMember(const TData& data, int memberNumber);

// Marks the member's row as queued for upload (CanUpload 2), the row made first when he has
// none (MK, own page and sport news off). A row already queued or refused is left alone: false
// then, so that two desks registering him at once queue one upload. Inside the caller's
// transaction, which must hold the member's row lock.
bool ClaimParvoloUpload(TData& data, int memberNumber);
// Settles a refused row (CanUpload 3): linked to the portal member `pvlNo` (CanUpload 0,
// Response emptied), or without one queued as a new portal member (CanUpload 2). False when the
// row is not refused (any more).
bool SettleParvoloDuplicate(TData& data, int memberNumber, std::optional<int> pvlNo);

// The portal's answers to the agent's upload of the member: stored under the portal member
// `pvlNo` (CanUpload 0), or refused as one it may know already (CanUpload 3, its answer kept in
// Response for the duplicates window). False when the member has no portal row.
bool StoreParvoloRegistered(TData& data, int memberNumber, int pvlNo);
bool StoreParvoloRefused(TData& data, int memberNumber, const QString& response);

}  // namespace vd
