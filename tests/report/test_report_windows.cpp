/*
 * Drives the report preview and designer windows as a user would: it finds child widgets by object
 * name, queues scripted answers for the prompts the windows raise, and registers callbacks that
 * run once a window of a given type is shown. Two fixtures build a report to work on. Counting
 * fills the counting template with numbered rows. OrderSheet loads a work-order template with a
 * long text, order lines and a drawn logo. Tests opened through showReport or designReport make
 * their checks inside the callback and set a flag, checked afterwards, to prove the callback ran.
 */
#include "designerwindow.h"
#include "memtable.h"
#include "pdftools.h"
#include "previewwindow.h"
#include "report.h"
#include "samples.h"
#include "scriptedprompts.h"
#include "windowdriver.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QRadioButton>
#include <QScreen>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <functional>

using namespace report;

namespace {

// The counting template over `rows` numbered rows, twelve a page.
struct Counting {
    // table is declared before report, so it is built first and destroyed last; the report only
    // holds the raw pointer given to addDataset.
    explicit Counting(int rows) : table(samples::numbered(rows))
    {
        // The template is loaded first and the numbered rows are then attached under the name
        // "datos", which the template's fields use, as in the [datos."n"] text edited in
        // designerPropertiesAndSave.
        report.definition().loadFromData(samples::countingTemplate());
        report.addDataset(QStringLiteral("datos"), table.get());
    }
    std::unique_ptr<MemTable> table;
    Report report;
};

// TALLER_SOURCE_DIR is joined to the literal at compile time, so templates are read from the
// source tree rather than the build directory.
QString templatePath(const QString& name) { return QStringLiteral(TALLER_SOURCE_DIR "/data/reports/") + name; }

// A work-order sheet with every kind of object: logo, frames, lines, borders, long text.
struct OrderSheet {
    // Default member initialisers run in declaration order before the constructor body, so both
    // tables exist when the report takes pointers to them.
    std::unique_ptr<MemTable> order = samples::order(samples::longText(900));
    std::unique_ptr<MemTable> lines = samples::orderLines(4);
    Report report;

    OrderSheet()
    {
        report.loadFromFile(templatePath(QStringLiteral("ot_egreso.lrf")));
        report.addDataset(QStringLiteral("rpDS_OT"), order.get());
        report.addDataset(QStringLiteral("rpDS_OTMontos"), lines.get());
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::darkGreen);
        // Gives the template's LogoPagina picture object a solid 40 x 20 image, so the sheet has a
        // picture to draw.
        report.findPicture(QStringLiteral("LogoPagina"))->picture = logo;
    }
};

} // namespace

class TestReportWindows : public QObject {
    Q_OBJECT
private slots:
    // init runs before each test function, so each test installs the scripted prompts anew and
    // keeps the returned pointer for queueing answers and reading what was shown.
    void init() { m_prompts = &ScriptedPrompts::install(); }
    void previewOpensAtPageWidthAndPages();
    void previewFindsText();
    void previewExportsPdf();
    void previewOffersEveryCommand();
    void previewSavesAndOpensPreparedReports();
    void previewPageSetupPreparesAgain();
    void windowsOpenWithinTheScreen_data();
    void windowsOpenWithinTheScreen();
    void tabFollowsTheScreen_data();
    void tabFollowsTheScreen();
    void designerMouse();
    void designerPropertiesAndSave();
    void designerPreviewsWithSampleData();

private:
    // Set by init; tests queue answers on it before a click and inspect the prompts it recorded
    // afterwards.
    ScriptedPrompts* m_prompts = nullptr;
};

