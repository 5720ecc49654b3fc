#pragma once
// The log category of the support agent: veldesk.supporttool. Requests and answers are logged
// with their password values masked; never a secret.
#include <QLoggingCategory>

namespace vd {
Q_DECLARE_LOGGING_CATEGORY(lcSupporttool)
}  // namespace vd
