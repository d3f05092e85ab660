#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

// The program's 18 pictures in one size; the same index shows the same motif
// in every size (0 exit, 1 OK, 2 cancel, ... 17 colours).
class ImageList {
public:
    explicit ImageList(int pixelSize);
    int size() const { return m_size; }
    int count() const;
    QIcon icon(int index) const;     // null icon for an index out of range
    QPixmap pixmap(int index) const; // at this list's size

    // The SVG resource behind a picture ("" out of range), and the resource of
    // the date edit's calendar button, which lives outside the lists.
    static QString resourcePath(int index);
    static QString calendarResource();
    // A picture of any SVG resource at a size, crisp on high-density screens.
    static QPixmap render(const QString& resource, int pixelSize, qreal devicePixelRatio);

private:
    int m_size;
};
