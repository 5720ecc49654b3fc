#include "desk/kelvo_settings.h"

#include "core/base/app_paths.h"
#include "core/base/ini_file.h"
#include "core/settings/workstation_settings.h"
#include "platform/secret_store.h"

namespace vd {

namespace {
int wholeOrZero(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}
}  // namespace

KelvoSettingsInput KelvoSettingsFromWorkstation() {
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

int SaveKelvoSettings(const KelvoSettingsInput& in) {
    bool ok = false;
    const int port = in.Port.trimmed().toInt(&ok);
    if (!ok) return kKelvoPortNotANumber;
    // Every key goes into one write of the file, and the program's values change only after it.
    WorkstationSettings s = ws();
    s.XKELVORes = wholeOrZero(in.XKELVORes);
    s.YKELVORes = wholeOrZero(in.YKELVORes);
    s.notCheckBAKELVO = in.notCheckBAKELVO;
    s.XKELVOCheckin = wholeOrZero(in.XKELVOCheckin);
    s.YKELVOCheckin = wholeOrZero(in.YKELVOCheckin);
    s.IPAddress = in.IPAddress;
    s.SC = in.SC;
    s.ScannerName = in.ScannerName;
    s.KELVOModuleName = in.KELVOModuleName;
    s.Port = port;
    s.paymethodForKELVOproduct = in.paymethodForKELVOproduct;
    IniFile ini = IniFile::load(iniFilePath());
    for (const char* name : {"XKELVORes", "YKELVORes", "notCheckBAKELVO", "XKELVOCheckin", "YKELVOCheckin", "IPAddress", "SC",
                             "ScannerName", "KELVOModuleName", "Port", "paymethodForKELVOproduct"})
        s.writeSetting(ini, QString::fromLatin1(name), SecretStore::installation());
    if (!ini.save(iniFilePath())) return kKelvoSettingsNotWritten;
    ws() = s;
    return 0;
}

}  // namespace vd
