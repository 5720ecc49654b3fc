#pragma once
// The season list (also a picker for the type screens) and the season editor.
#include "memberships/inscription_types.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QWidget;

namespace vd {

class TData;

// The season editor on a season row (a new one without ID); Save writes it.
class TfrmEdSeasons : public QDialog {
    Q_OBJECT
public:
    TfrmEdSeasons(TData& data, const SeasonRecord& season, QWidget* owner = nullptr);
    const SeasonRecord& season() const { return season_; }

    QLineEdit* edDescription = nullptr;
    QComboBox* cbStartMN = nullptr;
    QComboBox* cbStartDay = nullptr;
    QComboBox* cbEndMn = nullptr;
    QComboBox* cbEndDay = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbCancel = nullptr;

public slots:
    void cbStartMNChange();
    void cbEndMnChange();
    void bbSaveClick();
    void bbCancelClick();

private:
    TData& data_;
    SeasonRecord season_;
};

// The days of a month in the non-leap year the season lists use (February has 28).
int seasonMonthDays(int month);

class TfrmSeas : public QDialog {
    Q_OBJECT
public:
    TfrmSeas(TData& data, QWidget* owner = nullptr);
    // A picker: the close button chooses, and the new, change and delete buttons are hidden.
    void SetPickMode();
    // The season the list stands on (after a pick: the chosen one).
    std::optional<SeasonRecord> currentSeason() const;
    void refresh(std::optional<int> keepId = std::nullopt);

    QTableView* dbgSeasons = nullptr;
    QPushButton* sbNew = nullptr;
    QPushButton* sbEdit = nullptr;
    QPushButton* sbDel = nullptr;
    QPushButton* bbClose = nullptr;

public slots:
    void sbNewClick();
    void sbEditClick();
    void sbDelClick();
    void bbCloseClick();

private:
    TData& data_;
    QStandardItemModel* model_ = nullptr;
    std::vector<SeasonRecord> rows_;
};

}  // namespace vd
