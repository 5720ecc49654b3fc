#pragma once
// TfrmReservSettings: the reservation settings window. One page per group of settings (a box
// per switch, a field per number, each labelled by its caption and named as its key), a page
// with the no-show penalty product and the two maintenance buttons, and Save and Close. Opened
// modally from the settings menu's reservation settings entry.
#include "core/frame/frame_module.h"
#include "reservations/reservation_settings.h"

#include <QDialog>
#include <QMap>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vd {

class TData;

class TfrmReservSettings : public QDialog {
    Q_OBJECT
public:
    TfrmReservSettings(TData& data, QWidget* owner, ReservationSettingsHooks hooks = {});

    // The controls of the settings, by key.
    QCheckBox* box(const QString& key) const { return boxes_.value(key); }
    QLineEdit* field(const QString& key) const { return fields_.value(key); }

    QTabWidget* pcPages = nullptr;
    QLineEdit* edPenaltyProduct = nullptr;  // the product's name, read-only
    QLineEdit* edPenaltyCnt = nullptr;
    QPushButton* btSelSubgroup = nullptr;
    QPushButton* btClearProduct = nullptr;
    QPushButton* btUser = nullptr;
    QPushButton* btCorrect = nullptr;
    QLabel* lbWait = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

    void bbSaveClick();
    void btUserClick();
    void btCorrectClick();
    void btSelSubgroupClick();
    void btClearProductClick();

private:
    ReservationSettingsEdit collect() const;
    void freeBookingAfterTicked(const QString& key);

    TData& data_;
    ReservationSettingsHooks hooks_;
    QMap<QString, QCheckBox*> boxes_;
    QMap<QString, QLineEdit*> fields_;
    int penaltyProductId_ = 0;
};

// Registers the settings menu's reservation settings entry (ressettings1).
class ReservationSettingsFrameModule : public FrameModule {
public:
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

}  // namespace vd
