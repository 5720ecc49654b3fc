#pragma once
// What the member page shows of the links to the external fitness programs: the header marks of
// the member shown and the entries of the main window's Export menu.
#include <QString>
#include <QVariantMap>

namespace vd {

struct WorkstationSettings;

// The header marks: "PS" with LinkToPC and a member linked by APNo, "FS" with LinkToFS and a
// member linked by FSLinkNo; lbFl with LinkToVIVO, or with LinkToFL, FLODBC and the member's
// FitLinxx flag, reading "LF" with LinkToVIVO, else "FL".
struct FitnessLinkMarks {
    bool ps = false;
    bool fs = false;
    bool fl = false;
    QString flText;
};
FitnessLinkMarks FitnessLinkMarksOf(const WorkstationSettings& settings, const QVariantMap& member);

// The Export menu: PS1 and FS1 when their link is on and their database was found at start,
// HS1, FC1 with their links, FL1 with LinkToFL or LinkToVIVO ("-> LF" with LinkToVIVO, else
// "-> FL"); the menu when any entry is shown.
struct ExportMenuState {
    bool ps1 = false, fs1 = false, hs1 = false, fc1 = false, fl1 = false;
    QString fl1Text;
    bool menu() const { return ps1 || fs1 || hs1 || fc1 || fl1; }
};
ExportMenuState ExportMenuStateOf(const WorkstationSettings& settings);

}  // namespace vd
