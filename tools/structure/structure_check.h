#pragma once
// The structure check: reads the source tree and reports, one line per finding with file and
// line, what the layout forbids:
//   - a write of a declared table (literal INSERT INTO / UPDATE .. SET / DELETE FROM, or a row
//     helper call naming the table) in a file that the table's owner does not cover;
//   - a form (a file under a ui/ folder) that runs SQL;
//   - a file of core/ that includes a subsystem's header;
//   - a file of a core layer that includes a header of a core layer it may not use;
//   - a table whose owner is no file or folder of the tree.
// It reads the code as text: comments are skipped, string literals are read as the compiler
// joins them, and a table is recognised only where the code names it (a literal, a
// QStringLiteral, tbl::T::TABLE, or a constant of the same file made from one of those).
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace vd {
class Catalogue;
}

namespace vd::structure {

struct TableOwner {
    QString table;
    QString owner;  // a file, or a folder ending in '/'
};

struct Rules {
    std::vector<TableOwner> owners;          // every declared table (a name may come twice: club and scratch)
    QStringList subsystems;                  // the subsystem folders, lowest first (core/layers.cmake)
    std::map<QString, QStringList> layers;   // a core layer and the layers it may use besides itself
};

struct Finding {
    QString file;  // relative to the tree, '/'-separated
    int line = 0;
    QString message;
    QString toString() const;  // "file:line: message"
    bool operator==(const Finding&) const = default;
};

// The owners as the catalogue records them.
std::vector<TableOwner> catalogueOwners(const Catalogue& catalogue);
// The layer table as the build writes it: one line per layer, "layer: dep dep". Empty with
// `error` set when the file cannot be read.
std::map<QString, QStringList> readLayerTable(const QString& path, QString* error = nullptr);

// One file, given by its path in the tree and its text.
std::vector<Finding> checkFile(const QString& path, const QString& text, const Rules& rules);
// Every .cpp and .h under the subsystem folders, core/, app/ and platform/ of the tree at
// `root` (tests/ and the rest are not read), and the owners named by the rules. Findings are in
// the order of the files' paths.
std::vector<Finding> checkTree(const QString& root, const Rules& rules);

}  // namespace vd::structure
