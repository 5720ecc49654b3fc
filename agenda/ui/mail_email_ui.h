#pragma once
// The dialogs of the mailing screen's e-mail run: the address correction of one member during
// the run (TfrmEmail), the sender's batch settings (TfrmMailSet), and the run itself with its
// progress and end message.
#include "agenda/mail_runs.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vd {

class TData;

// One member's e-mail address, corrected during a run. OK saves an acceptable address on the
// member (through the member's save) and closes with Accepted; an address still not acceptable
// shows caption 1539 and stays. Closing otherwise saves nothing.
class TfrmEmail : public QDialog {
    Q_OBJECT
public:
    TfrmEmail(TData& data, int member, const QString& fullName, const QString& address, QWidget* parent = nullptr);
    QString savedAddress() const { return saved_; }

    QLineEdit* DBEdit1 = nullptr;
    QPushButton* bbOK = nullptr;
    QPushButton* bbClose = nullptr;

    void bbOKClick();

private:
    TData& data_;
    int member_ = 0;
    QString saved_;
};

// The sender's batch: e-mails per run and minutes between runs.
class TfrmMailSet : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMailSet(QWidget* parent = nullptr);

    QLineEdit* edmailnums = nullptr;
    QLineEdit* edmailper = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

    void bbSaveClick();  // a refused entry: its message, nothing written, the dialog stays
};

// The e-mail button: queues the run's e-mails behind a progress dialog whose stop button ends
// the run, offering TfrmEmail for each address that fails the check; then message 246, or 248
// with the count (also after a failure, with what was queued before it).
void OpenMailEmailRun(TData& data, QWidget* owner, const MailRun& run);
// The e-mail settings button.
void OpenMailSettings(QWidget* owner);

// The run's texts that are not the run's own numbers.
inline constexpr int kCapMailStop = 1302;
inline constexpr int kCapMailInvalidAddress = 1539;
inline constexpr int kCapMailBatchCount = 5930;   // "mails"
inline constexpr int kCapMailBatchMinutes = 5931;
inline constexpr int kCapMailQueueing = 5932;

}  // namespace vd
