// The general settings' bulk export of every member of the chain (50,000 at the default size)
// into a member export file, on the chain itself (CHAIN_DIR on SQLite, CHAIN_PG_DATABASE on the
// server VELDESK_BENCH_PG names; only files are written), once per format: FitLinxx, VIVO (with
// each member's entitlement of the day and his country) and the comma format (with his
// profession). Beside the bare SELECT of the members' columns and the same number of lines of the
// same length written to a file. Goal: within 2x.
#include "bench/bench_support.h"

#include "core/base/cp1252.h"
#include "core/settings/workstation_settings.h"
#include "settings/member_export_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QSqlError>
#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

struct Club : BenchClub {
    QDate today;
    std::vector<int> numbers;
    QTemporaryDir files;  // the export files (the chain's own folder is shared)
    QString folder;
    qint64 lineBytes[3] = {0, 0, 0};  // per format: the file's size after a job, for the bare side
};

void fill(Club& c) {
    c.today = QDate::currentDate();
    QSqlQuery q = execSql(c.data->database(), QStringLiteral("SELECT Number FROM Members WHERE Number > ? ORDER BY Lastname, Number"), {0});
    while (q.next()) c.numbers.push_back(q.value(0).toInt());
    c.folder = c.files.path() + QStringLiteral("/");
    c.size = QString::number(c.numbers.size());
}

WorkstationSettings settingsFor(const Club& c, MemberExportFormat format) {
    WorkstationSettings s;
    s.LinkToFL = format == MemberExportFormat::FitLinxx;
    s.LinkToVIVO = format == MemberExportFormat::Vivo;
    s.DirLinkFL = c.folder + QStringLiteral("job_fl.txt");
    s.DirLinkVIVO = c.folder + (format == MemberExportFormat::Vivo ? QStringLiteral("job_vivo.txt") : QStringLiteral("job_comma.csv"));
    s.PhotosExportPath = QStringLiteral("\\\\server\\photos\\");
    s.PhotosExportPathVIVO = QStringLiteral("http://server/photos/");
    return s;
}

Step job(Club& c, MemberExportFormat format) {
    const WorkstationSettings s = settingsFor(c, format);
    const QString file = *(format == MemberExportFormat::FitLinxx ? &s.DirLinkFL : &s.DirLinkVIVO);
    return [&c, s, file, format](Iteration& it) {
        it.pause();
        QFile::remove(file);
        it.resume();
        const MemberExportOutcome r = ExportMembersToFile(*c.data, MemberExportEntry::FL1, c.numbers, s, c.today);
        if (r.message != 0 || r.written != int(c.numbers.size())) throw std::runtime_error("the export file was not written");
        c.lineBytes[int(format)] = QFileInfo(file).size();
    };
}

// The members' columns read by one bare SELECT, and as many bytes of lines as the job wrote.
Step bare(Club& c, MemberExportFormat format) {
    auto q = std::make_shared<QSqlQuery>(c.data->database());
    q->setForwardOnly(true);
    if (!q->prepare(QStringLiteral("SELECT Number, IDMethod, Lastname, Name, Interjection, Address, Address2, ZipCode, City, Phone, "
                                   "Phone1, Fax, EMail, Sex, BirthDate, CreationDate, Weight, Reduction, Country, Profession "
                                   "FROM Members WHERE Number > ? ORDER BY Lastname, Number")))
        throw std::runtime_error(q->lastError().text().toStdString());
    const QString file = c.folder + QStringLiteral("bare.txt");
    return [&c, q, file, format](Iteration& it) {
        it.pause();
        QFile::remove(file);
        it.resume();
        q->bindValue(0, 0);
        if (!q->exec()) throw std::runtime_error(q->lastError().text().toStdString());
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) throw std::runtime_error("bare file");
        QString text;
        int rows = 0;
        while (q->next()) {
            for (int i = 0; i < 20; ++i) text += q->value(i).toString() + QLatin1Char(';');
            text += QStringLiteral("\r\n");
            ++rows;
        }
        QByteArray bytes = toCp1252(text);
        // The job's lines are longer than the bare values joined: pad to the same size.
        const qint64 want = c.lineBytes[int(format)];
        if (want > bytes.size()) bytes.append(QByteArray(want - bytes.size(), ' '));
        if (f.write(bytes) != bytes.size()) throw std::runtime_error("bare file");
        f.close();
        benchmark::DoNotOptimize(rows);
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::Chain;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    const std::pair<const char*, MemberExportFormat> formats[] = {
        {"every member into the FitLinxx file", MemberExportFormat::FitLinxx},
        {"every member into the VIVO file", MemberExportFormat::Vivo},
        {"every member into the comma file", MemberExportFormat::Comma},
    };
    for (const auto& [name, format] : formats) {
        JobAgainstBare run{name};
        run.goal = 2;
        run.unit = benchmark::kMillisecond;
        run.iterations = 5;
        const MemberExportFormat f = format;
        run.jobStep = stepAs<Club>([f](Club& c) { return job(c, f); });
        run.bareStep = stepAs<Club>([f](Club& c) { return bare(c, f); });
        plan.runs.push_back(run);
    }
    return runJobsAgainstBare(argc, argv, plan);
}
