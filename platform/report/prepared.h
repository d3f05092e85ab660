#pragma once

#include "model.h"

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <vector>

class QPainter;

namespace report {

// One line of laid-out text, with the box it is aligned in (mm, page coordinates).
struct PreparedLine {
    QString text;
    QRectF rect;
};

// One thing drawn on a prepared page; every position in mm from the page's top-left.
struct PreparedItem {
    ObjectType kind = ObjectType::Text;
    QRectF rect;
    QString name; // of the template object it came from

    // Text.
    QFont font; // point size as in the template
    QColor color;
    Qt::Alignment hAlign = Qt::AlignLeft;
    std::vector<PreparedLine> lines;
    QColor fill;
    Borders borders;

    // Picture.
    QImage picture;
    bool keepAspect = true;

    // Line and frame.
    double penWidth = 0;
    QColor penColor;
    double radius = 0;
    QPointF from, to; // line ends

    // The joined text of every line, for finding text.
    QString plainText() const;
};

struct PreparedPage {
    double width = 210;
    double height = 297;
    std::vector<PreparedItem> items;
};

// Draws a page on a painter whose device has `dpi` dots per inch; `scale`
// enlarges the page (the preview's zoom). The painter stands at the page's
// top-left corner.
void renderPage(QPainter& painter, const PreparedPage& page, double dpi, double scale = 1.0);

} // namespace report
