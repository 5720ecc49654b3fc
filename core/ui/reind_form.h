#pragma once
// The reindex window: the table being worked on with its marks and a gauge, while the
// indexes of the club database are rebuilt. The start-up shows it when the command line asks
// for the reindex, before anybody logs in; the work is the data module's, which reports
// its progress here. There is nothing to cancel: a run ends by itself, table by table.
#include "core/db/reindex.h"

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vd {

class TData;
struct StartupOptions;

class TfrmReind : public QDialog {
    Q_OBJECT
public:
    explicit TfrmReind(TData& data, QWidget* parent = nullptr);

    // For the run: shows the label and the gauge and lets the window repaint.
    ReindexProgress progress();
    // Make: the index list from the catalogue. Play: the rebuild, then the window closes.
    void btMakeClick();
    void bbPlayClick();

    // Creates the data module as the start-up does; when the options ask for the reindex this
    // window is shown meanwhile and shows the run's progress, and it is gone afterwards.
    static void DataCreate(TData& data, const StartupOptions& options);
    // Called with the window each time it shows progress (tests look at it there); empty by
    // default.
    static void setProgressObserver(std::function<void(TfrmReind&)> observer);

    QLabel* lbFile = nullptr;
    QProgressBar* Gauge = nullptr;
    QPushButton* btMake = nullptr;
    QPushButton* bbPlay = nullptr;

private:
    TData& data_;
};

}  // namespace vd
