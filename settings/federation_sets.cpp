#include "settings/federation_sets.h"

namespace vd {

QVariant FederationSetData::value(int row, const QString& column) const {
    if (row < 0 || row >= static_cast<int>(rows.size())) return {};
    for (int c = 0; c < columns.size(); ++c) {
        if (columns.at(c).compare(column, Qt::CaseInsensitive) == 0) {
            const QVariantList& r = rows[static_cast<size_t>(row)];
            return c < r.size() ? r.at(c) : QVariant();
        }
    }
    return {};
}

}  // namespace vd
