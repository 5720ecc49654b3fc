#pragma once
// The professions list, one name per interface language; the built-in professions 1 to 14 are
// shown but neither edited nor deleted.
#include <QDialog>

class QPushButton;
class QTableWidget;

namespace vd {

class TData;

class TFrmProfessions : public QDialog {
    Q_OBJECT
public:
    TFrmProfessions(TData& data, QWidget* owner);

    QTableWidget* DBGProf = nullptr;
    QPushButton* sbNew = nullptr;
    QPushButton* sbEdit = nullptr;
    QPushButton* sbDelete = nullptr;
    QPushButton* sbCancel = nullptr;
    QPushButton* sbsave = nullptr;
    QPushButton* bbClose = nullptr;

public slots:
    void sbNewClick();
    void sbEditClick();
    void sbDeleteClick();
    void sbCancelClick();
    void sbSaveClick();

private:
    void load(int keepId = 0);
    int currentId() const;

    TData& data_;
    int language_;
    int editRow_ = -1;  // the row in edit; -1 none
    bool newRow_ = false;
};

}  // namespace vd
