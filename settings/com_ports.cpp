/*
 * Turns the stored serial-port settings into an editable ComPortsState and back, and probes which
 * ports exist. ProbeComPorts yields the presence table from which LoadComPorts lays out one row
 * per port; the connect, disconnect and entrance functions then change only that state.
 * SaveComPorts runs ApplyComPorts and comPortsSavedKeys on it, writes the ini file and only after
 * that changes ws(). Settings are reached by name through the registry, so a name missing there
 * ends in a logic_error from entry(). DetectTransponder stands apart and works only through the
 * callback it is given.
 */
#include "settings/com_ports.h"

#include "core/base/app_paths.h"
#include "core/base/ini_file.h"
#include "core/base/text_routines.h"
#include "core/texts/captions.h"
#include "desk/reader_codes.h"
#include "platform/secret_store.h"
#include "settings/settings_log.h"

#include <QHash>
#include <QSerialPort>

#include <optional>
#include <stdexcept>

namespace vd {

namespace {
using S = WorkstationSettings;

// Gives the address of the field inside s so that callers can write through it, or nullptr for a
// key that is no Int key. ApplyComPorts dereferences the result directly, so the device and
// entrance keys have to be Int keys in the registry.
int* intMember(WorkstationSettings& s, const SettingKey& k) {
    if (k.kind != SettingKind::Int || !std::holds_alternative<int S::*>(k.member)) return nullptr;
    return &(s.*std::get<int S::*>(k.member));
}
// The -1 for a key without an int field is outside 1 to 12, so LoadComPorts treats it like a
// device that has no port.
int intValue(const WorkstationSettings& s, const SettingKey& k) {
    return std::holds_alternative<int S::*>(k.member) ? s.*std::get<int S::*>(k.member) : -1;
}
QString* textMember(WorkstationSettings& s, const SettingKey& k) {
    if (!std::holds_alternative<QString S::*>(k.member)) return nullptr;
    return &(s.*std::get<QString S::*>(k.member));
}

// The reference points into the registry itself; comPortsSavedKeys stores its address, so callers
// must not bind a copy.
const SettingKey& entry(const char* name) {
    const SettingKey* k = comPortsEntry(QString::fromLatin1(name));
    if (!k) throw std::logic_error(std::string("no settings key ") + name);
    return *k;
}

const char* const kEntranceKeys[12] = {"Entrance1", "Entrance2", "Entrance3", "Entrance4",  "Entrance5",  "Entrance6",
                                       "Entrance7", "Entrance8", "Entrance9", "Entrance10", "Entrance11", "Entrance12"};
// Slot 0 is a filler so that COMn sits at index n, while kEntranceKeys counts from 0 and is read
// with n - 1.
const char* const kPortKeys[kComPortCount + 1] = {"",     "COM1", "COM2", "COM3",  "COM4",  "COM5", "COM6",
                                                  "COM7", "COM8", "COM9", "COM10", "COM11", "COM12"};

// " 12 " gives 12; an empty text, "3.5" or a number too large for int gives nothing, which lets
// ApplyComPorts tell a bad entry from a typed 0.
std::optional<int> wholeNumber(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

QString entryOf(const ComPortDevice& d, const std::array<int, 12>& entrances, const std::function<QString(int)>& readerName) {
    // Reader numbers count from 1 and the array from 0: swipe reader 2 takes entrances[1], the
    // value of Entrance2. An id below 1 means no entrance and gives an empty text.
    if (d.swipeReader == 0 || !readerName) return {};
    const int id = entrances[size_t(d.swipeReader - 1)];
    return id >= 1 ? readerName(id) : QString();
}

// The device keys and CRinit as the file stores them, read by the registry's own reading; the
// file's other keys (its passwords among them) are not read.
WorkstationSettings storedKeys(const IniFile& ini) {
    IniFile only = IniFile::fromText(QString());
    auto copy = [&](const SettingKey& k) {
        const QString section = QString::fromUtf8(k.section), key = QString::fromUtf8(k.key);
        // A key absent from the file is not copied, so what it reads as is left to readFrom.
        if (const auto v = ini.value(section, key)) only.setValue(section, key, *v);
    };
    for (const ComPortDevice& d : comPortDevices()) copy(entry(d.key));
    WorkstationSettings stored;
    stored.readFrom(only, SecretStore::installation(), programFolder(), {});
    return stored;
}

}  // namespace

const std::vector<ComPortDevice>& comPortDevices() {
    // LoadComPorts places the devices in this order, and on a shared port the later one wins, so
    // moving a line changes the outcome. The table is static because comPortDeviceOf hands out
    // pointers into it.
    static const std::vector<ComPortDevice> devices = {
        {1, "Cashdrawer", 243, "", 0},
        {2, "DoorsPort", 389, "", 0},
        {3, "TransponderPort", 0, "Transponder reader Feig", 0},
        {4, "SwipePort", 0, "Swipe reader 1", 1},
        {5, "TechnogymPort", 0, "PDN Technology DblKeyTGS", 0},
        {6, "CoinReaderPort", 0, "Coin/Bill reader", 0},
        {7, "TransponderSerPort", 0, "Transponder serial reader 1", 0},
        {8, "TransponderSerPort2", 0, "Transponder serial reader 2", 0},
        {9, "DisplayPort", 0, "Display", 0},
        {10, "SwipePort2", 0, "Swipe reader 2", 2},
        {11, "Mifareport", 0, "Mifare reader Keyprocessor", 0},
        {12, "SwipePort3", 0, "Swipe reader 3", 3},
        {13, "SwipePort4", 0, "Swipe reader 4", 4},
        {14, "TechnogymPort2", 0, "Technogym TGS licensed key", 0},
        {15, "Barcodeport", 0, "Serial barcode reader", 0},
        {16, "DallasChipPort", 0, "Dallas chip reader", 0},
    };
    return devices;
}

const ComPortDevice* comPortDeviceOf(int number) {
    for (const ComPortDevice& d : comPortDevices())
        if (d.number == number) return &d;
    return nullptr;
}

QString comPortDeviceName(int number) {
    const ComPortDevice* d = comPortDeviceOf(number);
    if (!d) return {};
    return d->caption ? GetCaption(d->caption) : QString::fromUtf8(d->name);
}

const SettingKey* comPortsEntry(const QString& name) {
    // Built once, on the first call. It holds addresses of registry entries, so the registry has
    // to stay in place for as long as the program runs. If two keys of these sections differ only
    // in case or outer blanks, the later one replaces the earlier.
    static const QHash<QString, const SettingKey*> byName = [] {
        QHash<QString, const SettingKey*> out;
        for (const SettingKey& k : workstationSettingKeys()) {
            const QString section = QString::fromUtf8(k.section);
            if (section != QLatin1String("Settings") && section != QLatin1String("Ports")) continue;
            out.insert(QString::fromUtf8(k.key).trimmed().toLower(), &k);
        }
        return out;
    }();
    return byName.value(name.trimmed().toLower(), nullptr);
}

const std::vector<ComPortsField>& comPortsFields() {
    static const std::vector<ComPortsField> fields = {
        {"TOWITOKO_PORT", "edTowitoko"},   {"CashdrawerType", "cbCashdrawerType"}, {"TransReaderBr", "cbTransReaderBr"},
        {"TransReaderAddr", "neTransReaderAddr"}, {"CRinit", "edCRinit"},        {"Repeat", "neRepeat"},
        {"WinsCardReader", "cbWinsCardReader"}, {"DallasPortType", "neDallasPortType"},
        {"DisplayLine1", "edDisplayLine1"}, {"DisplayLine2", "edDisplayLine2"},
    };
    return fields;
}

const QStringList& transponderSpeeds() {
    static const QStringList speeds = {QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("19200"),
                                       QStringLiteral("38400")};
    return speeds;
}

QStringList cashDrawerKinds() {
    return {GetCaption(674), GetCaption(675), GetCaption(676), GetCaption(677), QStringLiteral("9600 baud")};
}

PortPresence ProbeComPorts(const std::function<QString(int)>& device, const QStringList& held,
                           const std::function<bool(const QString&)>& canOpen) {
    PortPresence present{};
    for (int n = 1; n <= kComPortCount; ++n) {
        const QString path = device(n);
        // `held` is asked first, so canOpen is not called for a port this program has open.
        // Without a canOpen only the held ports count as present.
        present[size_t(n)] = held.contains(path) || (canOpen && canOpen(path));
    }
    return present;
}

// A port that is already open elsewhere fails here, because QSerialPort opens with exclusive
// access. That is why ProbeComPorts has to learn of this program's own ports through `held`.
bool CanOpenSerialDevice(const QString& device) {
    QSerialPort p(device);
    if (!p.open(QIODevice::ReadWrite)) return false;
    p.close();
    return true;
}

ComPortsState LoadComPorts(const WorkstationSettings& current, const IniFile& ini, const PortPresence& present,
                           const QStringList& pcscReaders, const std::function<QString(int)>& readerName) {
    ComPortsState st;
    st.present = present;
    for (int n = 1; n <= 12; ++n) st.entrances[size_t(n - 1)] = current.entrance(n);
    const int towitoko = current.TOWITOKO_PORT;
    // The Towitoko port gets no row even when it is present, so no other device can be connected
    // to it in the form.
    for (int n = 1; n <= kComPortCount; ++n)
        if (present[size_t(n)] && n != towitoko) st.rows.push_back({n, 0, {}});
    const WorkstationSettings stored = storedKeys(ini);
    for (const ComPortDevice& d : comPortDevices()) {
        const int port = intValue(stored, entry(d.key));
        const QString e = entryOf(d, st.entrances, readerName);
        bool placed = false;
        // A stored port that is out of range, absent or taken by the Towitoko leaves the device
        // unplaced. With Cashdrawer=3 and SwipePort=3 and COM3 present, the cash drawer is placed
        // first, then SwipePort takes the row and the cash drawer goes to the free devices.
        if (port >= 1 && port <= kComPortCount && port != towitoko && present[size_t(port)]) {
            for (ComPortRow& r : st.rows)
                if (r.port == port) {
                    // A later device stored on the same port takes the row; the earlier one is
                    // free again, so that Save never writes two devices on one port.
                    if (r.device != 0) st.freeDevices.push_back({r.device, r.entry});
                    r.device = d.number;
                    r.entry = e;
                    placed = true;
                }
        }
        // A device that ends up here is saved with port -1 unless it is connected again, even if
        // only its port was missing at the probe.
        if (!placed) st.freeDevices.push_back({d.number, e});
    }
    st.towitoko = QString::number(towitoko);
    st.cashdrawerType = current.CashdrawerType;
    st.transReaderBr = current.TransReaderBr;
    st.transReaderAddr = QString::number(current.TransReaderAddr);
    const SettingKey& cr = entry("CRinit");
    // Taken from the file because SaveComPorts leaves the decoded text in ws(); showing that one
    // and saving it again would lose the escapes.
    st.crInit = ini.value(QString::fromUtf8(cr.section), QString::fromUtf8(cr.key)).value_or(QString());
    st.repeat = QString::number(current.Repeat);
    st.pcscReaders = pcscReaders;
    // A stored reader that is not among the listed ones is shown as none. With an empty list
    // nothing can be compared, so the stored name stays.
    st.winsCardReader = pcscReaders.contains(current.WinsCardReader) || pcscReaders.isEmpty() ? current.WinsCardReader : QString();
    st.dallasPortType = QString::number(current.DallasPortType);
    st.displayLine1 = current.DisplayLine1;
    st.displayLine2 = current.DisplayLine2;
    for (int n = 1; n <= kComPortCount; ++n) {
        // textMember needs a settings object it may write to, hence the copy of the const one.
        WorkstationSettings copy = current;
        st.paths[size_t(n)] = *textMember(copy, entry(kPortKeys[n]));
    }
    return st;
}

bool ConnectComDevice(ComPortsState& state, int row, int freeIndex) {
    if (row < 0 || row >= int(state.rows.size()) || freeIndex < 0 || freeIndex >= int(state.freeDevices.size())) return false;
    ComPortRow& r = state.rows[size_t(row)];
    if (r.device != 0) return false;
    r.device = state.freeDevices[size_t(freeIndex)].device;
    r.entry = state.freeDevices[size_t(freeIndex)].entry;
    // The device and entry are copied into the row before this. Erasing moves the later free
    // devices down by one, so indexes the caller kept are stale afterwards.
    state.freeDevices.erase(state.freeDevices.begin() + freeIndex);
    return true;
}

bool DisconnectComDevice(ComPortsState& state, int row) {
    if (row < 0 || row >= int(state.rows.size())) return false;
    ComPortRow& r = state.rows[size_t(row)];
    if (r.device == 0) return false;
    // The device goes to the end of the free list, whatever place it had before. The row itself
    // remains with its port, ready for another device.
    state.freeDevices.push_back({r.device, r.entry});
    r.device = 0;
    r.entry.clear();
    return true;
}

// Works on free devices only, so a connected swipe reader has to be disconnected first. The entry
// text set here travels with the device when ConnectComDevice puts it on a row.
bool SetSwipeReaderEntrance(ComPortsState& state, int freeIndex, int readerId, const QString& readerName) {
    if (freeIndex < 0 || freeIndex >= int(state.freeDevices.size())) return false;
    ComFreeDevice& f = state.freeDevices[size_t(freeIndex)];
    const ComPortDevice* d = comPortDeviceOf(f.device);
    if (!d || d->swipeReader == 0) return false;
    state.entrances[size_t(d->swipeReader - 1)] = readerId;
    f.entry = readerId >= 1 ? readerName : QString();
    return true;
}

WorkstationSettings ApplyComPorts(const ComPortsState& st, const WorkstationSettings& current) {
    WorkstationSettings next = current;
    // All devices are taken off their ports first, so that those not on a row end at -1 instead of
    // keeping their old port.
    for (const ComPortDevice& d : comPortDevices()) *intMember(next, entry(d.key)) = -1;
    // A row without a device has number 0, which is not in the table, so it is skipped here.
    for (const ComPortRow& r : st.rows)
        if (const ComPortDevice* d = comPortDeviceOf(r.device)) *intMember(next, entry(d->key)) = r.port;
    if (const auto t = wholeNumber(st.towitoko); t && *t >= 0 && *t <= kComPortCount) next.TOWITOKO_PORT = *t;
    next.CashdrawerType = st.cashdrawerType;
    next.TransReaderBr = st.transReaderBr;
    if (const auto a = wholeNumber(st.transReaderAddr)) next.TransReaderAddr = *a;
    next.CRinit = st.crInit;
    if (const auto r = wholeNumber(st.repeat)) next.Repeat = *r;
    // A service that could not be reached lists nothing: the stored reader stays unless the
    // choice was cleared.
    if (!st.pcscReaders.isEmpty() || st.winsCardReaderCleared) next.WinsCardReader = st.winsCardReader;
    next.DallasPortType = wholeNumber(st.dallasPortType).value_or(5);
    for (int n = 1; n <= 12; ++n) *intMember(next, entry(kEntranceKeys[n - 1])) = st.entrances[size_t(n - 1)];
    next.DisplayLine1 = st.displayLine1.left(20);
    next.DisplayLine2 = st.displayLine2.left(20);
    for (int n = 1; n <= kComPortCount; ++n) *textMember(next, entry(kPortKeys[n])) = st.paths[size_t(n)].trimmed();
    return next;
}

// Lists which fields of ApplyComPorts's result are to be written, so the two must follow the same
// rules. An unusable Towitoko text leaves its key out, while a bad address or repeat count is
// still listed and written with its current value.
std::vector<const SettingKey*> comPortsSavedKeys(const ComPortsState& st, const WorkstationSettings& current) {
    std::vector<const SettingKey*> keys;
    for (const ComPortDevice& d : comPortDevices()) keys.push_back(&entry(d.key));
    if (const auto t = wholeNumber(st.towitoko); t && *t >= 0 && *t <= kComPortCount) keys.push_back(&entry("TOWITOKO_PORT"));
    for (const char* k : {"CashdrawerType", "TransReaderBr", "TransReaderAddr", "CRinit", "Repeat", "WinsCardReader", "DallasPortType"})
        keys.push_back(&entry(k));
    for (const char* k : kEntranceKeys) keys.push_back(&entry(k));
    keys.push_back(&entry("DisplayLine1"));
    keys.push_back(&entry("DisplayLine2"));
    // A port's device only when it was changed, so that the section keeps to what was set.
    WorkstationSettings copy = current;
    for (int n = 1; n <= kComPortCount; ++n)
        if (textMember(copy, entry(kPortKeys[n]))->trimmed() != st.paths[size_t(n)].trimmed()) keys.push_back(&entry(kPortKeys[n]));
    return keys;
}

bool SaveComPorts(const ComPortsState& st) {
    WorkstationSettings& s = ws();
    const WorkstationSettings next = ApplyComPorts(st, s);
    // Worked out while s still holds the old values, since the changed port paths are found by
    // comparing with them.
    const std::vector<const SettingKey*> keys = comPortsSavedKeys(st, s);
    const QString path = iniFilePath();
    // The file is loaded afresh and only the listed keys are set in it, so this does not start
    // from the ini content the form was opened with.
    IniFile ini = IniFile::load(path);
    for (const SettingKey* k : keys) next.writeSetting(ini, *k, SecretStore::installation());
    if (!ini.save(path)) {
        qCWarning(lcSettings()) << "the settings file could not be written:" << path;
        return false;
    }
    const QString crTyped = next.CRinit;
    // Only the listed keys are copied into the program-wide settings. Each key's member pointer is
    // applied to both objects, which works for whatever field type the registry entry has.
    s = [&] {
        WorkstationSettings out = s;
        for (const SettingKey* k : keys) {
            std::visit([&](auto m) { out.*m = next.*m; }, k->member);
        }
        return out;
    }();
    // Has to follow the copy above, which brings in the undecoded text. The file keeps the escapes
    // as typed and the running program gets the decoded characters.
    s.CRinit = DecodeEscapedChars(crTyped);
    return true;
}

TransponderDetection DetectTransponder(const std::function<QByteArray(int baudRate)>& ask) {
    TransponderDetection out;
    const QStringList& speeds = transponderSpeeds();
    // The bound leaves out the last speed, so 2400, 4800, 9600 and 19200 are asked. A reader
    // answering at 9600 gives speedIndex 2 after three requests; with no answer speedIndex ends at
    // 3 and address stays -1.
    for (int i = 0; i + 1 < int(speeds.size()); ++i) {
        out.speedIndex = i;
        const int address = TransponderIdentityAddress(ask(speeds.at(i).toInt()));
        // Address 0 is a valid answer; only a negative result moves on to the next speed.
        if (address >= 0) {
            out.address = address;
            return out;
        }
    }
    return out;
}

}  // namespace vd
