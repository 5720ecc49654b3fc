#pragma once
// The follow-up types (table RelType) that the follow-up editor offers in its type box: the one
// write path of the table.
#include <QString>
#include <QStringList>

namespace vd {

class TData;

// The types in the order they were stored.
QStringList FollowUpTypes(const TData& data);
// Adds the trimmed text unless it is empty or already a type in any letter case; true when added.
bool AddFollowUpType(const TData& data, const QString& text);
// Deletes the first type that is the trimmed text in any letter case; true when one was deleted.
bool DeleteFollowUpType(const TData& data, const QString& text);

}  // namespace vd
