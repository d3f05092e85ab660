// What every windowed program sets up in the toolkit: its Spanish texts and
// the busy cursor during statements and long steps.
#include "busycursor.h"
#include "sqlconnection.h"
#include "sqlquery.h"
#include "translation.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class TestToolkit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(loadToolkitTranslation()); }

    void messageBoxButtonsSpeakSpanish_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("yes") << int(QMessageBox::Yes) << QString::fromUtf8("&Sí");
        QTest::newRow("no") << int(QMessageBox::No) << QString("&No");
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << QString("Cancelar");
        QTest::newRow("ok") << int(QMessageBox::Ok) << QString("Aceptar");
    }
    void messageBoxButtonsSpeakSpanish()
    {
        QFETCH(int, button);
        QFETCH(QString, text);
        QMessageBox box(QMessageBox::Question, "Pregunta", "Texto", QMessageBox::StandardButton(button));
        QCOMPARE(box.button(QMessageBox::StandardButton(button))->text(), text);
    }

    void fileDialogSpeaksSpanish()
    {
        QFileDialog dialog(nullptr, "Abrir");
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        const auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QString("Cancelar"));
        QCOMPARE(buttons->button(QDialogButtonBox::Open)->text(), QString("&Abrir"));
    }

    // The cursor turns busy with the first statement, stays busy (once) for
    // those that follow, and is back to normal when the event loop runs.
    void busyCursorWhileStatementsRun()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("vacia.db");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly)); // an empty file is an empty database
        file.close();
        SqlConnection connection;
        connection.open(path);
        SqlQuery query(connection, "SELECT 1");

        installBusyCursor();
        QVERIFY(!QGuiApplication::overrideCursor());
        for (int round = 1; round <= 2; ++round) {
            query.open();
            query.close();
            QVERIFY(QGuiApplication::overrideCursor());
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
            query.exec();
            connection.execute("SELECT 2");
            QTRY_VERIFY(!QGuiApplication::overrideCursor()); // one restore was enough
        }
    }
};

QTEST_MAIN(TestToolkit)
#include "test_toolkit.moc"
