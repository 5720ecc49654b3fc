// The manual access desk's search with codes that name nobody: a member saved without any code
// (bar code '', card codes and identification number 0) is never found by them, in either field
// and either mode of the number field.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "desk/manual_access.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

class ManualDeskCodesTest : public DataTest {};

TEST_P(ManualDeskCodesTest, HostileCodesFindNobody) {
    execSql(d(), "INSERT INTO Members (Number, Name, IDMethod, BarCode, FSNo, Par2) VALUES (9, 'No codes', 0, '', 0, 0)");
    QString noise;
    for (int i = 0; noise.size() < 10 * 1024; ++i) noise += QChar(' ' + (i * 7919) % 90);
    const QString hostile[] = {"", "   ", "0", "$", "$0", " $ ", "\r\n", "0\r\n", "ST", "ST$", "ST\r\n",
                               QString(QChar(0x02)), QString(QChar(0x02)) + QChar(0x03), noise};
    WorkstationSettings settings;
    settings.Use2Swipe = true;
    settings.staffbarcodePrefix = QStringLiteral("ST");
    for (bool use2BarCode : {false, true}) {
        settings.Use2BarCode = use2BarCode;
        for (DeskSearchField field : {DeskSearchField::Number, DeskSearchField::CardCode}) {
            for (const QString& text : hostile) {
                SCOPED_TRACE(std::to_string(use2BarCode) + "/" + std::to_string(int(field)) + ": " + text.left(8).toStdString());
                DeskSearch search;
                search.field = field;
                search.text = text;
                EXPECT_EQ(FindDeskMember(*data_, search, settings).member, std::nullopt);
            }
        }
    }
    // Nothing was written on the way.
    for (const char* table : {"Visits", "TgPasses", "Denied"})
        EXPECT_EQ(scalar(d(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt(), 0) << table;
}

}  // namespace

VELDESK_INSTANTIATE_ENGINES(ManualDeskCodesTest);
