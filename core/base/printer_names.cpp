#include "core/base/printer_names.h"

namespace vd {

QString NormalizePrinterName(const QString& name) {
    QString out = name;
    for (const QLatin1String marker : {QLatin1String("IN SESS"), QLatin1String("SESS")}) {
        const qsizetype at = out.indexOf(marker, 0, Qt::CaseInsensitive);
        if (at >= 0) out.truncate(at);
    }
    while (out.endsWith(QLatin1Char(' '))) out.chop(1);
    return out;
}

int IndexOfPrinterName(const QString& name, const QStringList& printers) {
    if (name.isEmpty()) return -1;
    const QString wanted = NormalizePrinterName(name);
    for (int i = 0; i < printers.size(); ++i)
        if (NormalizePrinterName(printers.at(i)) == wanted) return i;
    return -1;
}

}  // namespace vd
