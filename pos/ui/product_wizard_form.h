#pragma once
// TfrmWzProd: makes one product step by step on twenty pages, each with its help text, walked
// through with Back and Next. It edits the fields of the product editor with the same rules and
// adds the page order with its skip rules and per-page checks. The product is stored provisional
// from the start (its type is stored as soon as it is chosen); it is offered once the last page
// is confirmed, and a wizard left before that leaves nothing.
#include "pos/ui/product_fields.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace vd {

class TData;

class TfrmWzProd : public QDialog {
    Q_OBJECT
public:
    TfrmWzProd(TData& data, int type, bool priceInclVat, double vatRate, QWidget* parent = nullptr,
               ProductEditorDialogs dialogs = {});
    int productId() const { return fields->productId(); }
    bool finished() const { return finished_; }
    int page() const;
    void showPage(int page);
    QString helpUrl() const { return helpUrl_; }

    ProductFields* fields = nullptr;
    QStackedWidget* pcWizard = nullptr;
    QPushButton* sbNewType = nullptr;
    QCheckBox* cbComposite = nullptr;
    QPlainTextEdit* mmHelp = nullptr;
    QPushButton* lbHelp = nullptr;
    QLabel* lbPage = nullptr;
    QPushButton *bbBack = nullptr, *bbNext = nullptr, *bbCancel = nullptr;

    void bbNextClick();
    void bbBackClick();

protected:
    void done(int result) override;

private:
    WizardRoute route() const;
    void finish();

    ProductEditorDialogs dialogs_;
    bool finished_ = false;
    QString helpUrl_;
};

}  // namespace vd
