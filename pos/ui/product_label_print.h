#pragma once
// The product editor's label key: the product's labels from the stored label design on this
// workstation's label printer (`LabelsPrinter`, an index among the system's printers), all
// copies in one job. With `Preview1`, or when no label printer is chosen or the one chosen is
// not there, the labels open in the program's print preview instead, so that they are never
// lost unseen.
#include <QString>

class QWidget;

namespace vd {

class TData;
struct ProductLabelData;

// Prints the labels of the product `productId`: as many as `count` says (empty or not a whole
// number: one; 0 or less: none). A product that does not exist or has no barcode prints
// nothing. A read error shows its message and prints nothing. True when labels went to the
// printer or the preview.
bool PrintProductLabels(TData& data, int productId, const QString& count, QWidget* parent = nullptr);
// The same for the product as given (the product editor's fields as they stand, saved or not).
bool PrintProductLabels(TData& data, const ProductLabelData& product, const QString& count, QWidget* parent = nullptr);

}  // namespace vd
