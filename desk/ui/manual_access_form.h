#pragma once
// The manual access desk: staff identify a person by identification number, bar code or card
// code, see at once whether he may enter (the validity label and a sound), his inscriptions,
// company inscriptions, memberships and their products, and check him in. The decisions are in
// desk/manual_access.h; this window shows them and asks the questions.
#include "desk/day_ticket_sale.h"
#include "desk/manual_access.h"

#include <QWidget>
#include <cstdint>
#include <functional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QTimer;

namespace vd {

class MemberContext;
class SoundPlayer;
class TData;

class TfrmManAccess : public QWidget {
    Q_OBJECT
public:
    TfrmManAccess(TData& data, MemberContext& member, SoundPlayer* sound, QWidget* parent = nullptr);
    ~TfrmManAccess() override;

    // The desk while it exists, for the readers and dialogs that hand it a code.
    static TfrmManAccess* instance();

    // The main window asks for the desk: it is shown and takes the main window's member.
    void ActivateDesk();
    // The member with that member number, as the fingerprint paths hand him over.
    void ShowMember(const QString& number);
    // A card, tag or key code a desk reader read while the desk is the active window: it is
    // written into the card-code field and searched.
    void FSNoLogin(qint64 code);
    void TranslateCaptions();

    // A key read from the desk's key reader: its code (0 none read) and its group number.
    struct KeyRead {
        std::int64_t code = 0;
        int group = 0;
    };
    // Reads the key on the desk's reader; the program's key reader unless set otherwise.
    std::function<KeyRead()> readKey;

    // btDAYVis: day tickets sold to one visitor or a group, each with a key linked to him, their
    // visits registered and the group paid at once on the payment screen.
    void btDAYVisClick();

    int shownMember() const { return member_; }
    bool selected() const { return FSelected; }
    int previousMember() const { return FPrevMember; }

    // The main window becomes active again: the member it should show.
    int memberForMainWindow() const { return MainWindowMemberAfterDesk(FSelected, FPrevMember, member_); }
    // The main window became active while the desk was still active (left without Select or
    // Close): the desk is left as by Close, so the main window shows its own member again.
    void MainWindowActivated();

    QLineEdit* edNum = nullptr;
    QLineEdit* edBar = nullptr;
    QLineEdit* nedOld = nullptr;
    QPushButton* btGet = nullptr;
    QPushButton* btGetOld = nullptr;
    QLineEdit* edClient = nullptr;
    QLabel* lbValid = nullptr;
    QLabel* LbConf = nullptr;
    QLabel* lbBirth = nullptr;
    QLabel* fcImPhoto = nullptr;
    QLineEdit* DBEdit1 = nullptr;  // last visit
    QLineEdit* edDue = nullptr;
    QLineEdit* edPoints = nullptr;
    QDateEdit* DTP = nullptr;
    QTableView* DBGridAbo = nullptr;
    QWidget* pnCompInscr = nullptr;
    QTableView* DBGridComp = nullptr;
    QTableView* DBGridMShips = nullptr;
    QCheckBox* cbShowAllmemberships = nullptr;
    QLabel* lbprod = nullptr;
    QTableView* DBGridProd = nullptr;
    QPushButton* bbAdd = nullptr;
    QPushButton* bbDel = nullptr;
    QPlainTextEdit* meGroup = nullptr;
    QPlainTextEdit* mePers = nullptr;
    QPushButton* btAdd = nullptr;
    QPushButton* btSelect = nullptr;
    QPushButton* bbEndStop = nullptr;
    QPushButton* bbCheckOut = nullptr;
    QPushButton* btDAYVis = nullptr;
    QPushButton* bbClose = nullptr;
    std::vector<QPushButton*> sideButtons;  // dialogs of other screens
    QTimer* tQuick = nullptr;

signals:
    // Select was pressed, or the desk was closed: the main window takes over again.
    void deskLeft();
    // A double click in the inscription or membership grid, with the setting Inscriptions on:
    // after Select the main window shows its inscriptions page.
    void inscriptionsRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void search(DeskSearchField field);
    void showFound(int number, bool buttonSearch, bool stopPeriods);
    void notFound(bool buttonSearch);
    void fillLists();
    void showPhoto();
    void showDue();             // edDue and edPoints
    void payBasket();           // the member's basket at the cash register
    void showMessagesPopup();   // popupManual
    void openDocuments();       // btDocs
    QPushButton* reservedButton() const;  // bbreserved
    void fillProducts();
    void setValidity(const DeskValidity& v);
    void checkin(bool byButton);
    // The key of the next visitor of a day-ticket sale; false when none was linked.
    bool readVisitorKey(const std::vector<DayTicketVisitor>& sale, DayTicketVisitor& into);
    void endStopPeriod(bool heldByAnyStop);
    void changeProduct(bool give);
    void showQuickNote(const QString& text);
    void showCaptionBox(int caption);
    void playSound(int n);
    void leave(bool select);
    QLineEdit* searchEdit() const;
    std::optional<int> selectedId(QTableView* grid) const;

    TData& data_;
    MemberContext& memberContext_;
    SoundPlayer* sound_ = nullptr;
    int member_ = 0;
    bool FClientShown = false;
    bool FMemberFound = false;
    bool FBusy = false;
    int FIdentKind = kIdentTyped;
    bool FInStopPeriod = false;
    QString FKeyText;  // the key last linked to a day visitor, as decimal text
    int FKeyLink = 0;  // that visitor's key link while the desk holds him
    bool FInscrSource = false;
    bool FCompanySource = false;
    int FPrevMember = 0;
    bool FSelected = false;
    bool activated_ = false;
    DeskValidity validity_;
    QStandardItemModel* inscrModel_ = nullptr;
    QStandardItemModel* compModel_ = nullptr;
    QStandardItemModel* mshipModel_ = nullptr;
    QStandardItemModel* prodModel_ = nullptr;
};

}  // namespace vd
