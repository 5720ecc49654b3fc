// The stored rows of printed designs (labels, cards): read back in the order they were saved,
// replaced whole, an error in the middle of a save keeping the old design, and two desks saving
// at once leaving one whole design.
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/design_layout_rows.h"
#include "core/db/sql.h"
#include "tests/support/test_db.h"

#include <atomic>

using namespace vd;
using namespace vd::test;
namespace labellayout = vd::tbl::labellayout;
namespace Cardlayout = vd::tbl::Cardlayout;

namespace {

class DesignLayoutRowsTest : public DataTest {
protected:
    static std::vector<DesignLayoutRow> design(int objects, int color) {
        std::vector<DesignLayoutRow> rows;
        DesignLayoutRow head;
        head.type = 1;
        head.width = 86.5;
        head.height = 55.3;
        head.color = color;
        head.text = "back.jpg";
        rows.push_back(head);
        for (int i = 0; i < objects; ++i) {
            DesignLayoutRow r;
            // Kinds out of order, so that a read by kind or by rectangle would show.
            r.type = 10 - i % 8;
            r.x1 = 100 - i;
            r.y1 = i;
            r.x2 = 120 - i;
            r.y2 = i + 20;
            r.color = color;
            r.text = QStringLiteral("text %1").arg(i);
            r.alignment = i % 3;
            r.fontName = "DejaVu Sans";
            r.fontColor = 255;
            r.fontSize = 8 + i % 4;
            r.bold = i % 2 == 0;
            r.strikeout = i % 3 == 0;
            rows.push_back(r);
        }
        return rows;
    }
};

TEST_P(DesignLayoutRowsTest, ReadsBackWhatWasSavedInItsOrder) {
    for (TableName table : {TableName(labellayout::TABLE), TableName(Cardlayout::TABLE)}) {
        SCOPED_TRACE(table.toString().toStdString());
        EXPECT_TRUE(ReadDesignLayout(*data_, table).empty());
        ReplaceDesignLayout(*data_, table, design(5, 100));
        ReplaceDesignLayout(*data_, table, design(3, 200));  // replaced whole, not added to
        const auto rows = ReadDesignLayout(*data_, table);
        const auto want = design(3, 200);
        ASSERT_EQ(rows.size(), want.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(rows[i].type, want[i].type);
            EXPECT_EQ(rows[i].x1, want[i].x1);
            EXPECT_EQ(rows[i].y2, want[i].y2);
            EXPECT_EQ(rows[i].color, 200);
            EXPECT_EQ(rows[i].text, want[i].text);
            EXPECT_DOUBLE_EQ(rows[i].width, want[i].width);
            EXPECT_DOUBLE_EQ(rows[i].height, want[i].height);
            EXPECT_EQ(rows[i].fontName, want[i].fontName);
            EXPECT_EQ(rows[i].fontSize, want[i].fontSize);
            EXPECT_EQ(rows[i].bold, want[i].bold);
            EXPECT_EQ(rows[i].strikeout, want[i].strikeout);
            // Only the label keeps an alignment.
            EXPECT_EQ(rows[i].alignment, table.toString() == "labellayout" ? want[i].alignment : 0);
        }
    }
}

TEST_P(DesignLayoutRowsTest, TheOrderIsThePlaceSavedNotWhereTheEngineKeptTheRow) {
    // A server may put a later row in space an earlier save freed; the place saved decides.
    execSql(d(), "INSERT INTO Cardlayout (Type, Text, Seq) VALUES (4, 'third', 2), (1, 'card', 0), (5, 'second', 1)");
    QStringList texts;
    for (const auto& r : ReadDesignLayout(*data_, Cardlayout::TABLE)) texts << r.text;
    EXPECT_EQ(texts, QStringList({"card", "second", "third"}));
    // Rows from before the places were kept (none) come in the order they were stored.
    execSql(d(), "DELETE FROM Cardlayout");
    execSql(d(), "INSERT INTO Cardlayout (Type, Text) VALUES (1, 'card'), (8, 'number'), (2, 'barcode')");
    texts.clear();
    for (const auto& r : ReadDesignLayout(*data_, Cardlayout::TABLE)) texts << r.text;
    EXPECT_EQ(texts, QStringList({"card", "number", "barcode"}));
}

TEST_P(DesignLayoutRowsTest, AnErrorInTheMiddleKeepsTheOldDesign) {
    ReplaceDesignLayout(*data_, labellayout::TABLE, design(4, 100));
    auto broken = design(6, 200);
    broken[4].text = QString::fromUtf8("a\0b", 3);  // no database can store a NUL: refused mid-save
    EXPECT_THROW(ReplaceDesignLayout(*data_, labellayout::TABLE, broken), DbError);
    const auto rows = ReadDesignLayout(*data_, labellayout::TABLE);
    ASSERT_EQ(rows.size(), 5u);
    for (const auto& r : rows) EXPECT_EQ(r.color, 100);
}

TEST_P(DesignLayoutRowsTest, TwoDesksSavingAtOnceLeaveOneWholeDesign) {
    auto whole = [](const std::vector<DesignLayoutRow>& rows) {
        if (rows.size() != 4 && rows.size() != 7) return false;
        const int color = rows.size() == 4 ? 100 : 101;
        if (rows.front().type != 1) return false;
        for (const auto& r : rows)
            if (r.color != color) return false;
        return true;
    };
    QString failures[2];
    std::atomic<int> broken{0};
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        for (int round = 0; round < 25; ++round) {
            ReplaceDesignLayout(data, Cardlayout::TABLE, design(desk == 0 ? 3 : 6, 100 + desk));
            if (!whole(ReadDesignLayout(data, Cardlayout::TABLE))) ++broken;
        }
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(broken.load(), 0);
    EXPECT_TRUE(whole(ReadDesignLayout(*data_, Cardlayout::TABLE)));
}

VELDESK_INSTANTIATE_ENGINES(DesignLayoutRowsTest);

}  // namespace
