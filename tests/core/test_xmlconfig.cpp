#include "errors.h"
#include "xmlconfig.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestXmlConfig : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path(const QString& name) { return dir.filePath(name); }
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray read(const QString& name)
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void missingFileGivesDefaultsAndWritesNothing()
    {
        XmlConfig config(path("none.xml"), "Varendal");
        config.load();
        QCOMPARE(config.getValue("PATHBD", ""), QString());
        QCOMPARE(config.getValue("CK_UPD", 1), 1);
        QCOMPARE(config.getValue("LOGO_IMPRESION", "--"), QString("--"));
        QVERIFY(!config.hasKey("PATHBD")); // reading never adds a key
        config.flush();
        QVERIFY(!QFile::exists(path("none.xml")));
    }

    void wholeNumbers_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("number") << "42" << 42;
        QTest::newRow("negative") << "-7" << -7;
        QTest::newRow("trailing text") << "12a" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("decimal") << "1.5" << 0;
    }
    void wholeNumbers()
    {
        QFETCH(QString, stored);
        QFETCH(int, expected);
        write("n.xml", QString("<?xml version=\"1.0\"?><Varendal ULTIMAORDENTRABAJO=\"%1\"/>").arg(stored).toUtf8());
        XmlConfig config(path("n.xml"), "Varendal");
        config.load();
        QCOMPARE(config.getValue("ULTIMAORDENTRABAJO", 0), expected);
    }

    void emptyAttributeIsNotTheDefault()
    {
        write("e.xml", "<Varendal PATHBD=\"\"/>");
        XmlConfig config(path("e.xml"), "Varendal");
        config.load();
        QCOMPARE(config.getValue("PATHBD", "x"), QString());
    }

    void equalValueChangesNothing()
    {
        write("c.xml", "<Varendal CK_UPD=\"1\" PATHBD=\"/datos/\"/>");
        XmlConfig config(path("c.xml"), "Varendal");
        config.load();
        config.setValue("CK_UPD", 1);
        config.setValue("PATHBD", "/datos/");
        QVERIFY(!config.isModified());
        config.setValue("CK_UPD", 0);
        QVERIFY(config.isModified());
    }

    void roundTripKeepsTextAndEscapes()
    {
        XmlConfig config(path("r.xml"), "Varendal");
        config.load();
        const QString awkward = QString::fromUtf8("C:\\Taller \"ñandú\" <&> 'x'");
        config.setValue("PATHBD", awkward);
        config.setValue("ULTIMAORDENTRABAJO", 120);
        config.flush();
        QVERIFY(!config.isModified());

        XmlConfig again(path("r.xml"), "Varendal");
        again.load();
        QCOMPARE(again.getValue("PATHBD", ""), awkward);
        QCOMPARE(again.getValue("ULTIMAORDENTRABAJO", 0), 120);
        QVERIFY(read("r.xml").startsWith("<?xml"));
        QVERIFY(read("r.xml").contains("<Varendal"));
    }

    void malformedFileRaisesWithReason()
    {
        write("bad.xml", "<Varendal PATHBD=\"x\"");
        XmlConfig config(path("bad.xml"), "Varendal");
        try {
            config.load();
            QFAIL("a malformed file must raise");
        } catch (const ConfigError& e) {
            QVERIFY2(e.message().contains("bad.xml"), qPrintable(e.message()));
        }
    }

    void readOnlyFileIsNotReplaced()
    {
        write("ro.xml", "<Varendal CK_UPD=\"1\"/>");
        QFile::setPermissions(path("ro.xml"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        XmlConfig config(path("ro.xml"), "Varendal");
        config.load();
        config.setValue("CK_UPD", 0);
        QVERIFY_THROWS_EXCEPTION(ConfigError, config.flush());
        QCOMPARE(read("ro.xml"), QByteArray("<Varendal CK_UPD=\"1\"/>"));
        QVERIFY(config.isModified()); // still pending: nothing was written
    }

    void failedWriteKeepsOldFile()
    {
        // The file sits in a folder that cannot take the temporary file.
        QTemporaryDir locked;
        const QString file = locked.filePath("KVO.XML");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<Varendal CK_UPD=\"1\"/>");
        }
        XmlConfig config(file, "Varendal");
        config.load();
        config.setValue("CK_UPD", 0);
        QFile::setPermissions(locked.path(), QFile::ReadOwner | QFile::ExeOwner);
        bool raised = false;
        try {
            config.flush();
        } catch (const ConfigError& e) {
            raised = true;
            QVERIFY(e.message().contains("KVO.XML"));
        }
        QFile::setPermissions(locked.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray after = f.readAll();
        if (!raised) // running as root: the write may simply succeed, and must then be whole
            QVERIFY(after.contains("CK_UPD=\"0\""));
        else
            QCOMPARE(after, QByteArray("<Varendal CK_UPD=\"1\"/>"));
    }
};

QTEST_GUILESS_MAIN(TestXmlConfig)
#include "test_xmlconfig.moc"
