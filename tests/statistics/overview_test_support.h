#pragma once
// What the overview themes' tests share: an overview row printed readably when a test fails,
// and which statements are a theme's own reads (the captions are read once, on their first use).
#include "statistics/management_overview.h"

#include <ostream>
#include <string>

namespace vd {
inline void PrintTo(const OverviewRow& r, std::ostream* os) {
    *os << "[" << (r.keyID ? std::to_string(*r.keyID) : std::string()) << "] '" << r.name.toStdString() << "'";
    for (const QString& s : r.m) *os << " | " << s.toStdString();
    for (const QString& s : r.madd) *os << " / " << s.toStdString();
}
}  // namespace vd

namespace vd::test {
inline bool themeStatement(const QString& sql) {
    return sql.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive) && !sql.contains(QStringLiteral("FROM Captions"));
}
}  // namespace vd::test
