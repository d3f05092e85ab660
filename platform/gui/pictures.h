#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Pictures read from files or stored bytes within a size limit, so that a
// damaged or hostile file (a tiny file that claims 50,000 x 50,000 pixels) is
// refused with a clear error instead of taking the program's memory.
namespace pictures {

// Larger pictures are refused: 64 megapixels, above the 48 or 50 megapixels
// of a current phone's photo. The toolkit's image reader is allowed what such
// a picture takes decoded, whatever its pixel format.
constexpr qint64 kMaxPixels = 64'000'000;

// The picture in the bytes, its format recognised from the content. Raises
// Error(failure) when they hold no picture the reader knows, or one too large.
// A valid fitWithin gives a larger picture scaled down to fit, keeping its
// proportions (a JPEG is then decoded at the smaller size, for display).
QImage decode(const QByteArray& bytes, const QString& failure, const QSize& fitWithin = QSize());
// The same without raising: a null picture, and reason says why ("la imagen
// es demasiado grande (…)").
QImage tryDecode(const QByteArray& bytes, QString* reason, const QSize& fitWithin = QSize());
// The failure of a picture kept in the settings that does not decode.
inline QString unknownFormat()
{
    return QStringLiteral("Unknown picture format");
}

// A picture file, its format chosen by the extension, else by the content.
// upright: turned as the file's orientation tag says (photos from phones).
// Raises Error naming the file when it cannot be read, holds no picture, one
// too large (the message gives the limit) or damaged data (a JPEG file cut
// short included, which the decoder would fill with grey). bytes, when given,
// receives the file's own bytes.
QImage readFile(const QString& path, bool upright, QByteArray* bytes = nullptr);

// The picture as JPEG data of that quality (0-100); transparent parts on white.
// Raises Error when the writer fails.
QByteArray toJpeg(const QImage& image, int quality);

} // namespace pictures
