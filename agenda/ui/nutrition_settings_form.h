#pragma once
// The nutrition settings form TfrmGenSetNutri (the settings menu's Nutri2): the workstation's
// nutrition and fitness-test print settings, thin over agenda/nutrition_settings.h.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vd {

class TfrmGenSetNutri : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGenSetNutri(QWidget* parent = nullptr);

    QCheckBox* chbBodygym = nullptr;
    QLabel* lbwithlink = nullptr;
    QCheckBox* cbShowAddmeas = nullptr;
    QCheckBox* cbSkip = nullptr;  // hidden; its setting is still loaded and saved
    QComboBox* cbTANITA = nullptr;
    QGroupBox* rgPageFormat = nullptr;
    QLineEdit* neLeft = nullptr;
    QLineEdit* neRight = nullptr;
    QLineEdit* neTop = nullptr;
    QLineEdit* neBottom = nullptr;
    QGroupBox* gbPrints = nullptr;
    QCheckBox* chbOvTest = nullptr;
    QCheckBox* chbExtraMeas = nullptr;
    QCheckBox* chbWeight = nullptr;
    QCheckBox* chbGrosery = nullptr;
    QCheckBox* chbFitEvol = nullptr;
    QCheckBox* chbPrintOnlyLastFit = nullptr;
    QGroupBox* rgPrintWeight = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

    // The item index of a radio group (-1 for none ticked), and ticking one.
    static int itemIndex(const QGroupBox* group);
    static void setItemIndex(QGroupBox* group, int index);

public slots:
    void bbSaveClick();
};

}  // namespace vd