void TestReportWindows::previewOpensAtPageWidthAndPages()
{
    // At twelve rows a page, 36 rows give 36 / 12 = 3 pages.
    Counting counting(36); // three pages
    Report& report = counting.report;
    bool ran = false;
    // The checks run while the window is open; showReport returns only after btnClose is clicked,
    // and ran proves the callback got that far.
    driver::whenShown<PreviewWindow>([&](PreviewWindow& w) {
        QCOMPARE(w.zoomMode(), PreviewWindow::ZoomMode::PageWidth);
        auto* scroll = driver::child<QScrollArea>(w, "scrollArea");
        auto* view = driver::child<QWidget>(w, "pageView");
        // At page width the page view takes the viewport's width less a vertical scroll bar's
        // width, within 2 px for rounding; QTRY repeats the check until the layout has settled.
        QTRY_VERIFY(std::abs(view->width() - (scroll->viewport()->width() - scroll->verticalScrollBar()->sizeHint().width())) <= 2);
        QCOMPARE(w.pageCount(), 3);
        QCOMPARE(w.currentPage(), 0);
        QCOMPARE(driver::child<QLabel>(w, "lblPages")->text(), QStringLiteral("de 3"));
        driver::click(w, "btnNext");
        QCOMPARE(w.currentPage(), 1);
        driver::click(w, "btnLast");
        QCOMPARE(w.currentPage(), 2);
        // The spin box counts from 1, so page index 2 shows as 3.
        QCOMPARE(driver::child<QSpinBox>(w, "spPage")->value(), 3);
        driver::click(w, "btnNext"); // stays on the last page
        QCOMPARE(w.currentPage(), 2);
        driver::click(w, "btnFirst");
        QCOMPARE(w.currentPage(), 0);
        driver::child<QSpinBox>(w, "spPage")->setValue(2);
        QCOMPARE(w.currentPage(), 1);
        // Zooming in leaves page-width mode for a fixed zoom that is larger than the one computed
        // for the page width.
        const double before = w.zoom();
        driver::click(w, "btnZoomIn");
        QCOMPARE(w.zoomMode(), PreviewWindow::ZoomMode::Fixed);
        QVERIFY(w.zoom() > before);
        auto* zoom = driver::child<QComboBox>(w, "cbZoom");
        // setCurrentIndex does not emit activated, which Qt emits only on user interaction, so the
        // test emits it itself; index 1 is the whole-page entry.
        zoom->setCurrentIndex(1);
        emit zoom->activated(1);
        QCOMPARE(w.zoomMode(), PreviewWindow::ZoomMode::WholePage);
        // At whole page the page's height fits the viewport, with 1 px spare for rounding.
        QVERIFY(view->height() <= scroll->viewport()->height() + 1);
        ran = true;
        driver::click(w, "btnClose");
    });
    report.showReport();
    QVERIFY(ran);
}

void TestReportWindows::previewFindsText()
{
    // Rows 1 to 12 fall on page index 0, 13 to 24 on index 1 and 25 to 36 on index 2.
    Counting counting(36);
    Report& report = counting.report;
    QVERIFY(report.prepareReport());
    PreviewWindow w(report);
    w.show();
    // Text on the third page, any case; then the next match goes round.
    QVERIFY(w.findNext(QStringLiteral("FILA 30")));
    QCOMPARE(w.currentPage(), 2);
    QVERIFY(w.highlight().isValid());
    // A new text is looked for from the page shown on.
    QVERIFY(w.findNext(QStringLiteral("Columnas")));
    QCOMPARE(w.currentPage(), 2);
    // The second search for the same text continues past page index 2 and wraps to index 0.
    QVERIFY(w.findNext(QStringLiteral("Columnas")));
    QCOMPARE(w.currentPage(), 0);
    QVERIFY(!w.findNext(QStringLiteral("no está")));
    QCOMPARE(w.statusText(), QStringLiteral("No se encontró \"no está\""));
    // Through the tool bar.
    driver::child<QLineEdit>(w, "edFind")->setText(QStringLiteral("fila 13"));
    driver::click(w, "btnFind");
    QCOMPARE(w.currentPage(), 1);
}

void TestReportWindows::previewExportsPdf()
{
    Counting counting(36);
    Report& report = counting.report;
    QVERIFY(report.prepareReport());
    // The temporary directory is removed with everything in it when the test returns.
    QTemporaryDir dir;
    PreviewWindow w(report);
    // A cancelled save dialog must write nothing, which the still-empty directory shows.
    m_prompts->answerCancel();
    driver::click(w, "btnPdf");
    QVERIFY(QDir(dir.path()).isEmpty());

    // The name is given without an extension; the file appears as salida.pdf because the window
    // asks the dialog for ".pdf" as default extension.
    m_prompts->answerFile(dir.filePath(QStringLiteral("salida")));
    driver::click(w, "btnPdf");
    const QString pdf = dir.filePath(QStringLiteral("salida.pdf"));
    QVERIFY(QFile::exists(pdf));
    QCOMPARE(pdftools::pages(pdf), 3);
    QCOMPARE(m_prompts->shown(QStringLiteral("saveFile")).last().request.defaultExtension, QStringLiteral(".pdf"));
}

