#pragma once
// The week tab's grid of entry windows: seven weekday columns (Monday first) under their
// titles, the first and the second window of each day, and the four default window times.
// A cell picked with the mouse (or Space or Enter on the current cell) takes the default window of
// its row; moving over the grid with the arrow keys changes no cell; a double click or the Delete
// key empties it. The cells are plain text; weekGridRows (memberships/inscription_choice.h)
// turns them into the rows to write.
#include "memberships/inscription_choice.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vd {

class TWeekGrid : public QWidget {
    Q_OBJECT
public:
    explicit TWeekGrid(QWidget* parent = nullptr);

    WeekGridCells cells() const;
    void setCells(const WeekGridCells& cells);
    void loadWindows(const std::vector<WeeklyWindow>& windows);  // written over the cells
    void clearWindows();
    bool isEmpty() const;
    void bbDefaultClick();  // the default times from the settings

    QTableWidget* sgWeek = nullptr;
    QLineEdit* edMFrom = nullptr;
    QLineEdit* edMTo = nullptr;
    QLineEdit* edEFrom = nullptr;
    QLineEdit* edETo = nullptr;
    QPushButton* bbDefault = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sgWeekSelectCell(int row, int column);
    void clearCell(int row, int column);
};

}  // namespace vd
