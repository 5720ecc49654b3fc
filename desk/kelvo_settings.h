#pragma once
// What the fingerprint settings window edits: the fingerprint server's address and module
// names, the screen positions of its identification window, whether the self-service readers
// skip the bank-account check, and how a reader's product is paid. Every field is checked
// before any key is written, so a bad port leaves the file and the program as they were.
#include <QString>

namespace vd {

struct KelvoSettingsInput {
    QString IPAddress;
    QString Port;
    QString SC;
    QString ScannerName;
    QString KELVOModuleName;
    QString XKELVORes, YKELVORes;          // not a whole number: 0
    QString XKELVOCheckin, YKELVOCheckin;  // not a whole number: 0
    bool notCheckBAKELVO = false;
    int paymethodForKELVOproduct = 0;      // 0 instalment, 1 club card, 2 basket
};

// The fields as the program holds them now.
KelvoSettingsInput KelvoSettingsFromWorkstation();

// Takes every field into its program-wide value and writes its key. False, with nothing
// written or changed, when the port is not a whole number.
bool SaveKelvoSettings(const KelvoSettingsInput& input);

}  // namespace vd
