#pragma once
// The reminder's pieces on screen: TAgendaAlertWindow, the always-on-top window at the bottom
// right of the screen that collects the reminders until each is deleted, and TfrmReminder, the
// hidden form made at start-up whose timer runs the reminder check every five seconds.
#include "agenda/agenda_reminder.h"

#include <QStringList>
#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;
class QTimer;

namespace vd {

class TData;
class SoundPlayer;

class TAgendaAlertWindow : public QWidget {
    Q_OBJECT
public:
    explicit TAgendaAlertWindow(QWidget* parent = nullptr);

    // Adds a message (neither hidden nor deleted by itself) and makes it the one shown.
    void addMessage(const QString& text);
    // Shows the window at the bottom right of the screen it is on, 300 by 100.
    void showAlerts();
    void deleteCurrent();
    void showNext();
    void showPrevious();

    int count() const { return int(messages_.size()); }
    int current() const { return current_; }
    QString currentText() const;
    QString positionText() const;  // "1 of 3"

    QLabel* lbText = nullptr;
    QLabel* lbPosition = nullptr;
    QPushButton* btPrevious = nullptr;
    QPushButton* btNext = nullptr;
    QPushButton* btDelete = nullptr;

private:
    void update_();
    QStringList messages_;
    int current_ = -1;
};

class TfrmReminder : public QObject {
    Q_OBJECT
public:
    TfrmReminder(TData& data, TAgendaAlertWindow* alerts, SoundPlayer* sound, QObject* parent = nullptr,
                 AgendaReminder::Clock clock = {});

    // The timer's event: one check; a database error is reported and the next mark tries again.
    void Timer1Timer();

    QTimer* Timer1 = nullptr;

private:
    std::unique_ptr<AgendaReminder> reminder_;
};

}  // namespace vd
