#pragma once
// TfrmEdProd: the full editor of one product, new or stored, on pages: the product itself with
// its prices (entered including or excluding VAT as this editor's price mode says), stock and
// sales documents, horeca, bookkeeping, extra rules, components, status reductions and service.
// Which optional pages show follows the workstation's settings. It saves through the catalogue's
// write path, which applies the posting rule; a new product left without saving leaves nothing.
#include "core/frame/frame_module.h"
#include "ledger/sales_documents.h"
#include "pos/ui/product_fields.h"

#include <QDialog>

class QDateEdit;
class QTabBar;
class QTabWidget;

namespace vd {

class TData;

class TfrmEdProd : public QDialog {
    Q_OBJECT
public:
    // `productId` 0 starts a new product of `type`; `priceInclVat` is the price mode it opens in.
    TfrmEdProd(TData& data, int productId, int type, bool priceInclVat, double vatRate, int userNumber,
               QWidget* parent = nullptr, ProductEditorDialogs dialogs = {});
    int productId() const { return fields->productId(); }

    ProductFields* fields = nullptr;
    QTabWidget* pcProduct = nullptr;
    QWidget *tsProducts = nullptr, *tsMovement = nullptr, *tsHoreca = nullptr, *tsBookkeeping = nullptr,
            *tsExtra = nullptr, *tsComposite = nullptr, *tsReductions = nullptr, *tsService = nullptr;
    QLineEdit* edLabelCount = nullptr;
    QPushButton *sbLabelPrint = nullptr, *sbOpenTables = nullptr;
    QDateEdit *dtFrom = nullptr, *dtTo = nullptr;
    QTabBar* tcDocuments = nullptr;
    QTableWidget* dbgDocuments = nullptr;
    QPushButton *sbDelete = nullptr, *bbSave = nullptr, *bbClose = nullptr;

    void bbSaveClick();
    void deleteProduct();
    // The sales documents of the tab shown (0 offers .. 3 credit notes) in the period.
    void reloadDocuments();
    void openDocument(int row);
    bool pageShown(QWidget* page) const;

protected:
    void done(int result) override;

private:
    TData& data_;
    int userNumber_;
    ProductEditorDialogs dialogs_;
    std::vector<ProductSalesDocument> documents_;
};

// The settings menu's product entry (msSetProducts): the catalogue's maintenance screen, its
// product editor entering prices as this workstation's settings say.
class ProductFormFrameModule : public FrameModule {
public:
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

}  // namespace vd
