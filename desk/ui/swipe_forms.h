#pragma once
// The card-link dialogs: TfrmSwipe links a code read at the desk to the member of the member
// page (his first or his second card code) or writes him a key; TfrmSwipeUser does the same for
// a staff user. The desk's readers hand their codes to the open dialog (desk/reader_dispatch.h);
// the work is CodeLinkSession's (desk/code_links.h).
#include "desk/code_links.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace vd {

// What the dialogs reach at the desk: one key or card read on the read button (0 for none), and
// the key writer.
struct CodeLinkDesk {
    std::function<std::int64_t()> readKey;
    KeyWriteDevices keys;
};

class TfrmSwipeBase : public QDialog {
    Q_OBJECT
public:
    // Links the code and closes (69 first when somebody holds it).
    void LinkCode(std::int64_t code);
    void LinkCode(const QString& code);
    // A key presented at the key reader: written for the person once.
    void WriteKey();
    // The key writer's answer: shown (captions 608 to 619), then the dialog closes.
    void ShowWriteStatus(int status);
    void bbReadClick();

    const CodeLinkSession& session() const { return session_; }
    QLabel* LbSwipe = nullptr;
    QPushButton* bbRead = nullptr;
    QPushButton* bbClose = nullptr;

protected:
    TfrmSwipeBase(TData& data, CodeLinkSession::Person person, int number, bool secondCode, CodeLinkDesk desk,
                  QWidget* owner, const QString& name);
    void apply(const CodeLinkOutcome& outcome);

    CodeLinkSession session_;
    CodeLinkDesk desk_;
};

class TfrmSwipe : public TfrmSwipeBase {
    Q_OBJECT
public:
    TfrmSwipe(TData& data, int memberNumber, bool secondCode, CodeLinkDesk desk, QWidget* owner = nullptr);
    ~TfrmSwipe() override;
    // The member dialog that is open, or nothing.
    static TfrmSwipe* current();
};

class TfrmSwipeUser : public TfrmSwipeBase {
    Q_OBJECT
public:
    TfrmSwipeUser(TData& data, int userNumber, CodeLinkDesk desk, QWidget* owner = nullptr);
    ~TfrmSwipeUser() override;
    static TfrmSwipeUser* current();
};

}  // namespace vd
