#pragma once
// The log category of core's base layer (ini file, paths, money, dates, texts): veldesk.core.base.
// Every layer and subsystem has its own (core/db/db_log.h, members/members_log.h, ...). Errors
// are logged with their reason; never a password, key or other secret.
#include <QLoggingCategory>

namespace vd {
Q_DECLARE_LOGGING_CATEGORY(lcBase)
}  // namespace vd
