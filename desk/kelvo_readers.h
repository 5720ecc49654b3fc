#pragma once
// The self-service readers of the fingerprint and entrance system (table KELVOReaders): their
// list by name, a reader's name by its number, and the table's write path for a new reader. The
// port settings tie each swipe reader to one of them (Entrance1 to Entrance4).
#include <QString>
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

}  // namespace vd
