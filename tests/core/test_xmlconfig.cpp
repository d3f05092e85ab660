#include "errors.h"
#include "smalldisk.h"
#include "wholefile.h"
#include "xmlconfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using Step = wholefile::Step;
Q_DECLARE_METATYPE(wholefile::Step)

// While it lives, the test door of the file writes fails the nth call of one
// step with an errno value, the writes of that step before it being short ones
// of a page; when inPlace is set, it refuses the new file beside the target as
// a locked folder does, so the file is written in place.
class InjectedFault {
public:
    InjectedFault(Step step, int nth, int error, bool inPlace)
    {
        wholefile::beforeStep = [=, calls = 0](Step at, qint64, qint64* length) mutable {
            if (inPlace && at == Step::CreateTemporary)
                return EACCES;
            if (at != step)
                return 0;
            if (++calls == nth)
                return error;
            if (length)
                *length = std::min<qint64>(*length, 4096);
            return 0;
        };
    }
    ~InjectedFault() { wholefile::beforeStep = nullptr; }
    InjectedFault(const InjectedFault&) = delete;
    InjectedFault& operator=(const InjectedFault&) = delete;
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

    // Writes a settings file holding oldValue; then a child process loads it,
    // sets newValue and writes it through the test door given, which must
    // kill it on the way.
    void writeAndKill(const QString& file, const QString& oldValue, const QString& newValue,
                      const std::function<int(Step, qint64, qint64*)>& door)
    {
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
            wholefile::beforeStep = door;
            try {
                config.flush();
            } catch (...) {
            }
            ::_exit(3); // not killed: the door never came to it
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, "the writer must be killed on the way");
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
        // Entities that would grow without end, or read a file from outside,
        // are refused at once, with the reason in Spanish.
        QByteArray bomb = "<!DOCTYPE Varendal [<!ENTITY e0 \"jajajajaja\">";
        for (int i = 1; i <= 9; ++i)
            bomb += "<!ENTITY e" + QByteArray::number(i) + " \"" + QByteArray("&e" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
        bomb += "]><Varendal A=\"&e9;\"/>";
        QTest::newRow("entity bomb") << bomb << "@las entidades del documento crecen sin medida al expandirlas";
        QTest::newRow("external entity in an attribute")
            << QByteArray("<!DOCTYPE Varendal [<!ENTITY x SYSTEM \"/etc/hostname\">]><Varendal A=\"&x;\"/>")
            << "@un atributo se refiere a una entidad externa, que no se lee";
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
        if (error.startsWith(QLatin1Char('@'))) { // only the reason: where it is found is the reader's affair
            QVERIFY2(message.startsWith(path("d.xml") + QStringLiteral(" (línea ")), qPrintable(message));
            QVERIFY2(message.endsWith(QStringLiteral("): ") + error.mid(1)), qPrintable(message));
            return;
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
        QTest::newRow("in place, disk full at once") << Step::Copy << 1 << ENOSPC << true << 9000 << full;
        QTest::newRow("in place, disk full after a page") << Step::Copy << 2 << ENOSPC << true << 9000 << full;
        QTest::newRow("in place, over quota") << Step::Copy << 1 << EDQUOT << true << 9000 << full;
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
    // that reads: the old values until the new text is written whole (in place:
    // its spare copy), the new ones after.
    void aKillBetweenStepsLeavesAReadableFile_data()
    {
        QTest::addColumn<Step>("step"); // killed just before its nth call
        QTest::addColumn<int>("nth");
        QTest::addColumn<bool>("inPlace");
        QTest::addColumn<int>("length"); // of the new value; the old one has 3,000 bytes
        QTest::addColumn<bool>("changed");
        QTest::newRow("new file, before writing it") << Step::WriteTemporary << 1 << false << 9000 << false;
        QTest::newRow("new file, before the rename") << Step::Rename << 1 << false << 9000 << false;
        QTest::newRow("in place, before the copy") << Step::Copy << 1 << true << 9000 << false;
        QTest::newRow("in place, halfway through the copy") << Step::Copy << 2 << true << 9000 << false;
        QTest::newRow("in place, before writing") << Step::Overwrite << 1 << true << 9000 << true;
        QTest::newRow("in place, longer, before marking the copy") << Step::Mark << 1 << true << 9000 << true;
        QTest::newRow("in place, longer, before trimming") << Step::Trim << 1 << true << 9000 << true;
        QTest::newRow("in place, shorter, before writing") << Step::Overwrite << 1 << true << 10 << true;
        QTest::newRow("in place, shorter, before marking the copy") << Step::Mark << 1 << true << 10 << true;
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
        writeAndKill(file, oldValue, newValue, [=, calls = 0](Step at, qint64, qint64* size) mutable {
            if (at == step && ++calls == nth)
                ::kill(::getpid(), SIGKILL);
            if (at == step && size)
                *size = std::min<qint64>(*size, 4096);
            return inPlace && at == Step::CreateTemporary ? EACCES : 0;
        });
        if (QTest::currentTestFailed())
            return;
        XmlConfig again(file, "Varendal");
        QVERIFY_THROWS_NO_EXCEPTION(again.load()); // raises when the file is no whole document
        QCOMPARE(again.getValue("IMG_FONDO", "").size(), (changed ? newValue : oldValue).size());
        QCOMPARE(again.getValue("IMG_FONDO", ""), changed ? newValue : oldValue);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"KVO.XML"}); // no copies left
    }

