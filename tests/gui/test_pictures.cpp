// Pictures read from files and stored bytes, within the size limit.
#include "datasource.h"
#include "dbimage.h"
#include "errors.h"
#include "memtable.h"
#include "pictures.h"
#include "samplepictures.h"

#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtTest>

using namespace samplepictures;

// Each test writes its sample bytes as a file in a temporary directory that lasts as long as the
// test object, and reads them back through the picture functions.
class TestPictures : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Returns the full path, which the reading functions take. Opening write-only replaces any
    // earlier file of the same name, so rows that reuse a name do not see each other's bytes.
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }
    // Returns the message of the Error that read throws, or an empty string when read returns
    // normally. The tests compare against empty to mean success; exceptions of other types pass
    // through.
    static QString failure(const std::function<void()>& read)
    {
        try {
            read();
        } catch (const Error& e) {
            return e.message();
        }
        return QString();
    }

private slots:
    // One row for each format the sample encoder writes, plus two rows where the extension is
    // wrong or missing. In those rows the format has to come from the file's content, not its
    // name.
    void readsEveryFormatAndKeepsTheFileBytes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        for (const char* f : {"png", "jpg", "bmp", "tiff", "ppm", "pgm"})
            QTest::newRow(f) << QStringLiteral("foto.%1").arg(QLatin1String(f)) << QByteArray(f);
        QTest::newRow("extension that lies") << QStringLiteral("foto.jpg") << QByteArray("png");
        QTest::newRow("no extension") << QStringLiteral("foto") << QByteArray("png");
    }
    void readsEveryFormatAndKeepsTheFileBytes()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        // An 8 x 6 picture keeps its size in every format. The last argument of readFile must
        // return exactly the bytes on disk.
        const QByteArray bytes = encoded(filled(8, 6), format.constData());
        QByteArray read;
        const QImage image = pictures::readFile(write(name, bytes), false, &read);
        QCOMPARE(image.size(), QSize(8, 6));
        QCOMPARE(read, bytes);
    }

    void refusesWhatIsNotAReadablePicture_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // Each row pairs bad bytes with a fragment the message must contain. Plain text and an
        // empty file give the same reason, and a PNG cut to its first 60 bytes counts as damaged.
        QTest::newRow("text") << QByteArray("no es una imagen") << QStringLiteral("no es una imagen");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("no es una imagen");
        QTest::newRow("damaged png") << encoded(filled(40, 40), "PNG").left(60) << QStringLiteral("dañada");
        QTest::newRow("claims 50000 x 50000") << pngClaiming(50000, 50000) << QStringLiteral("demasiado grande");
        // 8001 x 8000 is 64,008,000 pixels, which is over 64 x 1,000,000 but under 64 x 2^20
        // (67,108,864), so a megapixel here means one million pixels.
        QTest::newRow("just over 64 megapixels")
            << pngClaiming(8001, 8000)
            << QStringLiteral("la imagen es demasiado grande (8001 x 8000 píxeles; el máximo es de 64 megapíxeles)");
    }
    void refusesWhatIsNotAReadablePicture()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        // Every row uses the same file name, so each message must begin with that name in quotes.
        const QString path = write(QStringLiteral("mala.png"), bytes);
        const QString message = failure([&] { pictures::readFile(path, false); });
        QVERIFY2(message.startsWith(QStringLiteral("No se pudo leer la imagen \"mala.png\"")), qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
        // On the same bytes, decode throws an Error that carries exactly the caller's text rather
        // than the reason, so each caller of decode chooses its own message.
        QCOMPARE(failure([&] { pictures::decode(bytes, QStringLiteral("Unknown picture format")); }),
                 QStringLiteral("Unknown picture format"));
    }

    // The toolkit's reader refuses by default to allocate what a photo from a
    // current phone takes decoded (40 megapixels, 160 MB): whoever reads a
    // picture through this reader has the program's own limit instead, even
    // when something set the toolkit's lower.
    void aFortyMegapixelPhotoIsRead()
    {
        // The limit is in megabytes. 7300 x 5480 x 4 bytes is 160,016,000, above 128 MB, so the
        // reads below succeed only if the picture code applies its own limit instead of the
        // toolkit's. The setting is global and stays for the later tests.
        QImageReader::setAllocationLimit(128);
        const QSize size(7300, 5480);
        const QByteArray jpeg = encoded(filled(size.width(), size.height()), "JPEG", 85);
        const QString path = write(QStringLiteral("foto40.jpg"), jpeg);
        // Both reads run inside failure, so a thrown Error becomes a message compared against
        // empty instead of an exception escaping the test.
        QCOMPARE(failure([&] {
                     QCOMPARE(pictures::readFile(path, true).size(), size);
                     QCOMPARE(pictures::decode(jpeg, QStringLiteral("Unknown picture format")).size(), size);
                 }),
                 QString());
    }

    // A JPEG file cut short decodes without an error, grey where its data is
    // missing: read from a file, it is refused as damaged. Bytes after the
    // end marker are no damage.
    void aJpegCutShortIsDamaged_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("whole");
        const QByteArray jpeg = encoded(patterned(300, 200), "JPEG", 90);
        QByteArray progressive;
        {
            QBuffer buffer(&progressive);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "jpeg");
            writer.setProgressiveScanWrite(true);
            writer.write(patterned(300, 200));
        }
        QTest::newRow("whole") << jpeg << true;
        // Sixty-four fill bytes and a short tag follow a complete image, and the row still expects
        // the read to succeed.
        QTest::newRow("bytes after the end marker") << jpeg + QByteArray(64, '\xFF') + "ftypmp42" << true;
        QTest::newRow("progressive, whole") << progressive << true;
        QTest::newRow("cut at half") << jpeg.left(jpeg.size() / 2) << false;
        QTest::newRow("cut near the end") << jpeg.left(jpeg.size() - 40) << false;
        // chopped(2) removes only the two-byte end-of-image marker (FF D9) that closes a JPEG,
        // which is the smallest possible cut.
        QTest::newRow("end marker missing") << jpeg.chopped(2) << false;
        QTest::newRow("cut in the headers") << jpeg.left(200) << false;
        // The cut is made at the last start-of-scan marker (FF DA), so every earlier scan stays
        // whole and only the final scan is missing, yet the row expects the file refused.
        QTest::newRow("progressive, cut after a scan")
            << progressive.left(progressive.lastIndexOf("\xFF\xDA")) << false;
    }
    void aJpegCutShortIsDamaged()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, whole);
        const QString path = write(QStringLiteral("foto.jpg"), bytes);
        // The size check runs only if readFile returns, so an intact file must also decode at 300
        // x 200.
        const QString message = failure([&] { QCOMPARE(pictures::readFile(path, true).size(), QSize(300, 200)); });
        if (whole)
            QCOMPARE(message, QString());
        else
            QVERIFY2(
                message.startsWith(QStringLiteral("No se pudo leer la imagen \"foto.jpg\": la imagen está dañada")),
                qPrintable(message));
    }

    void decodingToFitScalesOnlyLargerPictures_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("shown");
        // 400 x 200 fitted into 100 x 100 keeps its 2:1 proportions and becomes 100 x 50. 60 x 30
        // already fits and is not enlarged.
        QTest::newRow("larger") << QSize(400, 200) << QSize(100, 50);
        QTest::newRow("smaller") << QSize(60, 30) << QSize(60, 30);
    }
    void decodingToFitScalesOnlyLargerPictures()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, shown);
        const QByteArray jpeg = encoded(filled(size.width(), size.height()), "JPEG");
        QCOMPARE(pictures::decode(jpeg, QString(), QSize(100, 100)).size(), shown);
        // Without a target size, decode returns the picture at full size.
        QCOMPARE(pictures::decode(jpeg, QString()).size(), size);
    }

    void jpegOfATransparentPictureIsWhiteBehind()
    {
        QImage clear(8, 8, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        QImage back;
        QVERIFY(back.loadFromData(pictures::toJpeg(clear, 85), "JPEG"));
        // A lightness of 255 at the centre means the fully transparent pixels came out pure white
        // after JPEG encoding.
        QCOMPARE(back.pixelColor(4, 4).lightness(), 255);
    }

    // The data-aware picture shows the picture of the current record, and
    // nothing for bytes that hold none.
    void boundPictureFollowsTheCurrentRecord()
    {
        MemTable table;
        table.addField(QStringLiteral("imagen"), FieldKind::Blob);
        // There are two records: a 30 x 20 PNG, and bytes that hold no picture.
        for (const QByteArray& bytes : {encoded(filled(30, 20), "PNG"), QByteArray("roto")}) {
            table.append();
            // The record has one field, imagen, so its index is 0.
            table.setValue(0, bytes);
            table.post();
        }
        DataSource source(&table);
        DBImage picture;
        // After binding, moving the table's cursor updates the widget with no further calls.
        source.bind(&picture, QStringLiteral("imagen"));
        table.first();
        QCOMPARE(picture.picture().size(), QSize(30, 20));
        table.next();
        // Bytes that do not decode give a null picture, not an error.
        QVERIFY(picture.picture().isNull());
        // After clear there is no current record, and the widget empties too.
        table.clear();
        QVERIFY(picture.picture().isNull());
    }

    // A large photo is decoded at the size it is shown at, never whole.
    void aLargePictureIsDecodedForItsArea()
    {
        DBImage picture;
        // Without a frame the widget's whole 200 x 150 area is available, which makes the expected
        // sizes exact.
        picture.setFrameShape(QFrame::NoFrame);
        picture.resize(200, 150);
        picture.setPictureData(encoded(filled(2000, 1000), "JPEG"));
        // The width limits: 2000 x 1000 scaled by 0.1 is 200 x 100, which fits in 200 x 150.
        QCOMPARE(picture.picture().size(), QSize(200, 100));
        picture.resize(400, 300); // larger: decoded again for the new area
        // Again the width limits: a scale of 0.2 gives 400 x 200 within 400 x 300.
        QCOMPARE(picture.picture().size(), QSize(400, 200));
    }

    void aMissingFileNamesItself()
    {
        // The message must contain the file name even though the file could not be opened.
        const QString message = failure([&] { pictures::readFile(dir.filePath("no-existe.png"), false); });
        QVERIFY2(message.contains(QStringLiteral("no-existe.png")), qPrintable(message));
    }
};

QTEST_MAIN(TestPictures)
#include "test_pictures.moc"
