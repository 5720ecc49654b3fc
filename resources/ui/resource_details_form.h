#pragma once
// The details of one resource, each in its own small modal editor: the time-band prices
// (TfrmPriceDetails, with the band editor TfrmEdActPrices), the reductions by member status
// (TfrmReductionRes), the breaks (TfrmBreaksPer) and the options offered when it is booked
// (TfrmEdLinkedOpt). TfrmResourceDetails gathers their lists on pages. Every save goes through
// the tables' write paths; closing an editor without a save writes nothing.
#include "resources/resource_prices.h"

#include <QDialog>
#include <QVariantMap>
#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QTimeEdit;

namespace vd {

class TData;

// The page the details open on (an activity has no breaks page: it opens on its reductions).
enum class ResourceDetailsPage { Breaks, Reductions, Options };
// Shows the details of the resource modally; true when anything was changed.
bool ShowResourceDetails(QWidget* parent, TData& data, int resourceId, ResourceDetailsPage page = ResourceDetailsPage::Breaks);
// Shows the time-band price list of the resource modally (the editors' price-list button);
// true when a band was changed.
bool ShowTimeBandPrices(QWidget* parent, TData& data, int resourceId);

// The band list of a resource, by start time. Delete asks nothing.
class TfrmPriceDetails : public QDialog {
    Q_OBJECT
public:
    TfrmPriceDetails(TData& data, int resId, QWidget* owner = nullptr);
    int currentBand() const;
    void sbNewClick();
    void sbEditClick();
    void sbDeleteClick();
    bool changed() const { return changed_; }

    QTableWidget* DBGrid1 = nullptr;
    QPushButton* sbNew = nullptr;
    QPushButton* sbEdit = nullptr;
    QPushButton* sbDelete = nullptr;
    QPushButton* bbClose = nullptr;

private:
    void fill(int select);
    TData& data_;
    int resId_;
    bool changed_ = false;
};

// One band: its times, the four prices including VAT and the weekdays it applies on.
class TfrmEdActPrices : public QDialog {
    Q_OBJECT
public:
    // bandId 0: a new band of the resource.
    TfrmEdActPrices(TData& data, int resId, int bandId, QWidget* owner = nullptr);
    void bbSaveClick();
    int savedBand() const { return savedBand_; }

    QTimeEdit* dbeStart = nullptr;
    QTimeEdit* dbeEnd = nullptr;
    std::array<QLineEdit*, 4> dbePrice{};  // members, non-members, VIP, students
    std::array<QCheckBox*, 7> cbDay{};     // the first day of the ISO week first
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

private:
    TData& data_;
    int resId_;
    int bandId_;
    int savedBand_ = 0;
};

// The reduction of the resource for one member status; the status is chosen for a new row only.
class TfrmReductionRes : public QDialog {
    Q_OBJECT
public:
    // status 0: a new reduction.
    TfrmReductionRes(TData& data, int resId, int status, QWidget* owner = nullptr);
    void bbSaveClick();

    QComboBox* dblcbStatus = nullptr;
    QLineEdit* dbeReduction = nullptr;
    std::array<QLineEdit*, 4> dbeFrom{};
    std::array<QLineEdit*, 4> dbeTo{};
    std::array<QLineEdit*, 4> dbeR{};
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

private:
    TData& data_;
    int resId_;
};

// One break: save is enabled at the first change; both times must be given.
class TfrmBreaksPer : public QDialog {
    Q_OBJECT
public:
    // breakId 0: a new break of the resource.
    TfrmBreaksPer(TData& data, int resId, int breakId, QWidget* owner = nullptr);
    void bbSaveClick();

    QLineEdit* dbeStart = nullptr;
    QLineEdit* dbeEnd = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

private:
    TData& data_;
    int resId_;
    int breakId_;
};

// One option's text; the caller stores the list it belongs to.
class TfrmEdLinkedOpt : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEdLinkedOpt(const QString& comment, QWidget* owner = nullptr);
    void bbSaveClick();
    QString comment() const;

    QLineEdit* dbeComment = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;
};

// The pages of a resource's details: breaks (not for activities), reductions and options, and
// the button to its time-band prices.
class TfrmResourceDetails : public QDialog {
    Q_OBJECT
public:
    TfrmResourceDetails(TData& data, int resId, QWidget* owner = nullptr);
    bool changed() const { return changed_; }

    void btPricesClick();
    void sbAddBreakClick();
    void sbEdBreakClick();
    void sbDelBreakClick();
    void sbAddRedClick();
    void sbEdredClick();
    void sbDelredClick();
    void sbAddOptClick();
    void sbEdOptClick();
    void sbDelOptClick();

    QTabWidget* pcDetails = nullptr;
    QWidget* tsBreaks = nullptr;
    QTableWidget* DBGBreaks = nullptr;
    QTableWidget* DBGReductions = nullptr;
    QTableWidget* DBGOptions = nullptr;
    QPushButton* sbAddBreak = nullptr;
    QPushButton* sbEdBreak = nullptr;
    QPushButton* sbDelBreak = nullptr;
    QPushButton* sbAddRed = nullptr;
    QPushButton* sbEdred = nullptr;
    QPushButton* sbDelred = nullptr;
    QPushButton* sbAddOpt = nullptr;
    QPushButton* sbEdOpt = nullptr;
    QPushButton* sbDelOpt = nullptr;
    QPushButton* btPrices = nullptr;
    QPushButton* bbClose = nullptr;

private:
    void fillBreaks(int select);
    void fillReductions(int selectStatus);
    void fillOptions(int selectRow);
    TData& data_;
    int resId_;
    bool changed_ = false;
};

}  // namespace vd