    // A process killed at a chosen byte of the rewrite in place (inside one
    // large write) leaves a file that reads whole: the old settings until the
    // spare copy of the new ones is whole, the new ones from then on.
    void aKillAtAnyByteOfTheRewriteInPlace_data()
    {
        QTest::addColumn<Step>("step");
        QTest::addColumn<double>("at"); // the share of that write done when killed
        QTest::addColumn<int>("oldLength");
        QTest::addColumn<int>("newLength");
        QTest::addColumn<bool>("changed");
        for (const auto& [oldLength, newLength] : {std::pair{3000, 9000}, std::pair{9000, 10}}) {
            const QByteArray sizes = QByteArray::number(oldLength) + " -> " + QByteArray::number(newLength);
            QTest::newRow("copy, first byte, " + sizes) << Step::Copy << 0.0 << oldLength << newLength << false;
            QTest::newRow("copy, halfway, " + sizes) << Step::Copy << 0.5 << oldLength << newLength << false;
            QTest::newRow("copy, but its end, " + sizes) << Step::Copy << 0.99 << oldLength << newLength << false;
            QTest::newRow("overwrite, first byte, " + sizes) << Step::Overwrite << 0.0 << oldLength << newLength << true;
            QTest::newRow("overwrite, halfway, " + sizes) << Step::Overwrite << 0.5 << oldLength << newLength << true;
            QTest::newRow("overwrite, last byte, " + sizes) << Step::Overwrite << 0.9999 << oldLength << newLength << true;
            constexpr int kMarkLength = 17; // "<!--copia-entera " made "<!--copia-pasada "
            for (int byte = 0; byte < kMarkLength; ++byte)
                QTest::addRow("mark, byte %d, %s", byte, sizes.constData())
                    << Step::Mark << (byte + 0.5) / kMarkLength << oldLength << newLength << true;
        }
        QTest::newRow("overwrite, halfway, 3 MB -> 2 MB") << Step::Overwrite << 0.5 << 3'000'000 << 2'000'000 << true;
        QTest::newRow("copy, halfway, 2 MB -> 3 MB") << Step::Copy << 0.5 << 2'000'000 << 3'000'000 << false;
    }
    void aKillAtAnyByteOfTheRewriteInPlace()
    {
        QFETCH(Step, step);
        QFETCH(double, at);
        QFETCH(int, oldLength);
        QFETCH(int, newLength);
        QFETCH(bool, changed);
        QTemporaryDir folder;
        const QString file = folder.filePath("KVO.XML");
        const QString oldValue(oldLength, QLatin1Char('A'));
        const QString newValue(newLength, QLatin1Char('B'));
        // The first write of the step is cut short at the chosen byte; the
        // call for the rest finds the process killed.
        writeAndKill(file, oldValue, newValue, [=, killAt = qint64(-1)](Step s, qint64 offset, qint64* length) mutable {
            if (s == Step::CreateTemporary)
                return EACCES;
            if (s != step || !length)
                return 0;
            if (killAt < 0)
                killAt = offset + qint64(double(*length) * at);
            if (offset >= killAt)
                ::kill(::getpid(), SIGKILL);
            *length = std::min(*length, killAt - offset);
            return 0;
        });
        if (QTest::currentTestFailed())
            return;
        XmlConfig again(file, "Varendal");
        QVERIFY_THROWS_NO_EXCEPTION(again.load());
        const QString value = again.getValue("IMG_FONDO", "");
        QCOMPARE(value.size(), (changed ? newValue : oldValue).size());
        QVERIFY(value == (changed ? newValue : oldValue));
        // The next write in place makes it a plain document again.
        again.setValue("CK_UPD", 0);
        {
            const InjectedFault inPlace(Step::Trim, 0, 0, true);
            again.flush();
        }
        QVERIFY(!read(file).contains("<!--"));
        XmlConfig last(file, "Varendal");
        last.load();
        QVERIFY(last.getValue("IMG_FONDO", "") == value);
        QCOMPARE(last.getValue("CK_UPD", 1), 0);
    }

