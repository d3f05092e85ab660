#pragma once

#include "model.h"

#include <QByteArray>
#include <QFont>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QIODevice;
class QPainter;

namespace report {

// What every item printed from one template object shares: the object as it
// stood when the report was prepared (its picture included), and the font and
// line height its text prints with. Items never move sideways, so the source's
// box gives every item's x and width, measured from the page's left edge; its
// y means nothing here.
struct PreparedObject {
    std::shared_ptr<const ReportObject> source;
    QFont font;            // text objects
    double lineHeight = 0; // mm, text objects
};

// One thing drawn on a prepared page, in mm from the page's top. A listing
// holds several of them per row, so an item is kept small: single precision,
// its looks and its place across the page in its object, its text in its
// page's text.
struct PreparedItem {
    float y = 0;        // top and height of its box; a line runs from y to y + h
    float h = 0;
    float textTop = 0;  // top of the first line of text
    quint32 object = 0; // index into PreparedReport::objects
    quint32 textStart = 0; // the lines, joined by '\n', in the page's text (bytes)
    quint32 textLength = 0;
};

struct PreparedPage {
    double width = 210;
    double height = 297;
    std::vector<PreparedItem> items;
    QByteArray text; // every item's text, UTF-8

    QString textOf(const PreparedItem& item) const
    {
        return QString::fromUtf8(QByteArrayView(text).sliced(qsizetype(item.textStart), qsizetype(item.textLength)));
    }
};

// A text that did not fit its box: shortened with "…", with lines left out of
// a fixed box, or, in a box that grows but does not wrap, running past its width.
struct TextOverflow {
    int page = 0;   // from 1
    QString object; // the object's name; its template text when it has none
    QString text;   // what was to print
};

// The pages of a prepared report and the objects their items come from.
class PreparedReport {
public:
    QString title;
    std::vector<PreparedObject> objects;
    std::vector<PreparedPage> pages;

    const ReportObject& objectOf(const PreparedItem& item) const { return *objects[item.object].source; }
    // The item's box (mm, from the page's top-left corner).
    QRectF rectOf(const PreparedItem& item) const;
    // Where a line item starts and ends.
    QLineF lineOf(const PreparedItem& item) const;
    ObjectType kindOf(const PreparedItem& item) const { return objectOf(item).type(); }
    // The object's name ("" when it has none).
    const QString& nameOf(const PreparedItem& item) const { return objectOf(item).name; }
    // A text item's lines, and the box (mm) the line with that index is aligned in.
    QStringList linesOf(const PreparedPage& page, const PreparedItem& item) const;
    QRectF lineRect(const PreparedItem& item, int line) const;

    // Adds an object that prints `left` mm from the page's left edge (its margin),
    // its font and line height measured as the preparation does.
    quint32 addObject(const ReportObject& object, double left = 0);
    void clear();

    // The engine's own file of a prepared report. Both raise ReportError; a
    // failed read leaves the report as it was.
    void save(QIODevice& device) const;
    void load(QIODevice& device, const QString& sourceName);
};

// Draws a page on a painter whose device has `dpi` dots per inch; `scale`
// enlarges the page (the preview's zoom). The painter stands at the page's
// top-left corner.
void renderPage(QPainter& painter, const PreparedReport& report, const PreparedPage& page, double dpi,
                double scale = 1.0);

} // namespace report
