#include "errors.h"
#include "xmlconfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <csignal>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/wait.h>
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

using Step = XmlConfig::WriteStep;
Q_DECLARE_METATYPE(XmlConfig::WriteStep)

// While it lives, the test door of XmlConfig fails the nth call of one step
// with an errno value, and, when inPlace is set, refuses the new file beside
// the target as a locked folder does, so the file is written in place.
class InjectedFault {
public:
    InjectedFault(Step step, int nth, int error, bool inPlace)
    {
        XmlConfig::beforeWriteStep = [=, calls = 0](Step at) mutable {
            if (inPlace && at == Step::CreateTemporary)
                return EACCES;
            return at == step && ++calls == nth ? error : 0;
        };
    }
    ~InjectedFault() { XmlConfig::beforeWriteStep = nullptr; }
    InjectedFault(const InjectedFault&) = delete;
    InjectedFault& operator=(const InjectedFault&) = delete;
};

// A small disk of its own (tmpfs) mounted on a temporary folder while it lives;
// mounted() is false where mounting is not allowed.
class SmallDisk {
public:
    explicit SmallDisk(const char* size)
    {
        m_mounted = m_dir.isValid()
                    && ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, size) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return m_mounted; }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    QString path() const { return m_dir.path(); }
    // Takes every free byte with a file of its own.
    void fill() const
    {
        QFile filler(filePath(QStringLiteral("relleno")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(1024, 'x');
        while (filler.write(block) == block.size()) {
        }
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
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
        QFile f(QFileInfo(name).isAbsolute() ? name : path(name));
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

    // What the reader refuses, with where and why in Spanish, and what it takes.
    void documentsRefusedAndTaken_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error"); // empty: read
        QTest::newRow("cut short") << QByteArray("<Varendal PATHBD=\"x\"")
                                   << "(línea 1, columna 1): el documento termina antes de tiempo";
        QTest::newRow("empty") << QByteArray()
                               << "(línea 1, columna 1): el documento no tiene elemento raíz o termina antes de tiempo";
        QTest::newRow("attribute repeated") << QByteArray("<?xml version=\"1.0\"?>\n<Varendal A=\"1\" B=\"2\" A=\"3\"/>")
                                            << "(línea 2, columna 23): un atributo está repetido";
        QTest::newRow("second root") << QByteArray("<Varendal A=\"1\"/><Otro/>")
                                     << "(línea 1, columna 18): hay contenido después del elemento raíz";
        QTest::newRow("entity not declared") << QByteArray("<Varendal A=\"&nada;\"/>")
                                             << "(línea 1, columna 1): una entidad no está declarada";
        QTest::newRow("blanks and a comment after the root")
            << QByteArray("<?xml version=\"1.0\"?><Varendal A=\"1\" B=\"&#241;&amp;\"/>  \n <!-- fin -->\n      ")
            << QString();
        QTest::newRow("child elements are no settings")
            << QByteArray("<Varendal A=\"1\" B=\"\xC3\xB1&amp;\"><Hijo C=\"3\"/></Varendal>") << QString();
    }
    void documentsRefusedAndTaken()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        write("d.xml", text);
        XmlConfig config(path("d.xml"), "Varendal");
        QString message;
        try {
            config.load();
        } catch (const ConfigError& e) {
            message = e.message();
        }
        if (!error.isEmpty()) {
            QCOMPARE(message, path("d.xml") + QLatin1Char(' ') + error);
            QVERIFY(!config.hasKey("A"));
            return;
        }
        QCOMPARE(message, QString());
        QCOMPARE(config.getValue("A", ""), QStringLiteral("1"));
        QCOMPARE(config.getValue("B", ""), QStringLiteral("ñ&"));
        QVERIFY(!config.hasKey("C"));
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

    // A write that fails at any system call, in either way of writing, leaves
    // the old file exactly as it was, with a message in Spanish that says so;
    // the change stays pending. Run through the test door, where disks cannot
    // be filled.
    void aFailedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<Step>("step");
        QTest::addColumn<int>("nth");
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("inPlace");
        QTest::addColumn<int>("length"); // of the new value; the old file has about 3,000 bytes
        QTest::addColumn<QString>("reason");
        const QString full = QStringLiteral("no queda espacio en el disco");
        const QString io = QStringLiteral("error de lectura o escritura en el disco");
        QTest::newRow("new file, disk full") << Step::WriteTemporary << 1 << ENOSPC << false << 9000 << full;
        QTest::newRow("new file, rename fails") << Step::Rename << 1 << EIO << false << 9000 << io;
        QTest::newRow("in place, disk full at once") << Step::Reserve << 1 << ENOSPC << true << 9000 << full;
        QTest::newRow("in place, disk full after a page") << Step::Reserve << 2 << ENOSPC << true << 9000 << full;
        QTest::newRow("in place, over quota") << Step::Reserve << 1 << EDQUOT << true << 9000 << full;
        QTest::newRow("in place, the write fails") << Step::Overwrite << 1 << EIO << true << 9000 << io;
        QTest::newRow("in place, shorter, the write fails") << Step::Overwrite << 1 << EIO << true << 10 << io;
    }
    void aFailedWriteKeepsTheOldFile()
    {
        QFETCH(Step, step);
        QFETCH(int, nth);
        QFETCH(int, error);
        QFETCH(bool, inPlace);
        QFETCH(int, length);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        const QString file = folder.filePath("KVO.XML");
        const QByteArray before = "<?xml version=\"1.0\"?>\n<Varendal CK_UPD=\"1\" IMG_FONDO=\"" + QByteArray(3000, 'A')
                                  + "\"/>\n";
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(before);
        }
        XmlConfig config(file, "Varendal");
        config.load();
        config.setValue("IMG_FONDO", QString(length, QLatin1Char('B')));
        QString message;
        {
            const InjectedFault fault(step, nth, error, inPlace);
            try {
                config.flush();
            } catch (const ConfigError& e) {
                message = e.message();
            }
        }
        QCOMPARE(message, QStringLiteral("No se puede escribir %1: %2. El archivo quedó como estaba.").arg(file, reason));
        QCOMPARE(read(file), before);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"KVO.XML"});
        QVERIFY(config.isModified());
        config.flush(); // the fault gone, the pending change is written
        XmlConfig again(file, "Varendal");
        again.load();
        QCOMPARE(again.getValue("IMG_FONDO", ""), QString(length, QLatin1Char('B')));
    }

    // A process killed between any two steps of a write leaves a settings file
    // that reads: the old values until the new text is written whole, the new
    // ones after.
    void aKillBetweenStepsLeavesAReadableFile_data()
    {
        QTest::addColumn<Step>("step"); // killed just before its nth call
        QTest::addColumn<int>("nth");
        QTest::addColumn<bool>("inPlace");
        QTest::addColumn<int>("length"); // of the new value; the old one has 3,000 bytes
        QTest::addColumn<bool>("changed");
        QTest::newRow("new file, before writing it") << Step::WriteTemporary << 1 << false << 9000 << false;
        QTest::newRow("new file, before the rename") << Step::Rename << 1 << false << 9000 << false;
        QTest::newRow("in place, before reserving") << Step::Reserve << 1 << true << 9000 << false;
        QTest::newRow("in place, halfway reserving") << Step::Reserve << 2 << true << 9000 << false;
        QTest::newRow("in place, before writing") << Step::Overwrite << 1 << true << 9000 << false;
        QTest::newRow("in place, longer, before trimming") << Step::Trim << 1 << true << 9000 << true;
        QTest::newRow("in place, shorter, before writing") << Step::Overwrite << 1 << true << 10 << false;
        QTest::newRow("in place, shorter, before trimming") << Step::Trim << 1 << true << 10 << true;
    }
    void aKillBetweenStepsLeavesAReadableFile()
    {
        QFETCH(Step, step);
        QFETCH(int, nth);
        QFETCH(bool, inPlace);
        QFETCH(int, length);
        QFETCH(bool, changed);
        QTemporaryDir folder;
        const QString file = folder.filePath("KVO.XML");
        const QString oldValue(3000, QLatin1Char('A'));
        const QString newValue(length, QLatin1Char('B'));
        {
            XmlConfig first(file, "Varendal");
            first.setValue("IMG_FONDO", oldValue);
            first.flush();
        }
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            XmlConfig config(file, "Varendal");
            config.load();
            config.setValue("IMG_FONDO", newValue);
            XmlConfig::beforeWriteStep = [=, calls = 0](Step at) mutable {
                if (at == step && ++calls == nth)
                    ::kill(::getpid(), SIGKILL);
                return inPlace && at == Step::CreateTemporary ? EACCES : 0;
            };
            try {
                config.flush();
            } catch (...) {
            }
            ::_exit(3); // not killed: the step was never reached
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, "the writer must be killed at the step");
        XmlConfig again(file, "Varendal");
        QVERIFY_THROWS_NO_EXCEPTION(again.load()); // raises when the file is no whole document
        QCOMPARE(again.getValue("IMG_FONDO", "").size(), (changed ? newValue : oldValue).size());
        QCOMPARE(again.getValue("IMG_FONDO", ""), changed ? newValue : oldValue);
    }

    // A real full disk (a small tmpfs, where mounting is allowed): the old
    // file stays as it was, with the message; in place, a new text that needs
    // no more room than the old one is still written.
    void aFullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("folderLocked");
        QTest::addColumn<int>("length"); // of the new value; the old one has 3,000 bytes
        QTest::addColumn<bool>("written");
        QTest::newRow("new file") << false << 9000 << false;
        QTest::newRow("in place, longer") << true << 9000 << false;
        QTest::newRow("in place, shorter") << true << 10 << true;
    }
    void aFullDiskKeepsTheOldFile()
    {
        QFETCH(bool, folderLocked);
        QFETCH(int, length);
        QFETCH(bool, written);
        const SmallDisk disk("size=64k");
        if (!disk.mounted())
            QSKIP("no small disk can be mounted here; the injected failures cover the same paths");
        const QString file = disk.filePath("KVO.XML");
        {
            XmlConfig first(file, "Varendal");
            first.setValue("IMG_FONDO", QString(3000, QLatin1Char('A')));
            first.flush();
        }
        const QByteArray before = read(file);
        disk.fill();
        XmlConfig config(file, "Varendal");
        config.load();
        config.setValue("IMG_FONDO", QString(length, QLatin1Char('B')));
        const auto unlocked = QFile::permissions(disk.path());
        QString message;
        {
            if (folderLocked)
                QFile::setPermissions(disk.path(), QFile::ReadOwner | QFile::ExeOwner);
            const WithoutPermissionOverride asAUser;
            try {
                config.flush();
            } catch (const ConfigError& e) {
                message = e.message();
            }
        }
        QFile::setPermissions(disk.path(), unlocked);
        XmlConfig again(file, "Varendal");
        QVERIFY_THROWS_NO_EXCEPTION(again.load());
        if (written) {
            QCOMPARE(message, QString());
            QCOMPARE(again.getValue("IMG_FONDO", ""), QString(length, QLatin1Char('B')));
        } else {
            QCOMPARE(message, QStringLiteral("No se puede escribir %1: no queda espacio en el disco. El archivo quedó"
                                             " como estaba.")
                                  .arg(file));
            QCOMPARE(read(file), before);
        }
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files), (QStringList{"KVO.XML", "relleno"}));
    }
};

QTEST_GUILESS_MAIN(TestXmlConfig)
#include "test_xmlconfig.moc"
