/*
 * Resizes a chart, settles its layout and paints its scene into a picture, all within one call.
 */
#include "core/ui/chart_picture.h"

#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPainter>

namespace vd {

QImage RenderChartPicture(QGraphicsScene& scene, QChart& chart, const QSizeF& size) {
    chart.setGeometry(QRectF(QPointF(0, 0), size));
    // A layout request is otherwise handled by a later event; activating it here applies the new
    // size before painting.
    if (QGraphicsLayout* layout = chart.layout()) layout->activate();
    QImage picture(size.toSize(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(picture.rect()), QRectF(QPointF(0, 0), size));
    return picture;
}

}  // namespace vd
