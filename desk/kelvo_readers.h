#pragma once
// The self-service readers of the fingerprint and entrance system (table KELVOReaders): their
// list by name, a reader's name by its number, and the table's write path: a new reader, an
// edited one, a deleted one. The port settings tie each swipe reader to one of them (Entrance1
// to Entrance4).
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace vd {

class TData;

struct KelvoReader {
    int id = 0;
    QString name;
};
// Every reader, by name (then number).
std::vector<KelvoReader> ReadKelvoReaders(const TData& data);
// The name of reader `id`; empty when there is no such reader (an id below 1 among them).
QString KelvoReaderName(const TData& data, int id);
// Appends a reader with its display, sun-bed and sauna flags off; its new number.
int AddKelvoReader(const TData& data, const QString& name);

// One reader as its dialog edits it.
struct KelvoReaderRow {
    int id = 0;          // 0: not stored yet
    QString name;
    QVariant comPort;    // the display's serial station; null for none
    bool display = false;
    bool sunbench = false;
    bool sauna = false;
    int productId = 0;   // 0: no product
    int tcpipDevice = 0; // the TCPIPRelay row that opens the gate; 0 none
};
std::optional<KelvoReaderRow> ReadKelvoReaderRow(const TData& data, int id);
// The station typed for a reader's display: empty is none (null), else a whole number; false
// for any other text.
bool ParseKelvoComPort(const QString& text, QVariant* comPort);
// Stores the reader: a new row when its id is 0 (its new number is returned), else the row of
// its id (0 when that row is gone).
int SaveKelvoReader(const TData& data, const KelvoReaderRow& row);
// Deletes the reader; true when a row was deleted.
bool DeleteKelvoReader(const TData& data, int id);

}  // namespace vd
