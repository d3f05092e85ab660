#pragma once

#include <QByteArray>
#include <QFrame>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <functional>

// A picture shown whole in the control's area: scaled to fit, proportions kept,
// centred. Bound to a blob field (DataSource::bind) it shows the picture stored
// in the current record; stored bytes that hold no readable picture show nothing.
// Stored pictures are decoded only when shown, at the size they are shown at (a
// 12-megapixel photo never takes its full size in memory here), and again only
// when the bytes change or the control grows. Given a source instead of bytes,
// it asks for the bytes only when it paints: a picture never shown is never read.
class DBImage : public QFrame {
    Q_OBJECT
public:
    explicit DBImage(QWidget* parent = nullptr);

    // The picture as shown now (decoded for the control's present size); null for none.
    const QImage& picture();
    void setPicture(const QImage& picture);
    // Shows the picture held in the bytes; the same bytes again change nothing.
    void setPictureData(const QByteArray& bytes);
    // Shows the picture whose bytes the source gives when they are first needed
    // (painted, or picture() asked). A source that raises Error shows nothing; one
    // that raises DatabaseBusy (another program holds the lock) shows nothing for
    // now and is asked again at the next paint, which comes by itself shortly.
    void setPictureSource(std::function<QByteArray()> source);
    void clear() { setPicture(QImage()); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The area the picture may fill, in device pixels.
    QSize deviceArea() const;
    // Decodes the bytes when nothing decoded covers that area yet.
    void decodeFor(const QSize& area);

    std::function<QByteArray()> m_source; // gives the bytes to show, not asked yet
    QByteArray m_bytes;  // the stored picture, when shown from bytes
    QImage m_picture;    // decoded, or given
    bool m_whole = true; // m_picture is the picture at its full size
    QPixmap m_shown;     // m_picture scaled to the last area painted
    QTimer m_retry;      // paints again after the source found the database locked
};
