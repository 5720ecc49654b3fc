#include "core/letters/ticket_escpos.h"

#include "core/base/cp1252.h"
#include "core/settings/workstation_settings.h"

namespace vd {

namespace {

QString fit(const QString& text, int width, TicketAlign align) {
    if (width <= 0) return {};
    const QString t = text.left(width);
    const int pad = width - int(t.size());
    switch (align) {
    case TicketAlign::Right: return QString(pad, QLatin1Char(' ')) + t;
    case TicketAlign::Center: return QString(pad / 2, QLatin1Char(' ')) + t + QString(pad - pad / 2, QLatin1Char(' '));
    case TicketAlign::Left: break;
    }
    return t + QString(pad, QLatin1Char(' '));
}

QString trimRight(QString s) {
    while (!s.isEmpty() && s.back() == QLatin1Char(' ')) s.chop(1);
    return s;
}

}  // namespace

QStringList escPosLineTexts(const TicketLine& line, int columns) {
    if (columns <= 0) columns = 48;
    if (line.rule) return {QString(columns, QLatin1Char('_'))};
    if (line.cells.empty()) return {QString()};
    if (line.cells.size() == 1) {
        const TicketCell& c = line.cells.front();
        QStringList out;
        QString rest = c.text;
        do {
            out << trimRight(fit(rest.left(columns), columns, c.align));
            rest = rest.mid(columns);
        } while (!rest.isEmpty());
        return out;
    }
    int shares = 0;
    for (const TicketCell& c : line.cells) shares += std::max(1, c.width);
    QString text;
    int used = 0;
    for (std::size_t i = 0; i < line.cells.size(); ++i) {
        const TicketCell& c = line.cells[i];
        const int w = i + 1 == line.cells.size() ? columns - used : columns * std::max(1, c.width) / shares;
        text += fit(c.text, w, c.align);
        used += w;
    }
    return {trimRight(text)};
}

QByteArray encodeEscPos(const TicketLayout& layout, int columns) {
    QByteArray out = escpos::kInit + escpos::kCodePage1252;
    for (const TicketBand& band : layout.bands) {
        for (const TicketLine& line : band.lines) {
            const bool bold = line.bold || line.totalFont;
            if (bold) out += escpos::kBoldOn;
            for (const QString& text : escPosLineTexts(line, columns)) out += toCp1252(text) + '\n';
            if (bold) out += escpos::kBoldOff;
        }
    }
    out += escpos::kFeedAndCut;
    return out;
}

namespace {

std::unique_ptr<TicketPrinter> workstationPrinter(const WorkstationSettings& ws, const QString& device) {
    TicketPrinterPorts ports;
    ports.comDevice = [&ws](int n) { return ws.comPortDevice(n); };
    ports.printerPortDevice = [&ws](int n) { return ws.printerPortDevice(n); };
    ports.serialLine.baudRate = ws.TicketPrinterBaud > 0 ? ws.TicketPrinterBaud : 9600;
    ports.serialLine.parity = ws.TicketPrinterEvenParity ? SerialLine::Parity::Even : SerialLine::Parity::None;
    return makeTicketPrinter(device, ports);
}

}  // namespace

std::unique_ptr<TicketPrinter> WorkstationTicketPrinter(const WorkstationSettings& ws) {
    return workstationPrinter(ws, ws.TicketPrinterDevice);
}

std::unique_ptr<TicketPrinter> WorkstationKitchenPrinter(const WorkstationSettings& ws) {
    return workstationPrinter(ws, ws.KitchenPrinterDevice);
}

std::unique_ptr<TicketPrinter> WorkstationTablePrinter(const WorkstationSettings& ws) {
    return workstationPrinter(ws, ws.TablePrinterDevice);
}

}  // namespace vd