void TestReportWindows::previewOffersEveryCommand()
{
    // Three rows fit on a single page, enough for a prepared report whose buttons are all enabled.
    Counting counting(3);
    Report& report = counting.report;
    QVERIFY(report.prepareReport());
    PreviewWindow w(report);
    w.show();
    QVERIFY(driver::child<QComboBox>(w, "cbZoom"));
    QStringList labels;
    for (const char* name : {"btnOpen", "btnSave", "btnPdf", "btnPrint", "btnPrintSetup", "btnPageSetup", "btnFind",
                             "btnClose", "btnZoomOut", "btnZoomIn", "btnHelp"}) {
        auto* button = driver::child<QAbstractButton>(w, name);
        QVERIFY2(button && button->isEnabled(), name);
        labels << button->text();
    }
    // Help names every command.
    driver::click(w, "btnHelp");
    QCOMPARE(m_prompts->shown(QStringLiteral("message")).size(), 1);
    QCOMPARE(m_prompts->last().caption, QStringLiteral("Ayuda - Vista preliminar"));
    // Only the first eight labels, btnOpen through btnClose, must appear in the help text; the
    // zoom buttons and help itself are not required.
    for (const QString& label : labels.mid(0, 8))
        QVERIFY2(m_prompts->last().text.contains(label), qPrintable(label));
}

void TestReportWindows::previewSavesAndOpensPreparedReports()
{
    OrderSheet sheet;
    QVERIFY(sheet.report.prepareReport());
    QVERIFY(sheet.report.pageCount() >= 2);
    QTemporaryDir dir;
    {
        PreviewWindow w(sheet.report);
        m_prompts->answerFile(dir.filePath(QStringLiteral("orden"))); // typed without extension
        driver::click(w, "btnSave");
        // Exactly one save dialog is asked for; with ".lrp" as default extension the typed name
        // becomes orden.lrp.
        const auto asked = m_prompts->shown(QStringLiteral("saveFile"));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().request.filter, QStringLiteral("Reportes preparados|*.lrp|Todos los archivos|*.*"));
        QCOMPARE(asked.first().request.defaultExtension, QStringLiteral(".lrp"));
        QVERIFY(m_prompts->errors().isEmpty());
    }
    const QString saved = dir.filePath(QStringLiteral("orden.lrp"));
    QVERIFY(QFile::exists(saved));

    // Another report's preview opens it in place of its own pages.
    Counting counting(3);
    Report& other = counting.report;
    QVERIFY(other.prepareReport());
    // A one-page counting report's preview shows that opening a file replaces its own pages.
    PreviewWindow w(other);
    w.show();
    // Going to page 0 makes the later search start from the first page.
    w.goToPage(0);
    m_prompts->answerFile(saved);
    driver::click(w, "btnOpen");
    QCOMPARE(m_prompts->shown(QStringLiteral("openFile")).last().request.filter,
             QStringLiteral("Reportes preparados|*.lrp|Todos los archivos|*.*"));
    QCOMPARE(w.pageCount(), sheet.report.pageCount());
    QCOMPARE(driver::child<QLabel>(w, "lblPages")->text(), QStringLiteral("de %1").arg(sheet.report.pageCount()));
    QCOMPARE(w.windowTitle(), QStringLiteral("Vista preliminar - Orden de trabajo - Egreso del vehículo"));
    // Records the last page whose text holds "palabra900", the long text's last word; lastWord > 0
    // shows the text runs past the first page, and findNext from page 0 must land on that page.
    int lastWord = -1;
    for (size_t page = 0; page < sheet.report.preparedPages().size(); ++page)
        for (const PreparedItem& item : sheet.report.preparedPages()[page].items)
            if (sheet.report.preparedPages()[page].textOf(item).contains(QStringLiteral("palabra900")))
                lastWord = int(page);
    QVERIFY(lastWord > 0);
    QVERIFY(w.findNext(QStringLiteral("palabra900")));
    QCOMPARE(w.currentPage(), lastWord);
    // Its pages come from no template: they cannot be prepared on another page.
    QVERIFY(!driver::child<QAbstractButton>(w, "btnPageSetup")->isEnabled());

    // A file that is not a prepared report is refused; the pages stay.
    const QString wrong = dir.filePath(QStringLiteral("plantilla.lrp"));
    // A template copied under an .lrp name shows that the file is refused by its content, not its
    // extension; the error text names the file.
    QVERIFY(QFile::copy(templatePath(QStringLiteral("art_todos.lrf")), wrong));
    m_prompts->answerFile(wrong);
    driver::click(w, "btnOpen");
    QCOMPARE(m_prompts->errors().size(), 1);
    QVERIFY2(m_prompts->errors().first().contains(QStringLiteral("plantilla.lrp")), qPrintable(m_prompts->errors().first()));
    QCOMPARE(w.pageCount(), sheet.report.pageCount());
}

