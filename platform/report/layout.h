#pragma once

#include "model.h"
#include "prepared.h"

#include <QFont>
#include <QFontMetricsF>
#include <array>
#include <memory>

namespace report {

// The font of a text object with its measures at the engine's reference resolution.
struct TextStyle {
    explicit TextStyle(const TextObject& object);
    QFont font;
    std::shared_ptr<QFontMetricsF> metrics;
    double lineHeight = 0; // mm

    // Whether the text fits a width in reference pixels; measured exactly only
    // when a quick estimate is too close to call.
    bool fits(const QString& text, double widthPx) const;

private:
    double estimate(const QString& text) const;
    std::shared_ptr<std::array<double, 256>> advances; // Latin-1 advances, -1 until measured
};

// Lays a text out in a box (mm): wrapped or elided to the box's width, and for
// a stretching object grown to hold every line. The lines go, joined by '\n',
// to the end of `pool` (UTF-8), which the item's text offsets point into.
// `whole` tells whether the text fitted (see TextOverflow).
PreparedItem layoutText(const TextObject& object, const TextStyle& style, const QString& text, const QRectF& rect,
                        QByteArray& pool, bool* whole = nullptr);
// Pictures, lines and frames.
PreparedItem layoutShape(const ReportObject& object, const QRectF& rect);

} // namespace report
