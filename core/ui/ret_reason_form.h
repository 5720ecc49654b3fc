#pragma once
// TfrmRetReason: a pick list of the predefined comments of one group (a return or closing
// reason). After it was shown, reasonId() is the ID of the chosen text, or -1. With
// `requireChoice` (a return at the register must name its reason) OK without a choice shows
// message 14 and keeps the list open.
#include <QDialog>

class QComboBox;
class QPushButton;

namespace vd {

class TData;

class TfrmRetReason : public QDialog {
    Q_OBJECT
public:
    TfrmRetReason(TData& data, int group, QWidget* parent = nullptr, bool requireChoice = false);
    int reasonId() const;

    QComboBox* DBLookupComboBox1 = nullptr;
    QPushButton* bbOK = nullptr;
    QPushButton* bbCancel = nullptr;
};

}  // namespace vd