void TestReportWindows::previewPageSetupPreparesAgain()
{
    auto articles = samples::articles(120);
    Report report;
    report.loadFromFile(templatePath(QStringLiteral("art_todos.lrf")));
    report.addDataset(QStringLiteral("RP_DSArticulos"), articles.get());
    QVERIFY(report.prepareReport());
    const int portraitPages = report.pageCount();
    PreviewWindow w(report);
    w.show();
    // Starting on page 1 makes the reset to page 0 after preparing again visible.
    w.goToPage(1);

    // Landscape: the same rows on more, wider pages, shown from the first.
    m_prompts->answerDialog([](QDialog& d) {
        QCOMPARE(driver::child<QComboBox>(d, "cbPaper")->currentText(), QStringLiteral("A4 (210 × 297 mm)"));
        driver::child<QRadioButton>(d, "rbLandscape")->click();
        QCOMPARE(driver::child<QDoubleSpinBox>(d, "spWidth")->value(), 297.0);
    });
    driver::click(w, "btnPageSetup");
    QCOMPARE(m_prompts->last().kind, QStringLiteral("dialog"));
    QCOMPARE(m_prompts->last().caption, QStringLiteral("Configurar página"));
    // The template takes the new width, and the pages are prepared again with it, as the page
    // count and the first page's width show.
    QCOMPARE(report.definition().page.width, 297.0);
    QCOMPARE(report.definition().page.marginLeft, 12.0); // kept
    QVERIFY(report.pageCount() > portraitPages);
    QCOMPARE(report.preparedPages().front().width, 297.0);
    QCOMPARE(w.pageCount(), report.pageCount());
    QCOMPARE(w.currentPage(), 0);

    // Margins that leave no room are refused by the dialog; a cancelled one changes nothing.
    m_prompts->answerDialog([](QDialog& d) {
        driver::child<QDoubleSpinBox>(d, "spLeft")->setValue(150);
        driver::child<QDoubleSpinBox>(d, "spRight")->setValue(150);
    });
    driver::click(w, "btnPageSetup");
    // The next page-setup dialog is answered No, which cancels it.
    m_prompts->answerNo();
    driver::click(w, "btnPageSetup");
    QCOMPARE(report.definition().page.width, 297.0);
    QCOMPARE(report.definition().page.marginLeft, 12.0);
    // The refused margins raised no error prompt; the dialog handled them itself.
    QVERIFY(m_prompts->errors().isEmpty());
}

void TestReportWindows::windowsOpenWithinTheScreen_data()
{
    QTest::addColumn<bool>("designer");
    QTest::newRow("preview") << false;
    QTest::newRow("designer") << true;
}

void TestReportWindows::windowsOpenWithinTheScreen()
{
    // The offscreen screen (800 x 800) is smaller than either window would like to be.
    QFETCH(bool, designer);
    Counting counting(3);
    Report& report = counting.report;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Guards that the screen is really smaller than the windows would like, otherwise the
    // containment check would prove nothing.
    QVERIFY(area.height() < 900);
    bool ran = false;
    // Both window types are passed as QDialog&, so one check serves the preview and the designer.
    auto check = [&](QDialog& w) {
        // On failure the message gives the frame's position and size.
        QVERIFY2(area.contains(w.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                   .arg(w.frameGeometry().x())
                                                                   .arg(w.frameGeometry().y())
                                                                   .arg(w.frameGeometry().width())
                                                                   .arg(w.frameGeometry().height())));
        ran = true;
        driver::click(w, "btnClose");
    };
    if (designer) {
        driver::whenShown<DesignerWindow>(check);
        report.designReport();
    } else {
        driver::whenShown<PreviewWindow>(check);
        report.showReport();
    }
    QVERIFY(ran);
}

