// A ticket layout as the bytes an ESC/POS ticket printer takes: reset, code page 1252, the
// lines in fixed columns with bold where asked, and the cut.
#include "core/letters/ticket_escpos.h"

#include <gtest/gtest.h>

using namespace vd;

TEST(TicketEscPos, SmallTicketBytes) {
    TicketLayout t;
    t.bands.push_back({"title", {textLine(QString::fromUtf8("Café"), TicketAlign::Center, true)}});
    t.bands.push_back({"detail", {cellsLine({{"Water", 1}, {"2.00", 1, TicketAlign::Right}}), ruleLine()}});
    const QByteArray expected = QByteArray("\x1b\x40\x1b\x74\x10", 5) + QByteArray("\x1b\x45\x01", 3) +
                                QByteArray("      Caf\xe9\n") + QByteArray("\x1b\x45\x00", 3) +
                                QByteArray("Water       2.00\n") + QByteArray(16, '_') + '\n' +
                                QByteArray("\x1d\x56\x42\x03", 4);
    EXPECT_EQ(encodeEscPos(t, 16).toHex(' '), expected.toHex(' '));
}

TEST(TicketEscPos, LinesFitTheColumns) {
    const struct { TicketLine line; QStringList expected; } cases[] = {
        // Cells are cut to their share; the last cell takes the rest.
        {cellsLine({{"Sparkling water", 1}, {"1", 1, TicketAlign::Right}, {"12.50", 1, TicketAlign::Right}}),
         {"Spark    1 12.50"}},
        // One cell longer than the line goes on over the next.
        {textLine("abcdefghijklmnopqrst"), {"abcdefghijklmnop", "qrst"}},
        {TicketLine{}, {""}},
        // A character the code page lacks is kept for the encoder to replace.
        {textLine(QString::fromUtf8("€ 5"), TicketAlign::Right), {QString::fromUtf8("             € 5")}},
    };
    for (const auto& c : cases) EXPECT_EQ(escPosLineTexts(c.line, 16), c.expected) << c.line.text().toStdString();
    // The euro sign is in Windows-1252 (0x80).
    TicketLayout t;
    t.bands.push_back({"x", {textLine(QString::fromUtf8("€"))}});
    EXPECT_TRUE(encodeEscPos(t, 16).contains("\x80\n"));
}
