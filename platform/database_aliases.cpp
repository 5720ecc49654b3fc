#include "platform/database_aliases.h"

namespace vd {

namespace {
class NoDatabaseAliases : public DatabaseAliases {
public:
    QString pathOf(const QString&) const override { return QString(); }
};
}  // namespace

const DatabaseAliases& systemDatabaseAliases() {
    static const NoDatabaseAliases none;
    return none;
}

}  // namespace vd
