#include "errors.h"
#include "xmlconfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// While it lives, this thread obeys file permissions as an ordinary user does:
// root's override of them (CAP_DAC_OVERRIDE) is set aside, so that read-only
// folders and files refuse writes even when the tests run as root, as in CI.
class WithoutPermissionOverride {
public:
    WithoutPermissionOverride()
    {
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        m_changed = syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~WithoutPermissionOverride()
    {
        if (m_changed)
            syscall(SYS_capset, &m_header, m_saved);
    }
    WithoutPermissionOverride(const WithoutPermissionOverride&) = delete;
    WithoutPermissionOverride& operator=(const WithoutPermissionOverride&) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
    bool m_changed = false;
};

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

    // A folder that refuses new files: the settings file is written in place
    // when it is itself writable; a read-only one is never replaced.
    void folderThatRefusesNewFiles_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("written");
        QTest::newRow("writable file: written in place") << true << true << true;
        QTest::newRow("read-only file: kept") << true << false << false;
        QTest::newRow("no file: nothing to write into") << false << true << false;
    }
    void folderThatRefusesNewFiles()
    {
        QFETCH(bool, present);
        QFETCH(bool, writable);
        QFETCH(bool, written);
        QTemporaryDir locked;
        const QString file = locked.filePath("KVO.XML");
        const QByteArray before("<Varendal CK_UPD=\"1\"/>");
        if (present) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(before);
        }
        XmlConfig config(file, "Varendal");
        config.load();
        config.setValue("CK_UPD", 0);
        const auto folderLocked = QFile::ReadOwner | QFile::ExeOwner;
        if (!writable)
            QFile::setPermissions(file, QFile::ReadOwner);
        QFile::setPermissions(locked.path(), folderLocked);
        bool raised = false;
        {
            const WithoutPermissionOverride asAUser;
            QVERIFY2(!QFile(locked.filePath("sonda")).open(QIODevice::WriteOnly), "the folder must refuse new files");
            try {
                config.flush();
            } catch (const ConfigError& e) {
                raised = true;
                QVERIFY(e.message().contains("KVO.XML"));
            }
        }
        QFile::setPermissions(locked.path(), folderLocked | QFile::WriteOwner);
        QCOMPARE(raised, !written);
        QCOMPARE(config.isModified(), !written); // still pending when nothing was written
        QCOMPARE(QDir(locked.path()).entryList(QDir::Files), present ? QStringList{"KVO.XML"} : QStringList());
        if (present && !written) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), before);
        }
        if (written) {
            XmlConfig again(file, "Varendal");
            again.load();
            QCOMPARE(again.getValue("CK_UPD", -1), 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestXmlConfig)
#include "test_xmlconfig.moc"
