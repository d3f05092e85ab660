#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

// The program's 18 pictures, in the order of the lists: the same motif has
// the same index in every size.
enum class Motif {
    Exit,
    Ok,
    Cancel,
    Settings,
    DatabaseAdd,
    DatabaseRemove,
    Database,
    DatabaseQuery,
    PersonAdd,
    PersonEdit,
    PersonDelete,
    Search,
    DocumentDelete,
    DocumentEdit,
    DocumentNew,
    Add,
    Remove,
    Colours,
};

// The program's pictures in one size.
class ImageList {
public:
    explicit ImageList(int pixelSize);
    int size() const { return m_size; }
    int count() const;
    QIcon icon(Motif motif) const { return icon(int(motif)); }
    QPixmap pixmap(Motif motif) const { return pixmap(int(motif)); } // at this list's size
    // By index, for code that walks the whole list.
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
