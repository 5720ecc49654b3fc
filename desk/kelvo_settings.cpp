/*
 * Moves settings between the shared workstation object and a form struct that holds its numbers as
 * text. Saving parses the port before it changes anything, as that is the one field that can
 * refuse the save.
 */
#include "desk/kelvo_settings.h"

#include "core/settings/workstation_settings.h"

namespace vd {

namespace {
// Blank, non-numeric or overflowing text gives 0: " 12 " yields 12, "12px" yields 0.
int wholeOrZero(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}
}  // namespace

KelvoSettingsInput KelvoSettingsFromWorkstation() {
    // The fields are copied out of the shared object, so edits to the struct reach it only through
    // SaveKelvoSettings.
    const WorkstationSettings& s = ws();
    KelvoSettingsInput in;
    in.IPAddress = s.IPAddress;
    in.Port = QString::number(s.Port);
    in.SC = s.SC;
    in.ScannerName = s.ScannerName;
    in.KELVOModuleName = s.KELVOModuleName;
    in.XKELVORes = QString::number(s.XKELVORes);
    in.YKELVORes = QString::number(s.YKELVORes);
    in.XKELVOCheckin = QString::number(s.XKELVOCheckin);
    in.YKELVOCheckin = QString::number(s.YKELVOCheckin);
    in.notCheckBAKELVO = s.notCheckBAKELVO;
    in.paymethodForKELVOproduct = s.paymethodForKELVOproduct;
    return in;
}

bool SaveKelvoSettings(const KelvoSettingsInput& in) {
    bool ok = false;
    const int port = in.Port.trimmed().toInt(&ok);
    if (!ok) return false;
    WorkstationSettings& s = ws();
    // Only the key name is passed on, not the value, so each field must be assigned before its
    // store call.
    const auto store = [](const char* name) { storeSetting(QString::fromLatin1(name)); };
    s.XKELVORes = wholeOrZero(in.XKELVORes);
    store("XKELVORes");
    s.YKELVORes = wholeOrZero(in.YKELVORes);
    store("YKELVORes");
    s.notCheckBAKELVO = in.notCheckBAKELVO;
    store("notCheckBAKELVO");
    s.XKELVOCheckin = wholeOrZero(in.XKELVOCheckin);
    store("XKELVOCheckin");
    s.YKELVOCheckin = wholeOrZero(in.YKELVOCheckin);
    store("YKELVOCheckin");
    s.IPAddress = in.IPAddress;
    store("IPAddress");
    s.SC = in.SC;
    store("SC");
    s.ScannerName = in.ScannerName;
    store("ScannerName");
    s.KELVOModuleName = in.KELVOModuleName;
    store("KELVOModuleName");
    s.Port = port;
    store("Port");
    s.paymethodForKELVOproduct = in.paymethodForKELVOproduct;
    store("paymethodForKELVOproduct");
    return true;
}

}  // namespace vd
