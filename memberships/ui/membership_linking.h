#pragma once
// Group linking of memberships: a type, a start date, the members found by the member search
// (each search adds the member chosen), and Link with a progress bar that can be cancelled.
#include <QDialog>
#include <vector>

class QComboBox;
class QDateEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace vd {

class TData;

class TfrmgroupLinkingMS : public QDialog {
    Q_OBJECT
public:
    TfrmgroupLinkingMS(TData& data, QWidget* owner = nullptr);
    // The members Link works on.
    void setMembers(const std::vector<int>& members);
    const std::vector<int>& members() const { return members_; }

    QComboBox* dblcbType = nullptr;
    QDateEdit* dtStart = nullptr;
    QListWidget* lbFound = nullptr;
    QPushButton* bbSearch = nullptr;
    QPushButton* bbLink = nullptr;
    QPushButton* bbCancelRun = nullptr;
    QPushButton* bbClose = nullptr;
    QProgressBar* Gauge = nullptr;

public slots:
    void bbSearchClick();
    void bbLinkClick();

private:
    TData& data_;
    std::vector<int> members_;
    bool cancel_ = false;
};

}  // namespace vd
