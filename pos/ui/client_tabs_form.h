#pragma once
// The two tab screens: TfrmClientKeys, every key in use with the lines of the chosen one, and
// TfrmClient, the tab of the key just read with the holder, the key's state and, at check-out,
// the penalty and the payment. Both put the register's sale on the tab once, delete a line
// (asked, logged), pay the tab through the payment screen, and move through the lines.
#include "pos/open_tabs.h"

#include <QDate>
#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace vd {

class TData;
struct RegisterSale;

// What both screens are opened with (the register's values, or the check-out desk's).
struct TabScreenArgs {
    const RegisterSale* sale = nullptr;  // the register's sale; none or empty: no putting on
    QString clientName;
    int clientNo = 0;
    QDate sessionDate;
    int userNo = 0;
    int pos = 0;
};

class TabScreenBase : public QDialog {
    Q_OBJECT
public:
    bool LinesMoved = false;
    QTableWidget* dxProd = nullptr;
    QLabel* lbTotal = nullptr;   // the sum footer of dxProd: what is paid
    QLabel* lbCliName = nullptr;
    QPushButton* btPlus = nullptr;
    QPushButton* sbDigInput = nullptr;
    QPushButton* shbPay = nullptr;
    QPushButton* fcShapeBtn1 = nullptr;
    QPushButton* fcShapeBtn4 = nullptr;
    QPushButton* sbClose = nullptr;

protected:
    TabScreenBase(TData& data, const TabScreenArgs& args, QWidget* parent);
    void buildLines(QWidget* host);
    void refreshLines();
    void btPlusClick();
    void sbDigInputClick();
    void shbPayClick();
    int currentLink() const { return link_; }
    void setLink(int idLink);
    virtual bool groupView() const { return false; }

    TData& data_;
    TabScreenArgs args_;
    int link_ = 0;
    std::vector<TabLine> lines_;
};

class TfrmClientKeys : public TabScreenBase {
    Q_OBJECT
public:
    // CreateTabs: opened on `startLink` (0: the first key).
    TfrmClientKeys(TData& data, const TabScreenArgs& args, int startLink, QWidget* parent = nullptr);
    QTableWidget* dxDBGridCli = nullptr;
    QPushButton* fcShapeBtn2 = nullptr;
    QPushButton* fcShapeBtn3 = nullptr;
    QPushButton* fcShapeBtn5 = nullptr;
    void done(int result) override;

private:
    void refreshKeys();
    std::vector<KeyLinkRow> keys_;
};

class TfrmClient : public TabScreenBase {
    Q_OBJECT
public:
    // CreateTab: the tab of `idLink`; `key` the last key read; `checkout` from the check-out desk.
    TfrmClient(TData& data, const TabScreenArgs& args, int idLink, const TabKeyState& key, bool checkout,
               QWidget* parent = nullptr);
    bool CheckoutAllowed = false;
    QLabel* lbBattery = nullptr;
    QLabel* lbClosed = nullptr;
    QLabel* LbGroupNo = nullptr;
    QLabel* lbLocker = nullptr;
    QLabel* LbClubcard = nullptr;
    QLabel* DBEdClubcard = nullptr;
    QLabel* LbCheckin = nullptr;
    QLabel* LbCheckout = nullptr;
    QLabel* lbInscr = nullptr;
    QLabel* fcImPhoto = nullptr;  // the holder's photo, shown when the member has one
    QCheckBox* cbGroup = nullptr;
    QPushButton* fcpenalty = nullptr;
    void done(int result) override;

protected:
    bool groupView() const override;

private:
    TabKeyState key_;
    bool checkout_ = false;
};

}  // namespace vd