    // A rewrite in place that stopped before its cut leaves its spare copy
    // after the document, whole and equal to it. A technician who then edits
    // the document by hand is not overruled by the copy, and the next write
    // cuts it off.
    void aHandEditAfterAStoppedRewriteIsRead_data()
    {
        QTest::addColumn<bool>("nextInPlace");
        QTest::newRow("next write in place") << true;
        QTest::newRow("next write as a new file") << false;
    }
    void aHandEditAfterAStoppedRewriteIsRead()
    {
        QFETCH(bool, nextInPlace);
        const QString file = path("editado.xml");
        {
            XmlConfig first(file, "Varendal");
            first.setValue("PATHBD", "/datos/");
            first.setValue("CK_UPD", 1);
            first.flush();
            first.setValue("CK_UPD", 0);
            const InjectedFault cutFails(Step::Trim, 1, EIO, true);
            first.flush();
        }
        const QByteArray stopped = read(file);
        const qsizetype copyAt = stopped.indexOf("<!--copia-");
        QVERIFY2(copyAt > 0, "the fixture needs the copy left after the document");
        QCOMPARE(stopped.count("/datos/"), 1); // the copy holds it in Base64

        write("editado.xml", QByteArray(stopped).replace("/datos/", "/otra/"));
        XmlConfig edited(file, "Varendal");
        edited.load();
        QCOMPARE(edited.getValue("PATHBD", ""), QStringLiteral("/otra/"));
        QCOMPARE(edited.getValue("CK_UPD", -1), 0);

        edited.setValue("NAMEBD", "velmora.db");
        {
            const InjectedFault inPlace(Step::Trim, 0, 0, nextInPlace);
            edited.flush();
        }
        QVERIFY(!read(file).contains("<!--"));
        XmlConfig last(file, "Varendal");
        last.load();
        QCOMPARE(last.getValue("PATHBD", ""), QStringLiteral("/otra/"));
        QCOMPARE(last.getValue("NAMEBD", ""), QStringLiteral("velmora.db"));
    }

