#pragma once
// The log category of the HTTP server and its methods: veldesk.online. A failed request is
// logged with its reason; never a password, token or other secret.
#include <QLoggingCategory>

namespace vd {
Q_DECLARE_LOGGING_CATEGORY(lcOnline)
}  // namespace vd
