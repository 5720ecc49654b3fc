#pragma once
// The clubs a member is linked to (TFrmmembers2Club, from the member page's sbMulticlub) and
// the request to fetch a member of another club (TfrmImportMember, its btImport). Both only
// show and collect: the links and requests are stored by members/multi_club.h.
#include <QDialog>
#include <QVector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vd {

class TData;

class TFrmmembers2Club : public QDialog {
    Q_OBJECT
public:
    TFrmmembers2Club(TData& data, int member, int ownClub, QWidget* parent = nullptr);
    // Stores the ticks of the clubs listed and closes; an error leaves the links as they were and
    // says so. Offered only when the list could be read.
    void btsaveClick();
    void btImportClick();

    QLabel* lbMotherClub = nullptr;
    QListWidget* cb = nullptr;
    QPushButton* btSave = nullptr;
    QPushButton* bbClose = nullptr;
    QPushButton* btImport = nullptr;
    // The club identifier of each item of cb, in item order.
    QVector<int> ClubIDs;

private:
    TData& data_;
    int member_;
    int ownClub_;
};

class TfrmImportMember : public QDialog {
    Q_OBJECT
public:
    TfrmImportMember(TData& data, int ownClub, QWidget* parent = nullptr);
    void bbOKClick();

    QLabel* lbClub = nullptr;
    QComboBox* dbcbClub = nullptr;
    QLabel* lbNumber = nullptr;
    QLineEdit* neNumber = nullptr;
    QPushButton* bbOK = nullptr;
    QPushButton* bbClose = nullptr;

private:
    TData& data_;
    int ownClub_;
};

// The links form for the member shown; nothing for an unsaved member.
void ShowMemberClubs(TData& data, int member, QWidget* parent);

}  // namespace vd
