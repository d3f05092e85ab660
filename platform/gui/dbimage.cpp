#include "dbimage.h"

#include "errors.h"
#include "pictures.h"

#include <QPainter>

namespace {
// How soon a source that found the database locked is asked again.
constexpr int kRetryMs = 250;
} // namespace

DBImage::DBImage(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setMinimumSize(32, 32);
    m_retry.setSingleShot(true);
    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void DBImage::setPicture(const QImage& picture)
{
    m_source = nullptr;
    m_bytes.clear();
    m_picture = picture;
    m_whole = true;
    m_shown = QPixmap();
    update();
}

void DBImage::setPictureData(const QByteArray& bytes)
{
    m_source = nullptr;
    // Reloading a list brings the same picture again: it stays decoded.
    if (bytes == m_bytes && !bytes.isEmpty())
        return;
    setPicture(QImage());
    m_bytes = bytes;
    m_whole = false;
}

const QImage& DBImage::picture()
{
    decodeFor(deviceArea());
    return m_picture;
}

QSize DBImage::sizeHint() const
{
    return QSize(320, 240);
}

QSize DBImage::deviceArea() const
{
    return (QSizeF(contentsRect().size()) * devicePixelRatioF()).toSize().expandedTo(QSize(1, 1));
}

void DBImage::setPictureSource(std::function<QByteArray()> source)
{
    m_source = std::move(source);
    update();
}

void DBImage::decodeFor(const QSize& area)
{
    if (m_source) {
        QByteArray bytes;
        try {
            bytes = m_source();
        } catch (const DatabaseBusy&) {
            // Another program is writing: nothing is shown meanwhile (never the
            // picture shown before), and the source is kept to be asked again.
            m_bytes.clear();
            m_picture = QImage();
            m_whole = true;
            m_shown = QPixmap();
            m_retry.start();
            return;
        } catch (const Error&) {
            // Unreadable: shown as no picture, as bytes that hold none are.
        }
        setPictureData(bytes);
    }
    if (m_bytes.isEmpty() || m_whole)
        return;
    if (!m_picture.isNull() && (m_picture.width() >= area.width() || m_picture.height() >= area.height()))
        return; // already as large as the area lets it be shown
    try {
        m_picture = pictures::decode(m_bytes, QString(), area);
        m_shown = QPixmap();
        // Smaller than the area: the picture is whole, no larger decoding can come.
        m_whole = m_picture.width() < area.width() && m_picture.height() < area.height();
    } catch (const Error&) {
        m_picture = QImage();
        m_whole = true; // holds no picture: never tried again
    }
}

void DBImage::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    const QSize area = deviceArea();
    decodeFor(area);
    if (m_picture.isNull())
        return;
    const QSize device = m_picture.size().scaled(area, Qt::KeepAspectRatio);
    if (m_shown.size() != device) {
        m_shown = QPixmap::fromImage(m_picture.size() == device
                                         ? m_picture
                                         : m_picture.scaled(device, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        m_shown.setDevicePixelRatio(devicePixelRatioF());
    }
    QRect target(QPoint(), (QSizeF(device) / devicePixelRatioF()).toSize());
    target.moveCenter(contentsRect().center());
    QPainter(this).drawPixmap(target, m_shown);
}
