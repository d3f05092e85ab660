// Picture settings: the one read and the one write that every picture key goes through.
#include "settingskeys.h"

#include <QTemporaryDir>
#include <QtTest>
#include <optional>

// Registers std::optional<QByteArray> with Qt's meta-type system, which QTest::addColumn and
// QFETCH need before they can carry it.
Q_DECLARE_METATYPE(std::optional<QByteArray>)

class TestSettingsKeys : public QObject {
    Q_OBJECT

    static XmlConfig document() { return XmlConfig(QStringLiteral("no-se-escribe.xml"), QStringLiteral("Varendal")); }

private slots:
    // "(absent)" and "--" both read as no picture, while empty text reads as present but empty
    // bytes. The last two rows spell the same encoded value, once with a CR LF break and no
    // padding, and expect the same bytes.
    void readPicture_data()
    {
        QTest::addColumn<QString>("stored"); // "(absent)": no attribute at all
        QTest::addColumn<std::optional<QByteArray>>("bytes");
        QTest::newRow("absent") << "(absent)" << std::optional<QByteArray>();
        QTest::newRow("none") << "--" << std::optional<QByteArray>();
        QTest::newRow("empty text: bytes that hold no picture") << "" << std::optional<QByteArray>(QByteArray());
        const std::optional<QByteArray> png(QByteArray::fromHex("89504e470d0a1a0a"));
        QTest::newRow("standard") << "iVBORw0KGgo=" << png;
        QTest::newRow("line breaks and no padding") << "iVBORw0K\r\nGgo" << png;
    }
    void readPicture()
    {
        QFETCH(QString, stored);
        QFETCH(std::optional<QByteArray>, bytes);
        XmlConfig config = document();
        // The marker row sets nothing, so the attribute is truly missing rather than holding the
        // marker text.
        if (stored != QLatin1String("(absent)"))
            config.setValue(QStringLiteral("IMG_FONDO"), stored);
        QCOMPARE(Settings::readPicture(config, Settings::IMG_FONDO), bytes);
    }

    // The reverse mapping: no picture is stored as "--", empty bytes as empty text, and bytes as
    // padded standard text.
    void writePicture_data()
    {
        QTest::addColumn<std::optional<QByteArray>>("bytes");
        QTest::addColumn<QString>("stored");
        QTest::newRow("none") << std::optional<QByteArray>() << "--";
        QTest::newRow("no bytes") << std::optional<QByteArray>(QByteArray()) << "";
        QTest::newRow("bytes") << std::optional<QByteArray>(QByteArray::fromHex("89504e470d0a1a0a")) << "iVBORw0KGgo=";
    }
    // What is written reads back as it was, and writing it again changes nothing.
    void writePicture()
    {
        QFETCH(std::optional<QByteArray>, bytes);
        QFETCH(QString, stored);
        XmlConfig config = document();
        Settings::writePicture(config, Settings::LOGO_IMPRESION, bytes);
        // The "(absent)" default shows whether the write stored anything; every row expects a
        // stored attribute.
        QCOMPARE(config.getValue(QStringLiteral("LOGO_IMPRESION"), QStringLiteral("(absent)")), stored);
        QCOMPARE(Settings::readPicture(config, Settings::LOGO_IMPRESION), bytes);

        // This part goes through a real file, so the reload reads the flushed text. Writing back
        // what was read must leave the config unmodified, which proves the stored form reproduces
        // itself exactly.
        QTemporaryDir dir;
        XmlConfig saved(dir.filePath(QStringLiteral("KVO.XML")), QStringLiteral("Varendal"));
        Settings::writePicture(saved, Settings::LOGO_IMPRESION, bytes);
        saved.flush();
        XmlConfig again(saved.fileName(), QStringLiteral("Varendal"));
        again.load();
        Settings::writePicture(again, Settings::LOGO_IMPRESION, Settings::readPicture(again, Settings::LOGO_IMPRESION));
        QVERIFY(!again.isModified());
    }
};

QTEST_GUILESS_MAIN(TestSettingsKeys)
#include "test_settingskeys.moc"
