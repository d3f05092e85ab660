// The main window's placement on a desktop with a real window manager: this
// program runs on an X display of its own under openbox (see
// tests/support/with-window-manager.sh), so windows have frames and the
// window manager places them, as on a user's desktop.
#include "dmGeneral.h"
#include "frm_main.h"
#include "scriptedprompts.h"
#include "testdatabase.h"

#include <QScreen>
#include <QtTest>
#include <climits>
#include <memory>

class TestPlacement : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    ScriptedPrompts* prompts = nullptr;

    struct Placement {
        int left, top, width, height;
    };

    // One start of the program: the settings file is read, the main window is
    // shown and framed, then closed (storing its placement), and the settings
    // file is written as at the program's end. `shown`: the window's corner and size.
    void runOnce(QRect& shown, QRect* frame = nullptr)
    {
        TDM_General general;
        DM_General = &general;
        general.DataModuleCreate();
        {
            TfrmMain w;
            w.show();
            // The window manager has framed the window, and its place is settled.
            const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
            QTRY_VERIFY(w.frameGeometry() != w.geometry() && w.windowHandle()->isExposed()
                        && area.contains(w.frameGeometry()));
            shown = QRect(w.pos(), w.size());
            if (frame)
                *frame = w.frameGeometry();
            w.close();
        }
        general.GuardarConfiguracion();
    }
    Placement storedPlacement()
    {
        XmlConfig config(db->path("KVO.XML"), "Varendal");
        config.load();
        return {config.getValue("NormalLeft", -1), config.getValue("NormalTop", -1), config.getValue("NormalWidth", -1),
                config.getValue("NormalHeight", -1)};
    }
    void writePlacement(const Placement& p)
    {
        db->writeSettings(QString("PATHBD=\"%1\" NAMEBD=\"velmora.db\" CK_UPD=\"0\" WindowState=\"0\" NormalLeft=\"%2\" "
                                  "NormalTop=\"%3\" NormalWidth=\"%4\" NormalHeight=\"%5\"")
                              .arg(db->dir())
                              .arg(p.left)
                              .arg(p.top)
                              .arg(p.width)
                              .arg(p.height));
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1366, 768));
    }
    void init()
    {
        db = std::make_unique<TestDatabase>();
        prompts = &ScriptedPrompts::install();
    }
    void cleanup()
    {
        QVERIFY(prompts->errors().isEmpty());
        db.reset();
    }

    // The stored corner is the frame's both when it is applied and when it is saved.
    void startsAndClosesKeepThePlacement()
    {
        writePlacement({200, 150, 700, 500});
        for (int start = 1; start <= 3; ++start) {
            QRect shown;
            runOnce(shown);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(shown, QRect(200, 150, 700, 500));
            const Placement p = storedPlacement();
            QCOMPARE(QRect(p.left, p.top, p.width, p.height), QRect(200, 150, 700, 500));
        }
    }

    // Stored bounds are kept within the available area of the screen
    // (1366 x 768 here), and what was applied is what is saved.
    void storedBoundsAreKeptOnTheScreen_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("huge") << 0 << 0 << 100000 << 100000;
        QTest::newRow("past the right and bottom edges") << 1000 << 600 << 700 << 500;
        QTest::newRow("far off, up and left") << -5000 << -3000 << 700 << 500;
        QTest::newRow("largest numbers") << INT_MAX << INT_MIN << INT_MAX << INT_MAX;
    }
    void storedBoundsAreKeptOnTheScreen()
    {
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(int, width);
        QFETCH(int, height);
        writePlacement({left, top, width, height});
        QRect frame;
        QRect shown;
        runOnce(shown, &frame);
        if (QTest::currentTestFailed())
            return;
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        if (width > area.width())
            QCOMPARE(frame.width(), area.width()); // as large as the screen allows
        const Placement p = storedPlacement();
        QCOMPARE(QRect(p.left, p.top, p.width, p.height), shown);
        // The next start opens where this one was.
        QRect again;
        runOnce(again);
        QCOMPARE(again, shown);
    }
};

QTEST_MAIN(TestPlacement)
#include "test_placement.moc"
