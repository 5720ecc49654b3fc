#pragma once
// The serial-port settings of a workstation: which serial device sits on which of the ports
// COM1 to COM12, the swipe readers' entrances and the few device options that go with them.
// The device table and the option keys name their keys by the settings registry
// (workstationSettingKeys, ws()); kinds and defaults are the registry's.
//
// The form probes the ports once when it opens (a port this program's own readers hold counts as
// present), lists a row per present port, puts each device on its port's row or among the free
// devices, lets devices be connected and disconnected, and saves everything in one write of the
// file before it sets the program-wide values.
#include "core/settings/workstation_settings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

namespace vd {

class IniFile;

constexpr int kComPortCount = 12;

struct ComPortDevice {
    int number;        // 1..16, the device's number in the lists
    const char* key;   // the registry's name of its port key
    int caption;       // its name by caption; 0: `name`
    const char* name;
    int swipeReader;   // 1..4 for the swipe readers (their entrance is EntranceN), else 0
};
// The sixteen devices, in the order they are put on their ports.
const std::vector<ComPortDevice>& comPortDevices();
const ComPortDevice* comPortDeviceOf(int number);
// The name shown for a device.
QString comPortDeviceName(int number);
// The registry's entry of a key by its name (leading or trailing blanks of the stored key
// aside); nullptr when the registry lacks it.
const SettingKey* comPortsEntry(const QString& name);
// The other keys the form writes, with the object name of their control.
struct ComPortsField {
    const char* key;
    const char* control;
};
const std::vector<ComPortsField>& comPortsFields();

// The speeds of the transponder reader's list, by index (TransReaderBr).
const QStringList& transponderSpeeds();
// The cash drawer kinds of the list, by index (CashdrawerType): four captions and "9600 baud".
QStringList cashDrawerKinds();

// Which of COM1..COM12 exist (index 1..12; 0 unused). A port opens when `canOpen` opens its
// device for reading and writing alone; a device in `held` (this program's own open ports)
// counts as present without being opened.
using PortPresence = std::array<bool, kComPortCount + 1>;
PortPresence ProbeComPorts(const std::function<QString(int)>& device, const QStringList& held,
                           const std::function<bool(const QString&)>& canOpen);
// Opens the serial device exclusively and closes it again; false when it cannot be opened.
bool CanOpenSerialDevice(const QString& device);

struct ComPortRow {
    int port = 0;
    int device = 0;  // 0: no device on it
    QString entry;   // a swipe reader's entrance name
};
struct ComFreeDevice {
    int device = 0;
    QString entry;
};

// Everything the form shows and the user changed.
struct ComPortsState {
    PortPresence present{};
    std::vector<ComPortRow> rows;
    std::vector<ComFreeDevice> freeDevices;
    std::array<int, 12> entrances{};  // Entrance1..Entrance12
    QString towitoko;                 // as typed
    int cashdrawerType = 0;
    int transReaderBr = 2;
    QString transReaderAddr;
    QString crInit;  // as stored, escapes not decoded
    QString repeat;
    QStringList pcscReaders;  // the machine's PC/SC readers; empty when the service failed
    QString winsCardReader;   // the chosen reader; empty: none
    bool winsCardReaderCleared = false;
    QString dallasPortType;
    QString displayLine1, displayLine2;
    // Section "Ports": the device of COM1..COM12 as stored (empty: the usual device).
    std::array<QString, kComPortCount + 1> paths;
};

// The form's state at opening: the device keys and "CRinit" as the file `ini` stores them, the
// rest from `current` (ws()); `readerName` gives a swipe reader's entrance name.
ComPortsState LoadComPorts(const WorkstationSettings& current, const IniFile& ini, const PortPresence& present,
                           const QStringList& pcscReaders, const std::function<QString(int)>& readerName);

// Connect: the free device `freeIndex` onto port row `row`, when that row holds no device.
bool ConnectComDevice(ComPortsState& state, int row, int freeIndex);
// Disconnect: the device of port row `row` back among the free devices.
bool DisconnectComDevice(ComPortsState& state, int row);
// The entrance picked for a free swipe reader: its entrance (kept until Save) and entry (the
// reader's name, empty for an id below 1). False for a device that is no swipe reader.
bool SetSwipeReaderEntrance(ComPortsState& state, int freeIndex, int readerId, const QString& readerName);

// `current` with the form's values, as the file is to hold them (CRinit as typed). A Towitoko
// port that is no whole number from 0 to 12 keeps its value, as do an address or a repeat
// count that is no whole number; a Dallas port type that is no number is 5; a display line is
// cut to 20 characters.
WorkstationSettings ApplyComPorts(const ComPortsState& state, const WorkstationSettings& current);
// The keys Save writes, in order (registry entries).
std::vector<const SettingKey*> comPortsSavedKeys(const ComPortsState& state, const WorkstationSettings& current);
// Writes the keys into the ini file in one write, then sets ws() (CRinit decoded). False, with
// nothing changed, when the file cannot be written.
bool SaveComPorts(const ComPortsState& state);

// Detect: asks the reader at each speed of the list but the last, in order, until an answer
// counts. `ask` sends the identity request at a speed (baud) and gives the answer.
struct TransponderDetection {
    int speedIndex = -1;  // the speed that answered; the last tried when none did
    int address = -1;     // -1: no answer counted
};
TransponderDetection DetectTransponder(const std::function<QByteArray(int baudRate)>& ask);

}  // namespace vd
