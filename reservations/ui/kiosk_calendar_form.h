#pragma once
// The kiosk's calendar and activity choice: two borderless touch screens over the kiosk, each
// created, shown modally and freed by the one before it. Both read and write the kiosk's
// session through the reference they are given; what they show comes from reservations/kiosk_menu.h.
#include "reservations/kiosk_menu.h"

#include <QDate>
#include <QDialog>
#include <QPointer>
#include <vector>

class QLabel;
class QPushButton;
class QFrame;

namespace vd {

class TData;
struct KioskSession;

// The day picked for a booking.
class TfrmCalend : public QDialog {
    Q_OBJECT
public:
    TfrmCalend(TData& data, KioskSession& session, const QDate& lastDay, const QDate& markedDay, bool fromTomorrow,
               QWidget* parent = nullptr, const QDateTime& now = QDateTime::currentDateTime());
    ~TfrmCalend() override;

    // The open calendar; null whenever none is open.
    static TfrmCalend* instance();

    const KioskCalendarModel& model() const { return model_; }
    QPushButton* dayButton(int index) const;  // 1-based: sh1 .. sh42
    // A click on a day button (sh1Click) and on ">>".
    void dayClicked(int index);
    void nextClicked();

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void openChoice();
    void paintFrames(const QDate& clicked);

    TData& data_;
    KioskSession& session_;
    QDateTime now_;
    KioskCalendarModel model_;
    std::vector<QFrame*> panels_;
    std::vector<QPushButton*> buttons_;
    QPushButton* bbBack = nullptr;
    QPushButton* bbNext = nullptr;
};

// The activity group picked for the chosen day.
class TfrmCliSelAct : public QDialog {
    Q_OBJECT
public:
    TfrmCliSelAct(TData& data, KioskSession& session, const QDate& date, QWidget* parent = nullptr,
                  const QDateTime& now = QDateTime::currentDateTime());
    ~TfrmCliSelAct() override;

    // The open activity choice; null whenever none is open.
    static TfrmCliSelAct* instance();

    const KioskChoiceModel& model() const { return model_; }
    int page() const { return page_; }
    void showPage(int page);  // 0-based
    QPushButton* groupButton(int index) const;  // 1-based on the page shown: sh1 .. sh48
    // A click on a group button of the page shown (sh1Click).
    void groupClicked(int index);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    // The screens behind a group; each answers, in the member's language, that it is not part
    // of this version yet.
    void openDayGrid(bool tanning);
    // The tanning screen, modally; a booking there closes this choice (CloseKioskScreens).
    void openTanning();
    void notInThisVersion();

    TData& data_;
    KioskSession& session_;
    QDateTime now_;
    KioskChoiceModel model_;
    int page_ = 0;
    std::vector<QPushButton*> buttons_;
    QLabel* lbCliActiv = nullptr;
    QPushButton* bbBack = nullptr;
    QPushButton* bbNext = nullptr;
    QPushButton* bbPrevPage = nullptr;
    QPushButton* bbNextPage = nullptr;
};

// The kiosk menu's buttons: set the session and open the calendar or the activity choice
// modally over `kiosk`; return when the member is back on the kiosk's main screen.
void RunKioskBookButton(TData& data, KioskSession& session, QWidget* kiosk,
                        const QDateTime& now = QDateTime::currentDateTime());
void RunKioskJoinButton(TData& data, KioskSession& session, QWidget* kiosk,
                        const QDateTime& now = QDateTime::currentDateTime());
void RunKioskNowButton(TData& data, KioskSession& session, QWidget* kiosk,
                       const QDateTime& now = QDateTime::currentDateTime());

// After a booking: closes the day grid, the tanning screen and the activity choice, and the
// calendar unless the session is in join or now mode (no calendar was opened then).
void CloseKioskScreens(const KioskSession& session);
// Every kiosk sub-screen, for the kiosk's time-out and log-off.
void CloseAllKioskScreens();

}  // namespace vd
