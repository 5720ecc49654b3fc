#include "supporttool/ui/velhelp_page.h"

#include "core/texts/captions.h"
#include "supporttool/velhelp_agent.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <exception>

namespace vd::support {

namespace {
// The agent may idle without a club database: its texts then stay English.
QString caption(int number, const char* english) {
    try {
        const QString text = GetCaption(number);
        if (!text.trimmed().isEmpty()) return text;
    } catch (const std::exception&) {
    }
    return QString::fromUtf8(english);
}
}  // namespace

TfrmVelhelpPage::TfrmVelhelpPage(VelhelpAgent& agent, QWidget* parent) : QWidget(parent), agent_(agent) {
    setObjectName(QStringLiteral("TfrmVelhelpPage"));
    setWindowTitle(caption(6810, "V+ Support ver 1.21"));
    lbInternet = new QLabel(this);
    memoRequest = new QPlainTextEdit(this);
    memoRequest->setReadOnly(true);
    memoRequest->setMaximumBlockCount(200);
    memoLog = new QPlainTextEdit(this);
    memoLog->setReadOnly(true);
    statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    cbTrace = new QCheckBox(caption(6811, "Trace mode"), this);
    btClear = new QPushButton(caption(6812, "Clear"), this);
    btHide = new QPushButton(caption(6813, "Hide"), this);
    btSaveLog = new QPushButton(caption(6814, "Save log"), this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cbTrace);
    buttons->addStretch();
    buttons->addWidget(btClear);
    buttons->addWidget(btHide);
    buttons->addWidget(btSaveLog);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbInternet);
    layout->addWidget(memoRequest, 1);
    layout->addWidget(memoLog, 3);
    layout->addLayout(buttons);
    layout->addWidget(statusBar);
    setTabOrder(memoRequest, memoLog);
    setTabOrder(memoLog, cbTrace);
    setTabOrder(cbTrace, btClear);
    setTabOrder(btClear, btHide);
    setTabOrder(btHide, btSaveLog);
    resize(560, 480);

    chooseLogFile = [this] {
        return QFileDialog::getSaveFileName(this, btSaveLog->text(), QString(), caption(6817, "Text") + QStringLiteral(" (*.txt)"));
    };

    showConnection(agent_.connected());
    memoLog->setPlainText(agent_.logText());
    connect(&agent_, &VelhelpAgent::connectionChanged, this, &TfrmVelhelpPage::showConnection);
    connect(&agent_, &VelhelpAgent::logChanged, this, [this] {
        // The log grows at its end; an emptied log is shown empty.
        const QString& text = agent_.logText();
        const QString shown = memoLog->toPlainText();
        if (text.startsWith(shown) && !shown.isEmpty()) {
            QString tail = text.mid(shown.size());
            if (tail.startsWith(QLatin1Char('\n'))) tail.remove(0, 1);
            if (tail.endsWith(QLatin1Char('\n'))) tail.chop(1);
            if (!tail.isEmpty()) memoLog->appendPlainText(tail);
        } else {
            memoLog->setPlainText(text.endsWith(QLatin1Char('\n')) ? text.chopped(1) : text);
        }
    });
    connect(&agent_, &VelhelpAgent::requestChanged, memoRequest, &QPlainTextEdit::setPlainText);
    connect(&agent_, &VelhelpAgent::statusChanged, statusBar, [this](const QString& text) { statusBar->showMessage(text); });
    connect(cbTrace, &QCheckBox::toggled, this, [this](bool on) { agent_.setTrace(on); });
    connect(btClear, &QPushButton::clicked, this, [this] { agent_.clearLog(); });
    connect(btHide, &QPushButton::clicked, this, &QWidget::hide);
    connect(btSaveLog, &QPushButton::clicked, this, &TfrmVelhelpPage::saveLog);
}

void TfrmVelhelpPage::showConnection(bool connected) {
    lbInternet->setText(connected ? caption(6815, "PC connected to Internet") : caption(6816, "PC not connected to Internet"));
}

void TfrmVelhelpPage::saveLog() {
    const QString path = chooseLogFile ? chooseLogFile() : QString();
    if (path.isEmpty()) return;
    if (!agent_.saveLog(path)) statusBar->showMessage(path + QStringLiteral(": ") + caption(6818, "not saved"));
}

void TfrmVelhelpPage::closeEvent(QCloseEvent* event) {
    // The window always agrees to close, and the agent ends with it.
    event->accept();
    emit closed();
}

}  // namespace vd::support