    // Two programs rewriting the file in place at once while a third reads it:
    // every read finds the whole settings of one write, never a mix.
    void twoWritersInPlaceAndAReader()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath("KVO.XML");
        const auto sizeOf = [](int writer, int round) { return 20'000 + (writer * 7919 + round * 104'729) % 60'000; };
        {
            XmlConfig first(file, "Varendal");
            first.setValue("W", 0);
            first.setValue("N", 0);
            first.setValue("V", QString(sizeOf(0, 0), QLatin1Char('a')));
            first.flush();
        }
        constexpr int kRounds = 40;
        pid_t writers[2];
        for (int w = 1; w <= 2; ++w) {
            writers[w - 1] = ::fork();
            QVERIFY(writers[w - 1] >= 0);
            if (writers[w - 1] == 0) {
                wholefile::beforeStep = [](Step s, qint64, qint64*) { return s == Step::CreateTemporary ? EACCES : 0; };
                int failures = 0;
                for (int round = 1; round <= kRounds; ++round) {
                    try {
                        XmlConfig config(file, "Varendal");
                        config.load();
                        config.setValue("W", w);
                        config.setValue("N", round);
                        config.setValue("V", QString(sizeOf(w, round), QLatin1Char('a' + w)));
                        config.flush();
                    } catch (...) {
                        ++failures;
                    }
                }
                ::_exit(failures);
            }
        }
        int reads = 0;
        QStringList faults;
        for (bool running = true; running;) {
            int status = 0;
            running = ::waitpid(writers[0], &status, WNOHANG) == 0 || ::waitpid(writers[1], &status, WNOHANG) == 0;
            XmlConfig reader(file, "Varendal");
            try {
                reader.load();
            } catch (const ConfigError& e) {
                faults << e.message();
                continue;
            }
            ++reads;
            const int w = reader.getValue("W", -1);
            const QString v = reader.getValue("V", "");
            if (v.size() != sizeOf(w, reader.getValue("N", -1)) || v.count(QLatin1Char('a' + w)) != v.size())
                faults << QStringLiteral("mixed values: writer %1, round %2, %3 characters").arg(w).arg(reader.getValue("N", -1)).arg(v.size());
        }
        for (const pid_t writer : writers) {
            int status = 0;
            ::waitpid(writer, &status, 0);
            QVERIFY2(!WIFEXITED(status) || WEXITSTATUS(status) == 0, "every write of both writers succeeds");
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 3).join(QLatin1Char('\n'))));
        QVERIFY(reads > 0);
        XmlConfig last(file, "Varendal");
        last.load();
        QCOMPARE(last.getValue("N", 0), kRounds);
    }

    // What is not a settings file is refused before anything is read from it:
    // a FIFO would block the start, a device would be read until memory runs out.
    void notASettingsFileIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("FIFO") << "fifo" << "no es un archivo común sino una tubería (FIFO)";
        QTest::newRow("link to /dev/zero") << "zero" << "no es un archivo común sino un dispositivo";
        QTest::newRow("folder") << "folder" << "no es un archivo común sino una carpeta";
        QTest::newRow("socket, which cannot be opened") << "socket" << "no es un archivo común sino un socket";
        QTest::newRow("300 MB") << "large" << "el archivo es demasiado grande (300 MB; el máximo es 256 MB)";
    }
    void notASettingsFileIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        const QString file = folder.filePath("KVO.XML");
        const QByteArray name = QFile::encodeName(file);
        if (kind == "fifo")
            QCOMPARE(::mkfifo(name.constData(), 0644), 0);
        else if (kind == "zero")
            QVERIFY(QFile::link("/dev/zero", file));
        else if (kind == "folder")
            QVERIFY(QDir(folder.path()).mkdir("KVO.XML"));
        else if (kind == "socket") {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            QVERIFY(size_t(name.size()) < sizeof address.sun_path);
            std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            QVERIFY(fd >= 0);
            const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
            ::close(fd);
            QCOMPARE(bound, 0);
        } else {
            QFile large(file);
            QVERIFY(large.open(QIODevice::WriteOnly));
            QVERIFY(large.resize(qint64(300) << 20)); // sparse: takes no room
        }
        XmlConfig config(file, "Varendal");
        QString message;
        try {
            config.load();
        } catch (const ConfigError& e) {
            message = e.message();
        }
        QCOMPARE(message, QStringLiteral("No se puede leer %1: %2").arg(file, reason));
    }

    // The reasons of the file door, in Spanish: never the system's English words.
    void reasonsAreSpanish_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("reason");
        QTest::newRow("disk full") << ENOSPC << "no queda espacio en el disco";
        QTest::newRow("read-only disk") << EROFS << "el disco está montado solo para lectura";
        QTest::newRow("a socket or a device gone")
            << ENXIO << "no es un archivo común (un socket, o un dispositivo que no está conectado)";
        QTest::newRow("too many open files") << EMFILE << "hay demasiados archivos abiertos";
        QTest::newRow("a network disk that does not answer") << ETIMEDOUT << "el disco de red no responde";
        QTest::newRow("any other") << EHWPOISON << QStringLiteral("error %1 del sistema").arg(EHWPOISON);
    }
    void reasonsAreSpanish()
    {
        QFETCH(int, error);
        QFETCH(QString, reason);
        QCOMPARE(wholefile::reasonOf(error), reason);
    }
    void noReasonIsInEnglish()
    {
        for (int e = 1; e < 134; ++e) {
            const QString english = QString::fromLocal8Bit(std::strerror(e));
            QVERIFY2(!wholefile::reasonOf(e).contains(english), qPrintable(wholefile::reasonOf(e)));
        }
    }

    // A disk mounted read-only says so, for the door and for the settings
    // file, rather than calling the file read-only.
    void aReadOnlyDiskSaysSo_data()
    {
        QTest::addColumn<bool>("settings");
        QTest::addColumn<bool>("exists");
        QTest::newRow("door, file there") << false << true;
        QTest::newRow("door, new file") << false << false;
        QTest::newRow("settings, file there") << true << true;
        QTest::newRow("settings, new file") << true << false;
    }
    void aReadOnlyDiskSaysSo()
    {
        QFETCH(bool, settings);
        QFETCH(bool, exists);
        const SmallDisk disk("size=64k");
        if (!disk.mounted())
            QSKIP("no small disk can be mounted here");
        const QString file = disk.filePath("KVO.XML");
        const QByteArray before("<Varendal CK_UPD=\"1\"/>");
        if (exists)
            wholefile::write(file, before);
        QVERIFY(disk.makeReadOnly());
        QString message;
        try {
            if (settings) {
                XmlConfig config(file, "Varendal");
                config.load();
                config.setValue("CK_UPD", 0);
                config.flush();
            } else {
                wholefile::write(file, QByteArray("nuevo"));
            }
        } catch (const Error& e) {
            message = e.message();
        }
        QCOMPARE(message, QStringLiteral("No se puede escribir %1: el disco está montado solo para lectura.%2")
                              .arg(file, exists ? QStringLiteral(" El archivo quedó como estaba.") : QString()));
        QCOMPARE(read(file), exists ? before : QByteArray());
    }

    // A settings file that is a symbolic link (shared from another folder)
    // stays one: the new settings go to the file it names.
    void aLinkIsWrittenThrough_data()
    {
        QTest::addColumn<bool>("targetExists");
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("new file") << true << false;
        QTest::newRow("in place") << true << true;
        QTest::newRow("link to a file still missing") << false << false;
    }
    void aLinkIsWrittenThrough()
    {
        QFETCH(bool, targetExists);
        QFETCH(bool, inPlace);
        QTemporaryDir program;
        QTemporaryDir shared;
        const QString real = shared.filePath("comun.xml");
        const QString link = program.filePath("KVO.XML");
        if (targetExists) {
            XmlConfig first(real, "Varendal");
            first.setValue("CK_UPD", 1);
            first.flush();
        }
        QVERIFY(QFile::link(real, link));
        XmlConfig config(link, "Varendal");
        config.load();
        config.setValue("CK_UPD", 0);
        {
            const InjectedFault folderRefuses(Step::Trim, 0, 0, inPlace);
            config.flush();
        }
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFileInfo(link).symLinkTarget(), real);
        XmlConfig again(real, "Varendal");
        again.load();
        QCOMPARE(again.getValue("CK_UPD", -1), 0);
        QCOMPARE(QDir(program.path()).entryList(QDir::Files | QDir::System | QDir::Hidden), QStringList{"KVO.XML"});
        QCOMPARE(QDir(shared.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"comun.xml"});
    }

    // The door for writing a file whole, with the system calls failing or
    // writing short at chosen points: the file holds the new bytes whole, or
    // the old ones whole with a message that names it; nothing else is left.
    // Streamed: the new bytes are handed to the door's device piece by piece.
    void theDoorWritesWholeOrNothing_data()
    {
        QTest::addColumn<bool>("streamed");
        QTest::addColumn<bool>("oldFile");
        QTest::addColumn<Step>("step");
        QTest::addColumn<int>("nth"); // the call that fails; 0: none, the writes before it are short
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("message"); // %1: the file; empty: written
        const QString full = QStringLiteral("No se puede escribir %1: no queda espacio en el disco.");
        const QString kept = QStringLiteral(" El archivo quedó como estaba.");
        QTest::newRow("short writes only") << false << true << Step::WriteTemporary << 0 << 0 << QString();
        QTest::newRow("disk full at once") << false << true << Step::WriteTemporary << 1 << ENOSPC << full + kept;
        QTest::newRow("disk full after short writes") << false << true << Step::WriteTemporary << 3 << ENOSPC << full + kept;
        QTest::newRow("over quota after short writes") << false << true << Step::WriteTemporary << 2 << EDQUOT << full + kept;
        QTest::newRow("no old file, disk full") << false << false << Step::WriteTemporary << 2 << ENOSPC << full;
        QTest::newRow("the rename fails") << false << true << Step::Rename << 1 << EIO
                                          << "No se puede escribir %1: error de lectura o escritura en el disco." + kept;
        QTest::newRow("the folder refuses the new file") << false << true << Step::CreateTemporary << 1 << EACCES
                                                         << "No se puede escribir %1: no hay permiso para escribirlo." + kept;
        QTest::newRow("streamed") << true << true << Step::WriteTemporary << 0 << 0 << QString();
        QTest::newRow("streamed, disk full at the first chunk") << true << true << Step::WriteTemporary << 3 << ENOSPC
                                                                << full + kept;
        QTest::newRow("streamed, disk full at a later chunk") << true << true << Step::WriteTemporary << 70 << ENOSPC
                                                              << full + kept;
        QTest::newRow("streamed, no old file, disk full") << true << false << Step::WriteTemporary << 2 << ENOSPC << full;
        QTest::newRow("streamed, the rename fails") << true << true << Step::Rename << 1 << EIO
                                                    << "No se puede escribir %1: error de lectura o escritura en el disco." + kept;
    }
    void theDoorWritesWholeOrNothing()
    {
        QFETCH(bool, streamed);
        QFETCH(bool, oldFile);
        QFETCH(Step, step);
        QFETCH(int, nth);
        QFETCH(int, error);
        QFETCH(QString, message);
        QTemporaryDir folder;
        const QString file = folder.filePath("plantilla.lrf");
        const QByteArray before(5000, 'o');
        QByteArray after;
        for (int i = 0; i < 100'000; ++i) // several chunks of a streamed write
            after += QByteArray::number(i) + ' ';
        if (oldFile) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(before);
            f.close();
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        }
        QString raised;
        {
            const InjectedFault fault(step, nth, error, false);
            try {
                if (streamed)
                    wholefile::write(file, [&after](QIODevice& device) {
                        for (qsizetype at = 0; at < after.size(); at += 1000)
                            QCOMPARE(device.write(after.mid(at, 1000)), std::min<qsizetype>(1000, after.size() - at));
                    });
                else
                    wholefile::write(file, after);
            } catch (const WriteError& e) {
                raised = e.message();
            }
        }
        QCOMPARE(raised, message.isEmpty() ? QString() : message.arg(file));
        QCOMPARE(read(file), message.isEmpty() ? after : oldFile ? before : QByteArray());
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 oldFile || message.isEmpty() ? QStringList{"plantilla.lrf"} : QStringList());
        if (oldFile) // the new file has the old one's permissions
            QCOMPARE(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    }

    // A streamed writer that raises part-way: its exception reaches the
    // caller, the old file stays and no new one is left beside it.
    void aStreamedWriterThatRaisesChangesNothing()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath("informe.pdf");
        wholefile::write(file, QByteArray("viejo"));
        QString raised;
        try {
            wholefile::write(file, [](QIODevice& device) {
                device.write(QByteArray(600'000, 'n'));
                throw Error(QStringLiteral("la página 3 no se pudo dibujar"));
            });
        } catch (const Error& e) {
            raised = e.message();
        }
        QCOMPARE(raised, QStringLiteral("la página 3 no se pudo dibujar"));
        QCOMPARE(read(file), QByteArray("viejo"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"informe.pdf"});
    }

    // Copies that writers killed before their rename left behind (where the
    // file system has no unnamed files) go at the next write into the folder,
    // whatever file they were for: exports and logs with a time stamp in their
    // names are never written again. The user's own files, links, and a copy
    // still being written stay.
    void theDoorRemovesStaleCopies()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath("KVO.XML");
        const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
        const QStringList stale{"KVO.XML.parcial-Ab12Cd", "KVO.XML.parcial-x",
            "OT00042_20240305143007.pdf.parcial-Zx81Qa", "dravonel20240109080503.log.parcial-q1"};
        const QStringList kept{"KVO.XML.backup", "KVO.XML.parcial-copia de mano", "informe.pdf.parcial-abcdefg",
            ".parcial-abc", "notas.txt"};
        const QStringList fresh{"KVO.XML.parcial-nuevo", "informe.pdf.parcial-Qw3"};
        for (const QString& name : stale + kept + fresh) {
            QFile f(folder.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<Varendal/>");
            f.flush();
            if (!fresh.contains(name))
                QVERIFY(f.setFileTime(hourAgo, QFileDevice::FileModificationTime));
        }
        // A link of a fitting name, to a file elsewhere: neither goes.
        QTemporaryDir elsewhere;
        const QString linked = elsewhere.filePath("plantilla.lrf");
        QVERIFY(QFile(linked).open(QIODevice::WriteOnly));
        QVERIFY(QFile::link(linked, folder.filePath("plantilla.lrf.parcial-Lk9")));
        const QByteArray link = QFile::encodeName(folder.filePath("plantilla.lrf.parcial-Lk9"));
        const timespec old[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, link.constData(), old, AT_SYMLINK_NOFOLLOW), 0);

        wholefile::write(file, "<Varendal/>");
        QStringList left = kept + fresh + QStringList{"KVO.XML", "plantilla.lrf.parcial-Lk9"};
        left.sort();
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), left);
        QVERIFY(QFile::exists(linked));
    }

    // The door on a real full disk (a small tmpfs, where mounting is allowed),
    // the case where a buffered write reported every byte written.
    void theDoorOnAFullDisk_data()
    {
        QTest::addColumn<int>("free"); // bytes left free
        QTest::newRow("nothing free") << 0;
        QTest::newRow("4 KB free") << 4096;
    }
    void theDoorOnAFullDisk()
    {
        QFETCH(int, free);
        const SmallDisk disk("size=256k");
        if (!disk.mounted())
            QSKIP("no small disk can be mounted here; the injected failures cover the same paths");
        const QString file = disk.filePath("plantilla.lrf");
        const QByteArray before(20'000, 'o');
        wholefile::write(file, before);
        disk.fill();
        if (free > 0)
            QVERIFY(QFile::resize(disk.filePath("relleno"), QFileInfo(disk.filePath("relleno")).size() - free));
        QString raised;
        try {
            wholefile::write(file, QByteArray(60'000, 'n'));
        } catch (const WriteError& e) {
            raised = e.message();
        }
        QCOMPARE(raised, QStringLiteral("No se puede escribir %1: no queda espacio en el disco. El archivo quedó como estaba.")
                             .arg(file));
        QCOMPARE(read(file), before);
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"plantilla.lrf", "relleno"}));
        // With room again, the same door writes it.
        QVERIFY(QFile::remove(disk.filePath("relleno")));
        wholefile::write(file, QByteArray(60'000, 'n'));
        QCOMPARE(read(file), QByteArray(60'000, 'n'));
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
