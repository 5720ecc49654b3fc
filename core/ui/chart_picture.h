#pragma once
// A chart drawn on a picture for a printed page: the chart is laid out at the picture's size on a
// scene of its own and painted on a white picture, so that reports hand it to the report writer
// like any other picture.
#include <QImage>
#include <QSizeF>

class QChart;
class QGraphicsScene;

namespace vd {

// Lays `chart` out at `size` and paints `scene` (which holds it) on a white picture of that size.
QImage RenderChartPicture(QGraphicsScene& scene, QChart& chart, const QSizeF& size);

}  // namespace vd
