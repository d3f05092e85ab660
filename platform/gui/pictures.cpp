#include "pictures.h"

#include "errors.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace pictures {

namespace {

// Reads through the reader after checking the size its header announces.
// Returns the reason of a failure, empty on success.
QString read(QImageReader& reader, QImage& image)
{
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxPixels)
        return QStringLiteral("la imagen es demasiado grande (%1 x %2 píxeles)").arg(size.width()).arg(size.height());
    if (!reader.read(&image) || image.isNull()) {
        if (reader.error() == QImageReader::UnsupportedFormatError)
            return QStringLiteral("no es una imagen en un formato conocido");
        return QStringLiteral("la imagen está dañada o es demasiado grande");
    }
    return QString();
}

} // namespace

QImage decode(const QByteArray& bytes, const QString& failure, const QSize& fitWithin)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (fitWithin.isValid()) {
        const QSize size = reader.size();
        if (size.isValid() && (size.width() > fitWithin.width() || size.height() > fitWithin.height()))
            reader.setScaledSize(size.scaled(fitWithin, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    }
    QImage image;
    if (!read(reader, image).isEmpty())
        throw Error(failure);
    return image;
}

QImage readFile(const QString& path, bool upright, QByteArray* bytes)
{
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("No se pudo leer la imagen \"%1\": %2").arg(name, file.errorString()));
    const QByteArray content = file.readAll();
    QBuffer buffer;
    buffer.setData(content);
    buffer.open(QIODevice::ReadOnly);

    // The extension names the format; a file whose extension lies is read by its content.
    QImageReader reader(&buffer, QFileInfo(path).suffix().toLatin1().toLower());
    reader.setAutoTransform(upright);
    reader.setDecideFormatFromContent(false);
    QImage image;
    QString reason = read(reader, image);
    if (!reason.isEmpty()) {
        buffer.seek(0);
        QImageReader byContent(&buffer);
        byContent.setAutoTransform(upright);
        // What the content says is what the file is.
        reason = read(byContent, image);
    }
    if (!reason.isEmpty())
        throw Error(QStringLiteral("No se pudo leer la imagen \"%1\": %2").arg(name, reason));
    if (bytes)
        *bytes = content;
    return image;
}

QByteArray toJpeg(const QImage& image, int quality)
{
    QImage opaque = image;
    if (image.hasAlphaChannel()) {
        // JPEG has no transparency: what shows through is white, as on paper.
        opaque = QImage(image.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(opaque))
        throw Error(QStringLiteral("No se pudo convertir la imagen a JPEG: %1").arg(writer.errorString()));
    return bytes;
}

} // namespace pictures
