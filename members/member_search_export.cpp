#include "members/member_search_export.h"

#include "core/base/money.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/users/rights.h"
#include "ledger/dues.h"
#include "members/member_store.h"
#include "platform/private_files.h"

#include <QDir>
#include <QFileInfo>
#include <unordered_map>

namespace vd {

namespace {

constexpr int capMembersSheet = 275;
constexpr int capMale = 10, capFemale = 11, capNo = 729, capYes = 730;
const int kPrintHeaders[] = {334, 1, 335, 3, 48, 49, 50, 51};
const int kPrintColumns[] = {scIDMethod, scName, scInterjection, scLastname, scAddress, scZipCode, scCity, scPhone};

std::vector<int> listedNumbers(const MemberSearchResult& result) {
    std::vector<int> numbers;
    numbers.reserve(size_t(result.size()));
    for (int r = 0; r < result.size(); ++r) numbers.push_back(result.number(r));
    return numbers;
}

QString dateText(const QDate& d) {
    const QChar sep = TData::instance() ? TData::instance()->DateSeparator : QLatin1Char('-');
    return d.toString(QStringLiteral("dd%1MM%1yyyy").arg(sep));
}

}  // namespace

bool MayOutputMemberList() { return HasRight(kRightMemberListOutput); }

SheetCellKind memberListCellKind(int column) {
    switch (column) {
    case scCreationDate:
    case scBirthDate:
    case scStartDate:
    case scEndDate:
    case scInsurStart:
    case scInsurEnd: return SheetCellKind::Date;
    case scAmount:
    case scMinutes:
    case scOpened: return SheetCellKind::Money;
    case scReduction:
    case scPoints: return SheetCellKind::Number;
    default: return SheetCellKind::Text;
    }
}

namespace {

// A cell's value with the texts of the coded columns from `caption`.
template <typename Caption>
QVariant cellValue(int column, const QVariant& stored, const Caption& caption) {
    if (stored.isNull() || !stored.isValid()) return QVariant();
    switch (column) {
    case scSex: return caption(stored.toInt() == 0 ? capMale : capFemale);
    case scNews:
    case scCommercUse: return caption(stored.toBool() ? capYes : capNo);
    default: break;
    }
    switch (memberListCellKind(column)) {
    case SheetCellKind::Date: return stored.toDate().isValid() ? QVariant(stored.toDate()) : QVariant();
    case SheetCellKind::Money: return Money::fromVariant(stored).toVariant();
    case SheetCellKind::Number: return stored.toDouble();
    case SheetCellKind::Text: break;
    }
    return stored.typeId() == QMetaType::QString ? stored : QVariant(stored.toString());
}

}  // namespace

QVariant memberListCellValue(int column, const QVariant& stored) { return cellValue(column, stored, GetCaption); }

Sheet MemberListSheet(const MemberSearchResult& result, const std::vector<MemberListColumn>& columns) {
    Sheet sheet;
    sheet.name = GetCaption(capMembersSheet);
    for (const MemberListColumn& c : columns) sheet.columns.push_back({c.title, memberListCellKind(c.column)});
    sheet.rows.reserve(size_t(result.size()));
    // The coded columns' few texts, read once for the whole sheet.
    std::unordered_map<int, QString> captions;
    const auto caption = [&captions](int number) -> const QString& {
        auto it = captions.find(number);
        if (it == captions.end()) it = captions.emplace(number, GetCaption(number)).first;
        return it->second;
    };
    for (int r = 0; r < result.size(); ++r) {
        std::vector<QVariant> cells;
        cells.reserve(columns.size());
        for (const MemberListColumn& c : columns) cells.push_back(cellValue(c.column, result.value(r, c.column), caption));
        sheet.rows.push_back(std::move(cells));
    }
    return sheet;
}

QString MemberListExportPath(const QString& exportFolder, const QString& chosenName) {
    QString name = QFileInfo(chosenName).fileName().trimmed();
    if (name.isEmpty()) return QString();
    if (!name.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) name += QStringLiteral(".xlsx");
    return QDir(exportFolder).filePath(name);
}

int StoreListedOpenAmounts(TData& data, MemberSearchResult& result, const QDateTime& now) {
    const std::vector<int> numbers = listedNumbers(result);
    if (numbers.empty()) return 0;
    std::vector<std::pair<int, Money>> amounts;
    amounts.reserve(numbers.size());
    Transaction tx(data.database());
    for (const ClientAmountDue& due : GetClientAmountsDue(data, numbers, now)) amounts.emplace_back(due.client, due.amount);
    const int rows = MemberStore(data).storeOpenAmounts(amounts);
    tx.commit();
    // The grid and the file show what is stored now.
    const std::unordered_map<int, Money> stored(amounts.begin(), amounts.end());
    result.setColumn(scOpened, [&stored](int number) -> QVariant {
        const auto it = stored.find(number);
        return it == stored.end() ? QVariant() : it->second.toVariant();
    });
    return rows;
}

int MarkListedFederationCards(TData& data, const MemberSearchResult& result) {
    const std::vector<int> numbers = listedNumbers(result);
    if (numbers.empty()) return 0;
    Transaction tx(data.database());
    const int rows = MemberStore(data).setFederationCards(numbers);
    tx.commit();
    return rows;
}

MemberListExportResult ExportMemberList(TData& data, MemberSearchResult& result, const std::vector<MemberListColumn>& columns,
                                        MemberListExportKind kind, const QString& exportFolder, const QString& chosenName,
                                        const QDateTime& now) {
    MemberListExportResult out;
    if (!MayOutputMemberList()) {
        out.message = kMsgMemberListNoRight;
        return out;
    }
    if (result.size() == 0) return out;
    const QString path = MemberListExportPath(exportFolder, chosenName);
    if (path.isEmpty()) return out;
    if (!makePrivateFolders(exportFolder, &out.reason)) {
        out.message = kMsgMemberListExportFailed;
        return out;
    }

    if (kind == MemberListExportKind::FederationCards) out.rowsChanged = MarkListedFederationCards(data, result);
    if (kind == MemberListExportKind::OpenAmounts) out.rowsChanged = StoreListedOpenAmounts(data, result, now);

    if (!WriteXlsx(path, {MemberListSheet(result, columns)}, &out.reason)) {
        out.message = kMsgMemberListExportFailed;
        return out;
    }
    out.written = true;
    out.path = path;
    return out;
}

MemberListReport MemberListPrint(const MemberSearchResult& result, const QString& title, const QDateTime& printedAt) {
    MemberListReport report;
    report.title = title;
    report.printedAt = dateText(printedAt.date()) + QLatin1Char(' ') + printedAt.time().toString(QStringLiteral("HH:mm"));
    for (const int caption : kPrintHeaders) report.headers << GetCaption(caption);
    report.rows.reserve(size_t(result.size()));
    for (int r = 0; r < result.size(); ++r) {
        QStringList line;
        for (const int column : kPrintColumns) {
            const QVariant v = result.value(r, column);
            line << (v.isNull() ? QString() : v.toString());
        }
        report.rows.push_back(line);
    }
    return report;
}

}  // namespace vd
