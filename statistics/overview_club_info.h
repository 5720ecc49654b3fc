#pragma once
// The club-information theme of the management overview: where the members with a valid
// inscription live, their age and sex, e-mail address and picture, how their inscriptions are
// paid, who sold them, and the amount booked per visit.
#include "statistics/management_overview.h"

#include <QString>

namespace vd {

// The age band (1 to 9) of an age in whole years; the lower bounds belong to their band:
// below 12, 12-15, 16-17, 18-29, 30-39, 40-49, 50-59, 60-69, 70 and over. A negative age (born
// after the day) is in band 1.
int AgeBand(int age);
// The band's label as the overview prints it ("< 12", ">= 12  < 16", ...); ">=70" for any
// number outside 1 to 8.
QString AgeBandName(int band);

}  // namespace vd
