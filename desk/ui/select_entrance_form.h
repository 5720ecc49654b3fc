#pragma once
// The entrance picker: one of the self-service readers (KELVOReaders) by name. Save closes with
// OK and the chosen reader's number (-1 when the choice was cleared or none was made); Close
// closes without OK.
#include <QDialog>

class QComboBox;
class QPushButton;

namespace vd {

class TData;

class TfrmselEntrance : public QDialog {
    Q_OBJECT
public:
    explicit TfrmselEntrance(const TData& data, QWidget* parent = nullptr);

    QComboBox* dbcbEntr = nullptr;
    QPushButton* btSave = nullptr;
    QPushButton* BitBtn3 = nullptr;  // clears the choice
    QPushButton* bbClose = nullptr;

    // The reader chosen at Save; -1 for none.
    int selectedReader() const { return FSelectedReader; }

private:
    int FSelectedReader = -1;
};

}  // namespace vd
