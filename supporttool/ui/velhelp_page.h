#pragma once
// The support agent's log window: hidden at start, shown on the desk's request. It shows the
// network state, the last request (passwords masked), the log and the poster's status; "Trace
// mode" copies each status into the log. Closing it ends the agent.
#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace vd::support {

class VelhelpAgent;

class TfrmVelhelpPage : public QWidget {
    Q_OBJECT
public:
    explicit TfrmVelhelpPage(VelhelpAgent& agent, QWidget* parent = nullptr);

    QLabel* lbInternet = nullptr;
    QPlainTextEdit* memoRequest = nullptr;
    QPlainTextEdit* memoLog = nullptr;
    QStatusBar* statusBar = nullptr;
    QCheckBox* cbTrace = nullptr;
    QPushButton* btClear = nullptr;
    QPushButton* btHide = nullptr;
    QPushButton* btSaveLog = nullptr;

    // "Save log": the log into a text file chosen in a save dialog (replaceable in tests).
    std::function<QString()> chooseLogFile;

signals:
    // The window was closed: the agent ends.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showConnection(bool connected);
    void saveLog();

    VelhelpAgent& agent_;
};

}  // namespace vd::support
