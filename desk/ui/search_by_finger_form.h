#pragma once
// The small window the desk shows while the fingerprint server identifies a finger: the server's
// client tells it the result, a member (shown on the member page) or none (message 51), and
// the window closes.
#include <QDialog>
#include <functional>

class QPushButton;

namespace vd {

class TData;

class TfrmSearchByFinger : public QDialog {
    Q_OBJECT
public:
    // `showMember` puts a found member on the main window's member page.
    TfrmSearchByFinger(TData& data, std::function<void(int number)> showMember, QWidget* parent = nullptr);
    ~TfrmSearchByFinger() override;

    QPushButton* bbClose = nullptr;

    // No member has the finger: message 51, then the window closes.
    void ShowFingerNotFound();
    // The member of `number` on the member page (message 51 when there is none), then the window closes.
    void ShowFingerMember(int number);

private:
    TData& data_;
    std::function<void(int)> showMember_;
};

// The search-by-finger window while it is open; nullptr otherwise.
TfrmSearchByFinger* openSearchByFinger();

}  // namespace vd
