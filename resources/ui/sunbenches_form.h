#pragma once
// The sun benches set-up: TfrmSunbenches, the list of benches with new, edit and delete, and
// TfrmEdSunb, the editor of one bench (name, activation and cool-down times, information text,
// picture and the session minutes per skin type). Opened from the hardware settings'
// msSunbenches. The editor works on a copy of the row and stores it through the table's write
// path on save; closing it any other way stores nothing.
#include "core/frame/frame_module.h"
#include "resources/sunbenches.h"

#include <QDialog>
#include <QVariantMap>
#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace vd {

class TData;

class TfrmEdSunb : public QDialog {
    Q_OBJECT
public:
    // `ids` 0: a new bench.
    TfrmEdSunb(TData& data, int ids, QWidget* owner);
    int ids() const { return ids_; }

    QLineEdit* edName = nullptr;
    QSpinBox* edActivationTime = nullptr;
    QLineEdit* edCoolDownTime = nullptr;
    QPlainTextEdit* meInfo = nullptr;
    QLabel* imPicture = nullptr;
    QPushButton* sbPicture = nullptr;
    QPushButton* sbDelPicture = nullptr;
    // Skin types 1 to 4: recommended (Tn), longest (TnMAX), shortest (TnMIN).
    std::array<QSpinBox*, 4> edT{};
    std::array<QSpinBox*, 4> edTMAX{};
    std::array<QSpinBox*, 4> edTMIN{};
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

    // The picture file asked for (empty: cancelled); replaceable for callers that drive the
    // window unshown.
    std::function<QString()> askPictureFile;

    bool pictureChanged() const { return PictureChanged; }
    const QString& newPicturePath() const { return NewPicturePath; }

    void sbPictureClick();
    void sbDelPictureClick();
    void bbSaveClick();

private:
    void showPicture(const QString& path);

    TData& data_;
    int ids_ = 0;
    QVariantMap loaded_;
    bool PictureChanged = false;
    QString NewPicturePath;
};

class TfrmSunbenches : public QDialog {
    Q_OBJECT
public:
    TfrmSunbenches(TData& data, QWidget* owner);

    QTableWidget* dbgSunbenches = nullptr;
    QPushButton* sbNew = nullptr;
    QPushButton* sbEdit = nullptr;
    QPushButton* sbDel = nullptr;
    QPushButton* bbClose = nullptr;

    // The bench of the current row; 0 when the list is empty.
    int currentBench() const;
    void selectBench(int ids);

    void sbNewClick();
    void sbEditClick();
    void sbDelClick();

private:
    void fill(int select);
    void openEditor(int ids);

    TData& data_;
    std::vector<SunbenchEntry> benches_;
};

// Installs the hardware settings' msSunbenches: the sun-bench list.
class SunbenchesFrameModule : public FrameModule {
public:
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

}  // namespace vd
