#include "dbimage.h"

#include "errors.h"
#include "pictures.h"

#include <QPainter>

namespace {

// Stored photos may be far larger than any screen: they are decoded for display
// at no more than this, which keeps a 12-megapixel photo at a quarter of its memory.
const QSize kDisplayLimit(2048, 2048);

} // namespace

DBImage::DBImage(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setMinimumSize(32, 32);
}

void DBImage::setPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

void DBImage::setPictureData(const QByteArray& bytes)
{
    if (bytes.isEmpty()) {
        clear();
        return;
    }
    try {
        setPicture(pictures::decode(bytes, QString(), kDisplayLimit));
    } catch (const Error&) {
        clear();
    }
}

QSize DBImage::sizeHint() const
{
    return QSize(320, 240);
}

void DBImage::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (m_picture.isNull())
        return;
    const QRect area = contentsRect();
    QRect target(QPoint(), m_picture.size().scaled(area.size(), Qt::KeepAspectRatio));
    target.moveCenter(area.center());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_picture);
}
