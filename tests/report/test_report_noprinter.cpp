/*
 * Checks how a report behaves when no printer is configured at all. Printing directly, or through
 * the preview's print button, must fail with an error that names the missing printer and the
 * report title. The print-setup dialog must still print a chosen page range to a PDF file. The
 * last step relies on the earlier dialog steps, because the plain print button reuses the printer
 * the dialog left configured.
 */
#include "pdftools.h"
#include "previewwindow.h"
#include "report.h"
#include "samples.h"
#include "scriptedprompts.h"

#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace report;

// Run with CUPS pointed at a server that does not exist: no printer at all.
class TestReportNoPrinter : public QObject {
    Q_OBJECT
private slots:
    void printingIsRefusedAloud();
    void printDialogPrintsTheChosenPages();
};

void TestReportNoPrinter::printingIsRefusedAloud()
{
    // The whole test depends on the environment having no default printer; otherwise its premise
    // does not hold.
    QVERIFY(Report::defaultPrinterName().isEmpty());
    Report report;
    report.definition().loadFromData(R"(<report title="Listado"><band kind="ReportTitle" height="10">
        <text x="0" y="0" w="50" h="5">Hola</text></band></report>)");
    // Preparation must succeed, so any refusal comes from the print step alone.
    QVERIFY(report.prepareReport());
    try {
        report.printPreparedReport();
        // Reaching this line means printing returned normally instead of throwing.
        QFAIL("printed without a printer");
    } catch (const ReportError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("No hay ninguna impresora configurada")), qPrintable(e.message()));
        // The error also carries the report's title from the definition.
        QVERIFY(e.message().contains(QStringLiteral("Listado")));
    }

    // The preview's print button shows the same error instead of doing nothing.
    ScriptedPrompts& prompts = ScriptedPrompts::install();
    PreviewWindow window(report);
    window.findChild<QToolButton*>(QStringLiteral("btnPrint"))->click();
    QCOMPARE(prompts.errors().size(), 1);
    QVERIFY(prompts.errors().first().contains(QStringLiteral("No hay ninguna impresora configurada")));
    QVERIFY(window.statusText().contains(QStringLiteral("No hay ninguna impresora configurada")));
}

void TestReportNoPrinter::printDialogPrintsTheChosenPages()
{
    // With no printer the print dialog still prints to a PDF file.
    auto table = samples::numbered(36); // three pages
    Report report;
    report.definition().loadFromData(samples::countingTemplate());
    report.addDataset(QStringLiteral("datos"), table.get());
    QVERIFY(report.prepareReport());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("impreso.pdf"));
    ScriptedPrompts& prompts = ScriptedPrompts::install();
    PreviewWindow window(report);
    window.show();
    // With no printer the preview's printer falls back to PDF output, so the output file name
    // receives everything printed.
    QCOMPARE(window.printer().outputFormat(), QPrinter::PdfFormat);
    window.printer().setOutputFileName(pdf);
    auto click = [&](const char* name) { window.findChild<QToolButton*>(QLatin1String(name))->click(); };

    // Cancelled: nothing printed.
    prompts.answerNo();
    // The answerNo step cancels this dialog, so no file may appear.
    click("btnPrintSetup");
    QCOMPARE(prompts.last().caption, QStringLiteral("Imprimir"));
    QVERIFY(!QFile::exists(pdf));

    // Pages 2 to 3.
    prompts.answerDialog([](QDialog& dialog) {
        dialog.findChild<QRadioButton*>(QStringLiteral("printRange"))->click();
        dialog.findChild<QSpinBox*>(QStringLiteral("from"))->setValue(2);
        dialog.findChild<QSpinBox*>(QStringLiteral("to"))->setValue(3);
    });
    click("btnPrintSetup");
    QVERIFY2(prompts.errors().isEmpty(), qPrintable(prompts.errors().join(QLatin1Char('\n'))));
    // Pages 2 and 3 give a two-page file.
    QCOMPARE(pdftools::pages(pdf), 2);
    const QString printed = pdftools::text(pdf);
    QVERIFY(printed.contains(QStringLiteral("Página 2 de 3")) && printed.contains(QStringLiteral("Página 3 de 3")));
    QVERIFY(!printed.contains(QStringLiteral("Página 1 de 3")));

    // The plain print button now prints every page on the printer chosen there.
    click("btnPrint");
    // The same PDF file is overwritten, now with all three pages.
    QCOMPARE(pdftools::pages(pdf), 3);
    QVERIFY(prompts.errors().isEmpty());
}

QTEST_MAIN(TestReportNoPrinter)
#include "test_report_noprinter.moc"
