#include "core/base/person_names.h"

namespace vd {

QString GetFullName(const QString& name, const QString& interjection, const QString& lastName) {
    QString middle = interjection + QLatin1Char(' ');
    // Leading blanks of "interjection + blank" go, so an empty interjection leaves one blank.
    int i = 0;
    while (i < middle.size() && middle.at(i) == QLatin1Char(' ')) ++i;
    return name + QLatin1Char(' ') + middle.mid(i) + lastName;
}

}  // namespace vd
