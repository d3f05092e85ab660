/*
 * Paints one prepared page onto any QPainter: the preview widget, a printer or a PDF. Each item
 * takes its place in mm from PreparedReport (rectOf, lineOf, lineRect) and its look from its
 * source object, and Mapper scales mm to device pixels. Items are drawn in page order, so later
 * ones cover earlier ones. The painter's state is saved and restored around the whole page, and
 * within it the font and the text pen are changed only when an item needs different ones.
 */
#include "prepared.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace report {

namespace {

// pxPerMm is dpi / 25.4 × zoom; a 600 dpi printer at scale 1 gives about 23.62 px per mm.
struct Mapper {
    double pxPerMm;
    double pointFactor; // template point size -> device point size

    QRectF rect(const QRectF& mm) const
    {
        return QRectF(mm.x() * pxPerMm, mm.y() * pxPerMm, mm.width() * pxPerMm, mm.height() * pxPerMm);
    }
    QPointF point(const QPointF& mm) const { return mm * pxPerMm; }
    double length(double mm) const { return mm * pxPerMm; }
};

// Each side is drawn on its own, so any mix of sides works. The width is at least one device pixel
// so hairlines stay visible. Square caps make the sides meet fully at the corners.
void drawBorders(QPainter& painter, const Mapper& m, const QRectF& rectMm, const Borders& borders)
{
    if (!borders.any())
        return;
    QPen pen(borders.color);
    pen.setWidthF(std::max(1.0, m.length(borders.width)));
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    const QRectF r = m.rect(rectMm);
    if (borders.left)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (borders.top)
        painter.drawLine(r.topLeft(), r.topRight());
    if (borders.right)
        painter.drawLine(r.topRight(), r.bottomRight());
    if (borders.bottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
}

} // namespace

void renderPage(QPainter& painter, const PreparedReport& report, const PreparedPage& page, double dpi, double scale)
{
    // The point factor is only the zoom, because font point sizes already follow the device's
    // resolution.
    const Mapper m{dpi / 25.4 * scale, scale};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);

    // Most items come from a few objects; changing the painter's font is what
    // costs, so it changes only when the item's object prints another font.
    const PreparedObject* fontOf = nullptr;
    // Replaced by the first text item's own metrics before any line is measured.
    QFontMetricsF metrics(painter.font());
    QColor penColor;
    for (const PreparedItem& item : page.items) {
        const PreparedObject& prepared = report.objects[item.object];
        const ReportObject& object = *prepared.source;
        switch (object.type()) {
        case ObjectType::Text: {
            const auto& text = static_cast<const TextObject&>(object);
            // The fill goes first so the text and borders are drawn over it.
            if (text.fill.isValid())
                painter.fillRect(m.rect(report.rectOf(item)), text.fill);
            if (item.textLength > 0) {
                // fontOf remembers the object whose font is set. Another object with an equal font
                // only updates fontOf, without touching the painter.
                if (fontOf != &prepared) {
                    if (!fontOf || prepared.font != fontOf->font) {
                        QFont font = prepared.font;
                        // Point sizes are device-relative; scaling them keeps the text in
                        // proportion with the zoomed page.
                        font.setPointSizeF(prepared.font.pointSizeF() * m.pointFactor);
                        painter.setFont(font);
                        // Measured on the painter's device, so ascent, height and widths match
                        // what will actually be drawn there.
                        metrics = QFontMetricsF(font, painter.device());
                    }
                    fontOf = &prepared;
                }
                // Other items leave their own pen behind: no pen from a frame without an outline,
                // a wider pen from lines and borders, or another colour. The text pen is a
                // cosmetic width-0 pen.
                if (painter.pen().style() == Qt::NoPen || text.color != penColor || painter.pen().widthF() != 0) {
                    penColor = text.color;
                    painter.setPen(QPen(text.color, 0));
                }
                // Lines are drawn on their baseline, centred in their box as a
                // line of the font is; only centred and right-aligned lines need
                // their width on this device.
                const double ascent = metrics.ascent();
                const double lineHeight = metrics.height();
                const QString all = page.textOf(item);
                qsizetype start = 0;
                for (int index = 0; start <= all.size(); ++index) {
                    qsizetype end = all.indexOf(QLatin1Char('\n'), start);
                    if (end < 0)
                        end = all.size();
                    if (end > start) {
                        const QString line = all.mid(start, end - start);
                        const QRectF box = m.rect(report.lineRect(item, index));
                        double x = box.left();
                        if (text.hAlign & (Qt::AlignRight | Qt::AlignHCenter)) {
                            const double width = metrics.horizontalAdvance(line);
                            // Only right and centred lines need measuring; left-aligned lines
                            // start at the box's edge.
                            x = text.hAlign & Qt::AlignRight ? box.right() - width : box.center().x() - width / 2;
                        }
                        // The font's line is centred in the box, then moved down by its ascent. A
                        // 20 px box with a 16 px line and a 12 px ascent puts the baseline at top
                        // + 2 + 12.
                        const double baseline = box.top() + (box.height() - lineHeight) / 2 + ascent;
                        painter.drawText(QPointF(x, baseline), line);
                    }
                    start = end + 1;
                }
            }
            drawBorders(painter, m, report.rectOf(item), text.borders);
            break;
        }
        case ObjectType::Picture: {
            const auto& picture = static_cast<const PictureObject&>(object);
            if (!picture.picture.isNull()) {
                QRectF target = m.rect(report.rectOf(item));
                if (picture.keepAspect) {
                    // Fits the image inside the box and centres it. A 400 × 200 picture in a 100 ×
                    // 100 box becomes 100 × 50, placed 25 px down.
                    QSizeF size = QSizeF(picture.picture.size()).scaled(target.size(), Qt::KeepAspectRatio);
                    target = QRectF(target.center() - QPointF(size.width() / 2, size.height() / 2), size);
                }
                painter.drawImage(target, picture.picture);
            }
            drawBorders(painter, m, report.rectOf(item), picture.borders);
            break;
        }
        case ObjectType::Line: {
            const auto& line = static_cast<const LineObject&>(object);
            QPen pen(line.color);
            // Like borders, a line is at least one device pixel wide.
            pen.setWidthF(std::max(1.0, m.length(line.width)));
            painter.setPen(pen);
            const QLineF ends = report.lineOf(item);
            painter.drawLine(m.point(ends.p1()), m.point(ends.p2()));
            break;
        }
        case ObjectType::Frame: {
            const auto& frame = static_cast<const FrameObject&>(object);
            const QRectF r = m.rect(report.rectOf(item));
            // A frame with zero width draws only its fill, if it has one.
            QPen pen = Qt::NoPen;
            if (frame.width > 0) {
                pen = QPen(frame.color);
                pen.setWidthF(std::max(1.0, m.length(frame.width)));
            }
            painter.setPen(pen);
            painter.setBrush(frame.fill.isValid() ? QBrush(frame.fill) : QBrush(Qt::NoBrush));
            if (frame.radius > 0)
                painter.drawRoundedRect(r, m.length(frame.radius), m.length(frame.radius));
            else
                painter.drawRect(r);
            painter.setBrush(Qt::NoBrush);
            break;
        }
        }
    }
    // Gives the caller back the pen, font, brush and hints it had.
    painter.restore();
}

} // namespace report
