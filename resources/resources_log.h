#pragma once
// The log category of the bookable things and the sun beds: veldesk.resources.
#include <QLoggingCategory>

namespace vd {
Q_DECLARE_LOGGING_CATEGORY(lcResources)
}  // namespace vd
