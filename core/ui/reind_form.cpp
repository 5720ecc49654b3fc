#include "core/ui/reind_form.h"

#include "core/base/startup_options.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/ui/message_boxes.h"
#include "core/ui/ui_log.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vd {

namespace {
constexpr int kMsgIndexListNotMade = 7283;
constexpr int kMsgReindexFailed = 7284;

std::function<void(TfrmReind&)>& observer() {
    static std::function<void(TfrmReind&)> o;
    return o;
}
}  // namespace

void TfrmReind::setProgressObserver(std::function<void(TfrmReind&)> o) { observer() = std::move(o); }

TfrmReind::TfrmReind(TData& data, QWidget* parent) : QDialog(parent), data_(data) {
    setObjectName(QStringLiteral("frmReind"));
    setWindowTitle(QStringLiteral("Velmora reindex"));
    // A dialog border without the title bar's buttons: the run closes the window itself.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(400, 110);
    auto* layout = new QVBoxLayout(this);
    lbFile = new QLabel(this);
    lbFile->setObjectName(QStringLiteral("lbFile"));
    Gauge = new QProgressBar(this);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setRange(0, 100);
    Gauge->setValue(0);
    Gauge->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: blue; }"));
    btMake = new QPushButton(QStringLiteral("Make"), this);
    btMake->setObjectName(QStringLiteral("btMake"));
    btMake->hide();
    bbPlay = new QPushButton(QStringLiteral("Play"), this);
    bbPlay->setObjectName(QStringLiteral("bbPlay"));
    bbPlay->hide();
    layout->addWidget(lbFile);
    layout->addWidget(Gauge);
    layout->addWidget(btMake);
    layout->addWidget(bbPlay);
    connect(btMake, &QPushButton::clicked, this, &TfrmReind::btMakeClick);
    connect(bbPlay, &QPushButton::clicked, this, &TfrmReind::bbPlayClick);
}

ReindexProgress TfrmReind::progress() {
    return [this](const QString& label, int gauge) {
        lbFile->setText(label);
        Gauge->setValue(gauge);
        if (observer()) observer()(*this);
        // Repaints and moves, but no click reaches a window while the indexes are rebuilt.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

void TfrmReind::btMakeClick() {
    try {
        // The list is written in one transaction: the window is repainted, no event let through.
        makeIndexList(data_.database(), data_.dialect(), data_.catalogue(), [this](const QString& label, int gauge) {
            lbFile->setText(label);
            Gauge->setValue(gauge);
            if (observer()) observer()(*this);
            repaint();
        });
    } catch (const DbError& e) {
        qCWarning(lcUi).noquote() << "the index list is not made:" << e.logText();
        ShowErrorMessage(kMsgIndexListNotMade);
    }
}

void TfrmReind::bbPlayClick() {
    const ReindexRun run = data_.reindexDatabase(progress());
    close();
    if (!run.ok) ShowErrorMessage(kMsgReindexFailed);
}

void TfrmReind::DataCreate(TData& data, const StartupOptions& options) {
    if (!options.reindexAtStart) {
        data.DataCreate(options);
        return;
    }
    TfrmReind form(data);
    form.show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    data.setReindexProgress(form.progress());
    struct Forget {
        TData& data;
        ~Forget() { data.setReindexProgress({}); }
    } forget{data};
    data.DataCreate(options);
    form.close();
    // A run that failed as a whole (the list unreadable, the connection lost) is told; the
    // program goes on with the indexes as they were.
    if (data.lastReindex() && !data.lastReindex()->ok) ShowErrorMessage(kMsgReindexFailed);
}

}  // namespace vd
