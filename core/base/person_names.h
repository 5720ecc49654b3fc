#pragma once
// How a person's name is written everywhere: first name, interjection ("van", "de") and last name,
// one blank between each, no double blank when the interjection is empty.
#include <QString>

namespace vd {

QString GetFullName(const QString& name, const QString& interjection, const QString& lastName);

}  // namespace vd
