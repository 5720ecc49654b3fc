#pragma once
// TfrmCliIns: a member's inscriptions on the client self-service screen, read-only: his name on a
// panel, a list of type, start, end, visits done and visits left titled in his own language, and a
// close button, in the client screens' colours.
#include "memberships/inscription_lists.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace vd {

class TData;

class TfrmCliIns : public QDialog {
    Q_OBJECT
public:
    TfrmCliIns(TData& data, int memberNumber, QWidget* owner = nullptr);

    QLabel* Panel1 = nullptr;
    QTableWidget* dxShedule = nullptr;
    QPushButton* bbClose = nullptr;
};

}  // namespace vd