void TestReportWindows::tabFollowsTheScreen_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("order"); // from the first control, once round
    // Designer rows start with the band panel's controls, followed by the fields of the selected
    // object.
    const QStringList band{"cbNewBand", "scrollArea", "cbBandKind", "spBandHeight", "cbDataset", "ckRepeat", "edName"};
    // The fields that do not apply to the selected object are skipped.
    QTest::newRow("designer, a text")
        << "designer, a text"
        << band + QStringList{"edText", "spX", "spY", "spW", "spH", "cbFont", "spFontSize", "ckBold", "ckItalic",
                              "cbAlign", "cbVAlign", "ckWrap", "ckStretch", "edBorders"};
    QTest::newRow("designer, a picture")
        << "designer, a picture" << band + QStringList{"spX", "spY", "spW", "spH", "btnPicture"};
    QTest::newRow("preview") << "preview"
                             << QStringList{"cbZoom", "spPage", "scrollArea", "edFind", "btnFind", "btnHelp", "btnClose"};
}

void TestReportWindows::tabFollowsTheScreen()
{
    QFETCH(QString, window);
    QFETCH(QStringList, order);
    Counting counting(3);
    QStringList seen;
    // Focus is put on the first control with TabFocusReason, and QTRY waits until the application
    // reports it focused before the Tab chain is walked once round.
    auto walk = [&](QDialog& w) {
        w.activateWindow();
        auto* first = driver::child<QWidget>(w, order.first());
        first->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), first);
        seen = driver::tabRound();
        driver::click(w, "btnClose");
    };
    if (window == QLatin1String("preview")) {
        driver::whenShown<PreviewWindow>(walk);
        counting.report.showReport();
    } else {
        driver::whenShown<DesignerWindow>([&](DesignerWindow& w) {
            // Band 2, object 0 is the master data row's text.
            w.select(2, 0); // the row's text
            if (window.endsWith(QLatin1String("picture")))
                driver::click(w, "btnAddPicture");
            walk(w);
        });
        counting.report.designReport();
    }
    // Compared after the window has closed, since the walk fills seen inside the callback.
    QCOMPARE(seen, order);
}

void TestReportWindows::designerMouse()
{
    Report report;
    report.definition().loadFromData(samples::countingTemplate());
    DesignerWindow w(report);
    w.show();
    DesignCanvas* canvas = w.canvas();
    // Pixels per millimetre, used to turn millimetre offsets into mouse positions.
    const double k = canvas->pxPerMm();
    const int band = 2; // the master data band
    QCOMPARE(report.definition().bands[band].kind, BandKind::MasterData);

    // Drag the row's text 10 mm right and 2 mm down.
    const QPoint start = canvas->objectRect(band, 0).center().toPoint();
    QTest::mousePress(canvas, Qt::LeftButton, {}, start);
    QCOMPARE(w.selectedBand(), band);
    QCOMPARE(w.selectedObject(), 0);
    QTest::mouseMove(canvas, start + QPoint(qRound(10 * k), qRound(2 * k)));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, start + QPoint(qRound(10 * k), qRound(2 * k)));
    ReportObject* object = w.currentObject();
    // It ends at (10, 2) mm, so it started at the band's origin; a move keeps its 80 x 5 mm size.
    QCOMPARE(object->rect.topLeft(), QPointF(10, 2));
    QCOMPARE(object->rect.size(), QSizeF(80, 5));
    QVERIFY(w.isModified());

    // Its corner handle resizes it.
    const QPoint corner = canvas->objectRect(band, 0).bottomRight().toPoint();
    QTest::mousePress(canvas, Qt::LeftButton, {}, corner);
    QTest::mouseMove(canvas, corner + QPoint(qRound(-20 * k), qRound(3 * k)));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, corner + QPoint(qRound(-20 * k), qRound(3 * k)));
    // Moving the corner by -20 and +3 mm turns 80 x 5 into 60 x 8, with the top-left corner kept
    // at (10, 2).
    QCOMPARE(object->rect, QRectF(10, 2, 60, 8));
    QCOMPARE(driver::child<QDoubleSpinBox>(w, "spW")->value(), 60.0); // the panel follows

    // The band's lower edge sets its height.
    const QRectF body = canvas->bandBody(band);
    const QPoint edge(qRound(body.center().x()), qRound(body.bottom()));
    // The press lands on the band's lower edge, 36 mm right of its centre, on no object, so the
    // drag resizes the band and clears the object selection.
    QTest::mousePress(canvas, Qt::LeftButton, {}, edge + QPoint(qRound(36 * k), 0));
    QTest::mouseMove(canvas, edge + QPoint(qRound(36 * k), qRound(6 * k)));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, edge + QPoint(qRound(36 * k), qRound(6 * k)));
    QCOMPARE(w.selectedObject(), -1);
    // Dragging the edge 6 mm down makes the 5 mm band 11 mm high.
    QCOMPARE(report.definition().bands[band].height, 11.0);

    // A click on empty paper selects nothing.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(w.selectedBand(), -1);
}

