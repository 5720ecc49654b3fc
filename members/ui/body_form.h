#pragma once
// TfrmBody: one new body-data record of a member (weight, length, fat, skeleton, muscle and fluid
// mass, fitness score, target weight, BMI). Save stores it dated now and signed with the
// logged-in user's name and closes; Close drops what was typed. Thin over members/body_data.h.
#include "members/body_data.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vd {

class TData;

class TfrmBody : public QDialog {
    Q_OBJECT
public:
    TfrmBody(TData& data, int memberNumber, QWidget* parent = nullptr);

    // What the edits hold; a blank or non-number edit is empty.
    BodyDataValues values() const;
    // The ID of the record Save stored; 0 before.
    int savedId() const { return savedId_; }

    QLineEdit *edGewicht = nullptr, *edLengte = nullptr, *edVetmassa = nullptr, *edSkelet = nullptr;
    QLineEdit *edSpiermassa = nullptr, *edVochtmassa = nullptr, *edFitnesscore = nullptr, *edStreefgewicht = nullptr;
    QLineEdit* edBMI = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

public slots:
    void bbSaveClick();

private:
    TData& data_;
    int member_;
    int savedId_ = 0;
};

}  // namespace vd
