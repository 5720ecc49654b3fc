#pragma once
// TanitaScaleWindow: what the body-composition scale sends back, in a memo that fills the
// window, with Send (the start commands again) and Close (the port closed, the window gone).
// The nutrition page's scale button (btTanita) calls ShowTanitaScale; the window's signals tell
// the page when the commands are out and when the scale answered, so it can hide its waiting
// label. Thin over agenda/body_scale.h.
#include "agenda/body_scale.h"

#include <QDate>
#include <QDialog>
#include <memory>

class QPlainTextEdit;
class QPushButton;

namespace vd {

class TanitaScaleWindow : public QDialog {
    Q_OBJECT
public:
    explicit TanitaScaleWindow(std::unique_ptr<TanitaScale> scale, QWidget* parent = nullptr);
    ~TanitaScaleWindow() override;

    // The member and test the commands describe: Sex (0 a man), birth date (the age is taken
    // on the day of sending) and the test's LENGTH in cm.
    void setMember(int sex, const QDate& birthDate, int lengthCm);
    // Clears the memo and sends the start commands. False when the port did not open: the box
    // naming the port was shown and nothing was sent.
    bool SendTanitaCommands();

    TanitaScale& scale() { return *scale_; }
    // Everything received since the last send, byte for byte as characters.
    QString receivedText() const { return received_; }

    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* btSend = nullptr;
    QPushButton* btClose = nullptr;

signals:
    void commandsSent();
    void replyArrived();

public slots:
    void btSendClick();
    void btCloseClick();

private:
    void append(const QByteArray& bytes);

    std::unique_ptr<TanitaScale> scale_;
    int sex_ = 0;
    QDate birthDate_;
    int lengthCm_ = 0;
    QString received_;
};

// The scale button: the scale window of the workstation's scale port (TanitaPort), shown and
// sending the commands for this member and length. An open scale window is reused. Null when
// the port is not set or did not open: the box by number was shown, no window stays and
// nothing was sent. `makeLink` stands in for the serial port in tests.
TanitaScaleWindow* ShowTanitaScale(QWidget* parent, int sex, const QDate& birthDate, int lengthCm,
                                   TanitaScale::LinkFactory makeLink = {});

}  // namespace vd
