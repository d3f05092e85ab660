#pragma once

#include <QFrame>
#include <QImage>

// A picture shown whole in the control's area: scaled to fit, proportions kept,
// centred. Bound to a blob field (DataSource::bind) it shows the picture stored
// in the current record; stored bytes that hold no readable picture show nothing.
class DBImage : public QFrame {
    Q_OBJECT
public:
    explicit DBImage(QWidget* parent = nullptr);

    const QImage& picture() const { return m_picture; }
    void setPicture(const QImage& picture);
    // Shows the picture held in the bytes, decoded at no more than a screen's
    // size; nothing when they hold none.
    void setPictureData(const QByteArray& bytes);
    void clear() { setPicture(QImage()); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};
