#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QtEndian>

// Picture files for tests: real ones in any format the reader writes, and a
// hostile PNG whose header claims a size its few bytes do not hold.
namespace samplepictures {

inline QByteArray encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

inline QImage filled(int width, int height, QColor color = Qt::darkGreen)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// A picture setting's text: the Base64 of a one-colour PNG file.
inline QString pngBase64(int width, int height, QColor color = Qt::darkGreen)
{
    return QString::fromLatin1(encoded(filled(width, height, color), "PNG").toBase64());
}

inline quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A valid 1x1 PNG whose header is rewritten to claim width x height pixels.
inline QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray png = encoded(filled(1, 1), "PNG");
    // Signature (8 bytes), then the IHDR chunk: length (4), type (4), data (13), CRC (4).
    qToBigEndian(width, png.data() + 16);
    qToBigEndian(height, png.data() + 20);
    const quint32 crc = crc32(png.mid(12, 4 + 13));
    qToBigEndian(crc, png.data() + 29);
    return png;
}

// JPEG data whose EXIF block says how the picture is to be turned for showing
// (orientation 6: a quarter turn clockwise), as phones store photos taken sideways.
inline QByteArray jpegWithOrientation(const QImage& image, quint16 orientation)
{
    const QByteArray jpeg = encoded(image, "JPEG", 95);
    // APP1 segment: "Exif", a big-endian TIFF header, one IFD with the orientation tag.
    QByteArray exif = QByteArray::fromHex("FFE10022") + QByteArray("Exif\0\0", 6)
                      + QByteArray::fromHex("4D4D002A00000008"
                                            "0001"
                                            "0112000300000001"
                                            "00000000"
                                            "00000000");
    qToBigEndian(orientation, exif.data() + 28);
    return jpeg.left(2) + exif + jpeg.mid(2); // right after the start-of-image marker
}

// A picture whose every pixel differs from its neighbours, so that its JPEG
// data is long and holds every byte value.
inline QImage patterned(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 13) % 256, (x * y) % 256));
    return image;
}

// A 4 x 2 GIF, red on the left half and blue on the right (Qt writes no GIF).
inline QByteArray gif4x2()
{
    return QByteArray::fromHex("47494638396104000200f00000ff00000000ff21f90400000000002c000000000400020000020404128605003b");
}

} // namespace samplepictures
