#include "core/users/data_corrections.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/users/login.h"
#include "core/users/users.h"

#include <QLoggingCategory>
#include <QSqlQuery>
#include <QStringList>
#include <vector>

namespace vd {

namespace {
Q_LOGGING_CATEGORY(lcCorrections, "veldesk.core.corrections")

constexpr const char* kFlagNames[kCorrectionSlots] = {"Corr6", "Corr10", "Corr8", "Corr7", "ResRecalc",
                                                      "Corr2", "Corr3",  "Corr5", "genMr"};
}  // namespace

QString CorrectionFlagName(CorrectionSlot slot) { return QString::fromLatin1(kFlagNames[int(slot)]); }

bool CorrectionRunsAtEveryLogin(CorrectionSlot slot) { return int(slot) <= int(CorrectionSlot::Corr7); }

bool CorrectionShowsGauge(CorrectionSlot slot) {
    return slot == CorrectionSlot::Corr6 || slot == CorrectionSlot::Corr10 || slot == CorrectionSlot::Corr7;
}

void CorrectionRunner::set(CorrectionSlot slot, CorrectionFn fn) { slots_[int(slot)] = std::move(fn); }

bool CorrectionRunner::filled(CorrectionSlot slot) const { return bool(slots_[int(slot)]); }

void CorrectionRunner::run(TData& data, CorrectionMoment moment, const CorrectionDisplay& display) const {
    std::vector<CorrectionSlot> due;
    QStringList columns;
    for (int i = 0; i < kCorrectionSlots; ++i) {
        const auto slot = CorrectionSlot(i);
        if (CorrectionRunsAtEveryLogin(slot) != (moment == CorrectionMoment::EveryLogin) || !slots_[i]) continue;
        due.push_back(slot);
        columns << data.dialect().ident(CorrectionFlagName(slot));
    }
    if (due.empty()) return;
    // One read first, so that a login after the repairs takes no write lock for them; the claim
    // inside each slot's transaction still decides. A read that fails leaves it to the claims.
    std::vector<bool> pending(due.size(), true);
    try {
        QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT %1 FROM Registration WHERE ID = ?").arg(columns.join(QStringLiteral(", "))),
                              {CorrectionFlagsRowId(data)});
        if (!q.next()) return;  // no club row: nothing to repair
        for (size_t k = 0; k < due.size(); ++k) pending[k] = q.value(int(k)).isNull() || q.value(int(k)).toInt() == 0;
    } catch (const DbError& e) {
        qCWarning(lcCorrections).noquote() << "the once-only correction flags could not be read:" << e.logText();
    }
    for (size_t k = 0; k < due.size(); ++k)
        if (pending[k]) runSlot(data, due[k], display);
}

CorrectionOutcome CorrectionRunner::runSlot(TData& data, CorrectionSlot slot, const CorrectionDisplay& display) const {
    const CorrectionFn& fn = slots_[int(slot)];
    if (!fn) return CorrectionOutcome::Empty;  // not installed: its flag waits for it
    const QString name = CorrectionFlagName(slot);
    const bool gauge = CorrectionShowsGauge(slot);
    bool shown = false;
    const auto hide = [&] {
        if (shown && display.end) display.end();
        shown = false;
    };
    try {
        // Shown, and pending events let through, before the transaction opens: nothing an event
        // sets off may write inside a repair's transaction, or wait on its locks.
        if (display.begin) display.begin(gauge);
        shown = true;
        Transaction tx(data.database());
        // The claim first: on SQLite the guard holds the write lock already, on PostgreSQL the
        // claimed row stays locked until the commit, so a second workstation waits here and then
        // finds the flag done.
        if (!ClaimCorrectionFlag(data, slot)) {
            tx.commit();
            hide();
            return CorrectionOutcome::DoneBefore;
        }
        CorrectionProgress progress;
        if (gauge) {
            progress.step = [&display](int done, int total) {
                if (display.percent && total > 0) display.percent(int(qint64(done) * 100 / total));
            };
            progress.counted = [&display](int changed) {
                if (display.count) display.count(changed);
            };
        }
        const int changed = fn(data, progress);
        tx.commit();
        hide();
        qCInfo(lcCorrections).noquote() << QStringLiteral("the once-only correction %1 changed %2 rows").arg(name).arg(changed);
        return CorrectionOutcome::Ran;
    } catch (const CorrectionStopped&) {
        hide();
        qCInfo(lcCorrections).noquote() << QStringLiteral("the once-only correction %1 was stopped; it runs at the next login").arg(name);
        if (display.tell) display.tell(kMsgDataCorrectionStopped, name);
        return CorrectionOutcome::Stopped;
    } catch (const DbError& e) {
        hide();
        qCWarning(lcCorrections).noquote() << QStringLiteral("the once-only correction %1 failed and was rolled back:").arg(name)
                                           << e.logText();
        if (display.tell) display.tell(kMsgDataCorrectionFailed, name + QStringLiteral(": ") + e.text());
        return CorrectionOutcome::Failed;
    } catch (const std::exception& e) {
        hide();
        qCWarning(lcCorrections).noquote() << QStringLiteral("the once-only correction %1 failed and was rolled back:").arg(name)
                                           << e.what();
        if (display.tell) display.tell(kMsgDataCorrectionFailed, name + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        return CorrectionOutcome::Failed;
    }
}

CorrectionRunner& dataCorrections() {
    static CorrectionRunner runner = [] {
        CorrectionRunner r;
        r.set(CorrectionSlot::Corr3, [](TData& data, const CorrectionProgress&) { return ResetRightsStrings(data); });
        return r;
    }();
    return runner;
}

void SetCorrection(CorrectionSlot slot, CorrectionFn fn) { dataCorrections().set(slot, std::move(fn)); }

}  // namespace vd
