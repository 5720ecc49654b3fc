#pragma once
// The printer settings form TfrmPrintSet (the settings menu's gsPrinting), thin over
// settings/printer_settings.h: its lists hold the system's printers (systemPrinterNames, the
// one source of them), Save writes every key of the form and sets ws() at once, Close changes
// nothing.
#include "core/frame/frame_module.h"
#include "settings/printer_settings.h"

#include <QDialog>
#include <QMap>

class QCheckBox;
class QComboBox;
class QFont;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace vd {

class TfrmPrintSet : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPrintSet(QWidget* parent = nullptr);

    // The control of a field's key (a name or size key: its list's or field's); nullptr for none.
    QWidget* control(const QString& key) const;
    QComboBox* printerList(const QString& indexKey) const;
    // The font button's OK: the family into the font field of `fontKey`, the size kept.
    void chooseFont(const QString& fontKey, const QFont& font);
    // What the controls hold now.
    PrinterSettingsEdit collect() const;

    QGroupBox* gbCard = nullptr;
    QGroupBox* gbLabels = nullptr;
    QPushButton* btFont = nullptr;
    QPushButton* btFont1 = nullptr;
    QPushButton* btFont2 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

public slots:
    void bbSaveClick();

private:
    PrinterSettingsEdit loaded_;
    QMap<QString, QWidget*> controls_;  // by key
};

// The settings menu's gsPrinting.
class PrinterSettingsFrameModule : public FrameModule {
public:
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

}  // namespace vd