void TestReportWindows::designerPropertiesAndSave()
{
    // The template is written to a temporary file so that btnSave has a path to write back to.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("prueba.lrf"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(samples::countingTemplate());
    out.close();

    Report report;
    report.loadFromFile(file);
    bool ran = false;
    driver::whenShown<DesignerWindow>([&](DesignerWindow& w) {
        // Band 2, object 0 is the row's text, which the property panel then edits.
        w.select(2, 0);
        driver::child<QDoubleSpinBox>(w, "spW")->setValue(50);
        driver::child<QPlainTextEdit>(w, "edText")->setPlainText(QStringLiteral("Nº [datos.\"n\"]"));
        // activated is emitted by hand as in the preview test; index 2 gives right alignment.
        driver::child<QComboBox>(w, "cbAlign")->setCurrentIndex(2);
        emit driver::child<QComboBox>(w, "cbAlign")->activated(2);
        // The new name is what findObject uses to reach the edited object.
        driver::child<QLineEdit>(w, "edName")->setText(QStringLiteral("Numero"));
        auto* text = dynamic_cast<TextObject*>(report.findObject(QStringLiteral("Numero")));
        QVERIFY(text);
        QCOMPARE(text->rect.width(), 50.0);
        QCOMPARE(text->text, QStringLiteral("Nº [datos.\"n\"]"));
        QCOMPARE(text->hAlign, Qt::AlignRight);

        // Add a band, put a picture on it, and drop an object again.
        auto* kinds = driver::child<QComboBox>(w, "cbNewBand");
        // The band kind is chosen by its visible text rather than by a fixed index.
        kinds->setCurrentIndex(kinds->findText(QStringLiteral("Resumen del reporte")));
        driver::click(w, "btnAddBand");
        QCOMPARE(report.definition().bands[size_t(w.selectedBand())].kind, BandKind::ReportSummary);
        // The summary band is inserted ahead of the page footer, which stays the last band.
        QCOMPARE(report.definition().bands.back().kind, BandKind::PageFooter); // still last
        driver::click(w, "btnAddPicture");
        QCOMPARE(w.currentObject()->type(), ObjectType::Picture);
        // Adding a text to the same band gives it two objects; btnDelete removes the selected one,
        // leaving one.
        driver::click(w, "btnAddText");
        QCOMPARE(report.definition().bands[size_t(w.selectedBand())].objects.size(), size_t(2));
        driver::click(w, "btnDelete");
        QCOMPARE(report.definition().bands[size_t(w.selectedBand())].objects.size(), size_t(1));

        // Remove the page header band altogether.
        w.select(0);
        driver::click(w, "btnDelete");
        QCOMPARE(report.definition().bands.front().kind, BandKind::MasterHeader);

        driver::click(w, "btnSave");
        QVERIFY(!w.isModified());
        ran = true;
        driver::click(w, "btnClose");
    });
    report.designReport();
    QVERIFY(ran);

    // The saved file is loaded again and compared in serialised form with the template in memory.
    Template saved;
    saved.load(file);
    QCOMPARE(saved.toData(), report.definition().toData());
    QVERIFY(saved.findObject(QStringLiteral("Numero")));
    // The template had page header, master header, master data and page footer; removing the
    // header and adding the summary leaves 4.
    QCOMPARE(saved.bands.size(), size_t(4));
}

void TestReportWindows::designerPreviewsWithSampleData()
{
    Report report;
    report.definition().loadFromData(samples::countingTemplate());
    bool previewed = false;
    driver::whenShown<DesignerWindow>([&](DesignerWindow& w) {
        // Registered inside the designer callback, so it catches the preview opened by btnPreview.
        driver::whenShown<PreviewWindow>([&](PreviewWindow& p) {
            // The report has no dataset, so "fila n 5" can only come from sample data supplied by
            // the designer.
            QVERIFY(p.findNext(QStringLiteral("fila n 5")));
            previewed = true;
            driver::click(p, "btnClose");
        });
        driver::click(w, "btnPreview");
        // An empty status shows the preview raised no message in the designer.
        QVERIFY(w.statusText().isEmpty());
        driver::click(w, "btnClose");
    });
    report.designReport();
    QVERIFY(previewed);
    QCOMPARE(report.dataset(QStringLiteral("datos")), nullptr); // the samples stay in the designer
}

QTEST_MAIN(TestReportWindows)
#include "test_report_windows.moc"
