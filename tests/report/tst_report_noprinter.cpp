/*
 * Checks that printing fails loudly when no printer is configured. The prepared report throws a
 * ReportError that names the missing printer and the report's title. The preview's print button
 * then reports the same text through the installed prompts and its status line.
 */
#include "previewwindow.h"
#include "report.h"
#include "scriptedprompts.h"

#include <QToolButton>
#include <QtTest>

using namespace report;

// Run with CUPS pointed at a server that does not exist: no printer at all.
class TestReportNoPrinter : public QObject {
    Q_OBJECT
private slots:
    void printingIsRefusedAloud();
};

void TestReportNoPrinter::printingIsRefusedAloud()
{
    // The rest of the test only means something when the environment leaves no default printer, so
    // this guards against running it on a machine that has one.
    QVERIFY(Report::defaultPrinterName().isEmpty());
    Report report;
    report.definition().loadFromData(R"(<report title="Listado"><band kind="ReportTitle" height="10">
        <text x="0" y="0" w="50" h="5">Hola</text></band></report>)");
    QVERIFY(report.prepareReport());
    try {
        report.printPreparedReport();
        QFAIL("printed without a printer");
    } catch (const ReportError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("No hay ninguna impresora configurada")), qPrintable(e.message()));
        QVERIFY(e.message().contains(QStringLiteral("Listado")));
    }

    // The preview's print button shows the same error instead of doing nothing.
    ScriptedPrompts& prompts = ScriptedPrompts::install();
    // The error from the print button goes to the scripted prompts installed just above, so it is
    // counted instead of opening a real dialog.
    PreviewWindow window(report);
    window.findChild<QToolButton*>(QStringLiteral("btnPrint"))->click();
    QCOMPARE(prompts.errors().size(), 1);
    QVERIFY(prompts.errors().first().contains(QStringLiteral("No hay ninguna impresora configurada")));
    QVERIFY(window.statusText().contains(QStringLiteral("No hay ninguna impresora configurada")));
}

QTEST_MAIN(TestReportNoPrinter)
#include "tst_report_noprinter.moc"
