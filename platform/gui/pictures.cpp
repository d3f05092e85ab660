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

// What the toolkit's reader may allocate for one picture, in megabytes: a
// picture of kMaxPixels at 16 bytes a pixel (floating-point RGBA, the widest
// pixel it decodes to). Its default (128 MB) refuses photos from about 33
// megapixels. The size check below, made on the header before anything is
// decoded, is what keeps a hostile file from taking the memory.
constexpr int kReaderLimitMb = int((kMaxPixels * 16 + (1 << 20) - 1) >> 20);

QString tooLarge(const QSize& size)
{
    return QStringLiteral("la imagen es demasiado grande (%1 x %2 píxeles; el máximo es de %3 megapíxeles)")
        .arg(size.width())
        .arg(size.height())
        .arg(kMaxPixels / 1'000'000);
}

bool overLimit(const QSize& size) { return qint64(size.width()) * size.height() > kMaxPixels; }

// Reads through the reader after checking the size its header announces.
// Returns the reason of a failure, empty on success.
QString read(QImageReader& reader, QImage& image)
{
    // The limit is the toolkit's own, shared by every reader: set here, every
    // caller of this reader has it, whoever else changed it.
    QImageReader::setAllocationLimit(kReaderLimitMb);
    const QSize size = reader.size();
    if (size.isValid() && overLimit(size))
        return tooLarge(size);
    if (!reader.read(&image) || image.isNull()) {
        if (reader.error() == QImageReader::UnsupportedFormatError)
            return QStringLiteral("no es una imagen en un formato conocido");
        return QStringLiteral("la imagen está dañada");
    }
    if (overLimit(image.size())) { // a reader that did not tell the size first
        const QSize decoded = image.size();
        image = QImage();
        return tooLarge(decoded);
    }
    return QString();
}

// Whether JPEG data runs on to its end-of-image marker. The decoder reads a
// file cut short without an error, filling what is missing with grey; this
// walks the marker segments and the coded data of each scan (linear in the
// size) to find the end. Bytes after the end marker (a phone's motion photo,
// for instance) are allowed.
bool jpegComplete(QByteArrayView data)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    const qsizetype n = data.size();
    qsizetype i = 2; // after the start-of-image marker
    while (i < n) {
        // The next marker: bytes before it are skipped, as the decoder does.
        while (i < n && p[i] != 0xFF)
            ++i;
        while (i < n && p[i] == 0xFF) // fill bytes
            ++i;
        if (i >= n)
            return false;
        const unsigned char marker = p[i++];
        if (marker == 0xD9) // end of image
            return true;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue; // markers without a segment
        if (n - i < 2)
            return false;
        const qsizetype length = (qsizetype(p[i]) << 8) | p[i + 1];
        if (length < 2 || n - i < length)
            return false;
        i += length;
        if (marker != 0xDA)
            continue;
        // The coded data of a scan runs to the next marker other than a
        // stuffed zero or a restart marker.
        for (; i + 1 < n; ++i) {
            if (p[i] == 0xFF && p[i + 1] != 0x00 && !(p[i + 1] >= 0xD0 && p[i + 1] <= 0xD7) && p[i + 1] != 0xFF)
                break;
        }
        if (i + 1 >= n)
            return false;
    }
    return false;
}

} // namespace

QImage decode(const QByteArray& bytes, const QString& failure, const QSize& fitWithin)
{
    QString reason;
    QImage image = tryDecode(bytes, &reason, fitWithin);
    if (image.isNull())
        throw Error(failure);
    return image;
}

QImage tryDecode(const QByteArray& bytes, QString* reason, const QSize& fitWithin)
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
    *reason = read(reader, image);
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
    // Whichever reader took it, JPEG data is known by its first marker.
    if (reason.isEmpty() && content.startsWith("\xFF\xD8") && !jpegComplete(content)) {
        image = QImage();
        reason = QStringLiteral("la imagen está dañada (el archivo está cortado)");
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
