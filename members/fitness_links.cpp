#include "members/fitness_links.h"

#include "core/db/stored_values.h"
#include "core/settings/workstation_settings.h"

namespace vd {

namespace {
bool filled(const QVariantMap& m, const char* column) { return storedInt(m.value(QLatin1String(column))).value_or(0) != 0; }
}  // namespace

FitnessLinkMarks FitnessLinkMarksOf(const WorkstationSettings& s, const QVariantMap& member) {
    FitnessLinkMarks marks;
    marks.ps = s.LinkToPC && filled(member, "APNo");
    marks.fs = s.LinkToFS && filled(member, "FSLinkNo");
    marks.fl = (s.LinkToFL && s.FLODBC && storedInt(member.value(QStringLiteral("FitLinxx"))).value_or(0) == 1) || s.LinkToVIVO;
    marks.flText = s.LinkToVIVO ? QStringLiteral("LF") : QStringLiteral("FL");
    return marks;
}

ExportMenuState ExportMenuStateOf(const WorkstationSettings& s) {
    ExportMenuState m;
    m.ps1 = s.LinkToPC && s.PCLinked;
    m.fs1 = s.LinkToFS && s.FSLinked;
    m.hs1 = s.LinkToHS;
    m.fc1 = s.LinkToFC;
    m.fl1 = s.LinkToFL || s.LinkToVIVO;
    m.fl1Text = s.LinkToVIVO ? QStringLiteral("-> LF") : QStringLiteral("-> FL");
    return m;
}

}  // namespace vd
