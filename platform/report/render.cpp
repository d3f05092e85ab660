#include "prepared.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace report {

QString PreparedItem::plainText() const
{
    QString text;
    for (const PreparedLine& line : lines) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += line.text;
    }
    return text;
}

namespace {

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

void renderPage(QPainter& painter, const PreparedPage& page, double dpi, double scale)
{
    const Mapper m{dpi / 25.4 * scale, scale};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);

    // Most items share a few fonts and colours; changing the painter's font is
    // what costs, so it changes only when the item's font does.
    QFont source;
    bool haveFont = false;
    QFontMetricsF metrics(painter.font());
    QColor penColor;
    for (const PreparedItem& item : page.items) {
        switch (item.kind) {
        case ObjectType::Text: {
            if (item.fill.isValid())
                painter.fillRect(m.rect(item.rect), item.fill);
            if (!item.lines.empty()) {
                if (!haveFont || !item.font.isCopyOf(source)) {
                    source = item.font;
                    haveFont = true;
                    QFont font = item.font;
                    // Point sizes are device-relative; scaling them keeps the text in
                    // proportion with the zoomed page.
                    font.setPointSizeF(item.font.pointSizeF() * m.pointFactor);
                    painter.setFont(font);
                    metrics = QFontMetricsF(font, painter.device());
                }
                if (painter.pen().style() == Qt::NoPen || item.color != penColor || painter.pen().widthF() != 0) {
                    penColor = item.color;
                    painter.setPen(QPen(item.color, 0));
                }
                // Lines are drawn on their baseline, centred in their box as a
                // line of the font is; only centred and right-aligned lines need
                // their width on this device.
                const QFontMetricsF& fm = metrics;
                const double ascent = fm.ascent();
                const double lineHeight = fm.height();
                for (const PreparedLine& line : item.lines) {
                    if (line.text.isEmpty())
                        continue;
                    const QRectF box = m.rect(line.rect);
                    double x = box.left();
                    if (item.hAlign & (Qt::AlignRight | Qt::AlignHCenter)) {
                        const double width = fm.horizontalAdvance(line.text);
                        x = item.hAlign & Qt::AlignRight ? box.right() - width : box.center().x() - width / 2;
                    }
                    const double baseline = box.top() + (box.height() - lineHeight) / 2 + ascent;
                    painter.drawText(QPointF(x, baseline), line.text);
                }
            }
            drawBorders(painter, m, item.rect, item.borders);
            break;
        }
        case ObjectType::Picture: {
            if (!item.picture.isNull()) {
                QRectF target = m.rect(item.rect);
                if (item.keepAspect) {
                    QSizeF size = QSizeF(item.picture.size()).scaled(target.size(), Qt::KeepAspectRatio);
                    target = QRectF(target.center() - QPointF(size.width() / 2, size.height() / 2), size);
                }
                painter.drawImage(target, item.picture);
            }
            drawBorders(painter, m, item.rect, item.borders);
            break;
        }
        case ObjectType::Line: {
            QPen pen(item.penColor);
            pen.setWidthF(std::max(1.0, m.length(item.penWidth)));
            painter.setPen(pen);
            painter.drawLine(m.point(item.from), m.point(item.to));
            break;
        }
        case ObjectType::Frame: {
            const QRectF r = m.rect(item.rect);
            QPen pen = Qt::NoPen;
            if (item.penWidth > 0) {
                pen = QPen(item.penColor);
                pen.setWidthF(std::max(1.0, m.length(item.penWidth)));
            }
            painter.setPen(pen);
            painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
            if (item.radius > 0)
                painter.drawRoundedRect(r, m.length(item.radius), m.length(item.radius));
            else
                painter.drawRect(r);
            painter.setBrush(Qt::NoBrush);
            break;
        }
        }
    }
    painter.restore();
}

} // namespace report
