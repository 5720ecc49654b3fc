#pragma once
// TfrmDoubles: the members the portal may already know, listed when it refused to register a
// member as new. Select links him to the chosen portal member, Create has him registered as a
// new one anyway; the link opens the chosen portal member's page. The candidates are read
// straight from the refusal stored with the member, in its order.
#include "online/support_requests.h"

#include <QDialog>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace vd {

class TData;

class TfrmDoubles : public QDialog {
    Q_OBJECT
public:
    TfrmDoubles(TData& data, int memberNumber, int computerNumber, QWidget* parent = nullptr);

    // Select: the chosen candidate (with none listed, as Create); Create: a new portal member.
    // Either closes the window.
    void btSelectClick();
    void btCreateClick();
    // Opens the chosen candidate's portal page.
    void lbLinkClick();

    QTableWidget* dbgDoubles = nullptr;
    QPushButton* btSelect = nullptr;
    QPushButton* btCreate = nullptr;
    QLabel* lbLink = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const online::PortalCandidate* chosen() const;

    TData& data_;
    int member_;
    int computerNumber_;
    QString base_;  // the portal's address
    std::vector<online::PortalCandidate> candidates_;
};

}  // namespace vd
