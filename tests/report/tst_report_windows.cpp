/*
 * Drives the preview and designer windows as a user would, clicking buttons found by object name
 * and checking results through the windows' accessors and the report's template. Modal windows are
 * handled by queuing steps on the event loop before the call that opens them. Each test gets fresh
 * scripted prompts from init, so file answers must be queued before the action that asks for them.
 * The counting template over 36 numbered rows gives three pages, which the paging, search and PDF
 * tests rely on. The designer tests edit that template's bands and objects and compare what is
 * saved.
 */
#include "designerwindow.h"
#include "memtable.h"
#include "pdftools.h"
#include "previewwindow.h"
#include "report.h"
#include "samples.h"
#include "scriptedprompts.h"

#include <QApplication>
#include <QComboBox>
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


// Finds the first visible top-level widget of type W, skipping hidden ones, and returns null while
// none is shown yet.
template <typename W>
W* topLevel()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<W*>(widget); found && found->isVisible())
            return found;
    return nullptr;
}

// Runs `steps` on the modal window of type W once it is shown.
template <typename W>
void whenShown(std::function<void(W*)> steps)
{
    // A zero-delay timer only fires once control is back in an event loop, which is the modal loop
    // of the window opened after whenShown is called; queuing the steps after that call would run
    // them too late.
    QTimer::singleShot(0, [steps] {
        W* window = nullptr;
        // QTRY_VERIFY keeps processing events until the window appears; on timeout it returns from
        // this lambda only, so the steps are skipped and the caller's ran flag stays false.
        QTRY_VERIFY((window = topLevel<W>()) != nullptr);
        steps(window);
    });
}

template <typename T>
T* child(QWidget* window, const char* name)
{
    // A missing child only warns and yields null, so a wrong name surfaces as a failed check or
    // crash in the caller.
    T* found = window->findChild<T*>(QLatin1String(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

void click(QWidget* window, const char* name)
{
    QAbstractButton* button = child<QAbstractButton>(window, name);
    // On failure QVERIFY returns from click alone, not from the calling test, though the failure
    // is still recorded.
    QVERIFY(button);
    button->click();
}

} // namespace

class TestReportWindows : public QObject {
    Q_OBJECT
private slots:
    void init() { m_prompts = &ScriptedPrompts::install(); }
    void previewOpensAtPageWidthAndPages();
    void previewFindsText();
    void previewExportsPdf();
    void designerMouse();
    void designerPropertiesAndSave();
    void designerPreviewsWithSampleData();

private:
    // Set by init before each test, so answers queued through it apply to the running test only.
    ScriptedPrompts* m_prompts = nullptr;
};

void TestReportWindows::previewOpensAtPageWidthAndPages()
{
    auto table = samples::numbered(36); // three pages
    Report report;
    report.definition().loadFromData(samples::countingTemplate());
    report.addDataset(QStringLiteral("datos"), table.get());
    bool ran = false;
    whenShown<PreviewWindow>([&](PreviewWindow* w) {
        QCOMPARE(w->zoomMode(), PreviewWindow::ZoomMode::PageWidth);
        auto* scroll = child<QScrollArea>(w, "scrollArea");
        auto* view = child<QWidget>(w, "pageView");
        // In page-width mode the page view fills the viewport less the room of a vertical scroll
        // bar; the 2-pixel slack allows for rounding, and QTRY waits for the layout to settle.
        QTRY_VERIFY(std::abs(view->width() - (scroll->viewport()->width() - scroll->verticalScrollBar()->sizeHint().width())) <= 2);
        QCOMPARE(w->pageCount(), 3);
        QCOMPARE(w->currentPage(), 0);
        QCOMPARE(child<QLabel>(w, "lblPages")->text(), QStringLiteral("de 3"));
        click(w, "btnNext");
        QCOMPARE(w->currentPage(), 1);
        click(w, "btnLast");
        QCOMPARE(w->currentPage(), 2);
        // The spin box counts pages from one while currentPage counts from zero, so the last of
        // three pages is 3 here and 2 above.
        QCOMPARE(child<QSpinBox>(w, "spPage")->value(), 3);
        click(w, "btnNext"); // stays on the last page
        QCOMPARE(w->currentPage(), 2);
        click(w, "btnFirst");
        QCOMPARE(w->currentPage(), 0);
        // Setting the one-based spin box to 2 moves to zero-based page 1.
        child<QSpinBox>(w, "spPage")->setValue(2);
        QCOMPARE(w->currentPage(), 1);
        const double before = w->zoom();
        // Any manual zoom step leaves the automatic modes for Fixed.
        click(w, "btnZoomIn");
        QCOMPARE(w->zoomMode(), PreviewWindow::ZoomMode::Fixed);
        QVERIFY(w->zoom() > before);
        auto* zoom = child<QComboBox>(w, "cbZoom");
        zoom->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which only user choices raise, so it is emitted
        // by hand; index 1 is the whole-page entry.
        emit zoom->activated(1);
        QCOMPARE(w->zoomMode(), PreviewWindow::ZoomMode::WholePage);
        QVERIFY(view->height() <= scroll->viewport()->height() + 1);
        // ran is set just before closing, so the check after showReport proves the steps reached
        // their end.
        ran = true;
        click(w, "btnClose");
    });
    // Blocks in the preview's modal loop until the queued steps click btnClose.
    report.showReport();
    QVERIFY(ran);
}

void TestReportWindows::previewFindsText()
{
    auto table = samples::numbered(36);
    Report report;
    report.definition().loadFromData(samples::countingTemplate());
    report.addDataset(QStringLiteral("datos"), table.get());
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
    // Searching the same text again moves on to the next match, which wraps from the last page
    // back to the first.
    QVERIFY(w.findNext(QStringLiteral("Columnas")));
    QCOMPARE(w.currentPage(), 0);
    QVERIFY(!w.findNext(QStringLiteral("no está")));
    QCOMPARE(w.statusText(), QStringLiteral("No se encontró \"no está\""));
    // Through the tool bar.
    child<QLineEdit>(&w, "edFind")->setText(QStringLiteral("fila 13"));
    // The tool bar search starts from the page shown, the first, and finds row 13 on the second
    // page.
    click(&w, "btnFind");
    QCOMPARE(w.currentPage(), 1);
}

void TestReportWindows::previewExportsPdf()
{
    auto table = samples::numbered(36);
    Report report;
    report.definition().loadFromData(samples::countingTemplate());
    report.addDataset(QStringLiteral("datos"), table.get());
    QVERIFY(report.prepareReport());
    QTemporaryDir dir;
    PreviewWindow w(report);
    // The first save dialog is answered with Cancel, so nothing may be written to the folder.
    m_prompts->answerCancel();
    click(&w, "btnPdf");
    QVERIFY(QDir(dir.path()).isEmpty());

    // The answer has no extension; the file is expected as salida.pdf, matching the request's
    // default extension checked below.
    m_prompts->answerFile(dir.filePath(QStringLiteral("salida")));
    click(&w, "btnPdf");
    const QString pdf = dir.filePath(QStringLiteral("salida.pdf"));
    QVERIFY(QFile::exists(pdf));
    QCOMPARE(pdftools::pages(pdf), 3);
    QCOMPARE(m_prompts->shown(QStringLiteral("saveFile")).last().request.defaultExtension, QStringLiteral(".pdf"));
}

void TestReportWindows::designerMouse()
{
    Report report;
    report.definition().loadFromData(samples::countingTemplate());
    DesignerWindow w(report);
    w.show();
    DesignCanvas* canvas = w.canvas();
    // k converts the template's millimetres to canvas pixels; the drags below are given in
    // millimetres and the checks read millimetres back.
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
    // The text started at the band's origin, so a drag of 10 by 2 mm puts its corner at (10, 2)
    // with its 80 by 5 mm size unchanged.
    QCOMPARE(object->rect.topLeft(), QPointF(10, 2));
    QCOMPARE(object->rect.size(), QSizeF(80, 5));
    QVERIFY(w.isModified());

    // Its corner handle resizes it.
    const QPoint corner = canvas->objectRect(band, 0).bottomRight().toPoint();
    // A press on the bottom-right corner grabs the resize handle rather than the body: 20 mm left
    // and 3 mm down gives 80-20=60 by 5+3=8 with the top-left kept.
    QTest::mousePress(canvas, Qt::LeftButton, {}, corner);
    QTest::mouseMove(canvas, corner + QPoint(qRound(-20 * k), qRound(3 * k)));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, corner + QPoint(qRound(-20 * k), qRound(3 * k)));
    QCOMPARE(object->rect, QRectF(10, 2, 60, 8));
    QCOMPARE(child<QDoubleSpinBox>(&w, "spW")->value(), 60.0); // the panel follows

    // The band's lower edge sets its height.
    const QRectF body = canvas->bandBody(band);
    const QPoint edge(qRound(body.center().x()), qRound(body.bottom()));
    // The press is on the band's lower edge but 36 mm right of its centre, away from the text;
    // dragging 6 mm down gives 11 mm, so the band was 5 mm high, and the object selection is
    // cleared.
    QTest::mousePress(canvas, Qt::LeftButton, {}, edge + QPoint(qRound(36 * k), 0));
    QTest::mouseMove(canvas, edge + QPoint(qRound(36 * k), qRound(6 * k)));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, edge + QPoint(qRound(36 * k), qRound(6 * k)));
    QCOMPARE(w.selectedObject(), -1);
    QCOMPARE(report.definition().bands[band].height, 11.0);

    // A click on empty paper selects nothing.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(w.selectedBand(), -1);
}

void TestReportWindows::designerPropertiesAndSave()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("prueba.lrf"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(samples::countingTemplate());
    out.close();

    Report report;
    report.loadFromFile(file);
    bool ran = false;
    whenShown<DesignerWindow>([&](DesignerWindow* w) {
        // select(band, object) picks the master data band's text, whose properties the panel then
        // edits.
        w->select(2, 0);
        child<QDoubleSpinBox>(w, "spW")->setValue(50);
        child<QPlainTextEdit>(w, "edText")->setPlainText(QStringLiteral("Nº [datos.\"n\"]"));
        child<QComboBox>(w, "cbAlign")->setCurrentIndex(2);
        // Emitted by hand as for the zoom box above; index 2 gives right alignment, as checked
        // below.
        emit child<QComboBox>(w, "cbAlign")->activated(2);
        child<QLineEdit>(w, "edName")->setText(QStringLiteral("Numero"));
        // Typing in edName renames the object at once, so the lookup by the new name already finds
        // it.
        auto* text = dynamic_cast<TextObject*>(report.findObject(QStringLiteral("Numero")));
        QVERIFY(text);
        QCOMPARE(text->rect.width(), 50.0);
        QCOMPARE(text->text, QStringLiteral("Nº [datos.\"n\"]"));
        QCOMPARE(text->hAlign, Qt::AlignRight);

        // Add a band, put a picture on it, and drop an object again.
        auto* kinds = child<QComboBox>(w, "cbNewBand");
        kinds->setCurrentIndex(kinds->findText(QStringLiteral("Resumen del reporte")));
        // The new band goes ahead of the page footer and becomes the selected band.
        click(w, "btnAddBand");
        QCOMPARE(report.definition().bands[size_t(w->selectedBand())].kind, BandKind::ReportSummary);
        QCOMPARE(report.definition().bands.back().kind, BandKind::PageFooter); // still last
        click(w, "btnAddPicture");
        QCOMPARE(w->currentObject()->type(), ObjectType::Picture);
        click(w, "btnAddText");
        QCOMPARE(report.definition().bands[size_t(w->selectedBand())].objects.size(), size_t(2));
        // Delete with an object selected removes only that object, leaving the band and its other
        // object.
        click(w, "btnDelete");
        QCOMPARE(report.definition().bands[size_t(w->selectedBand())].objects.size(), size_t(1));

        // Remove the page header band altogether.
        w->select(0);
        click(w, "btnDelete");
        QCOMPARE(report.definition().bands.front().kind, BandKind::MasterHeader);

        click(w, "btnSave");
        QVERIFY(!w->isModified());
        ran = true;
        click(w, "btnClose");
    });
    report.designReport();
    QVERIFY(ran);

    // Reading the file into a fresh template and comparing serialised data proves the save kept
    // every change; the four bands are the original four with one added and one removed.
    Template saved;
    saved.load(file);
    QCOMPARE(saved.toData(), report.definition().toData());
    QVERIFY(saved.findObject(QStringLiteral("Numero")));
    QCOMPARE(saved.bands.size(), size_t(4));
}

void TestReportWindows::designerPreviewsWithSampleData()
{
    Report report;
    report.definition().loadFromData(samples::countingTemplate());
    bool previewed = false;
    whenShown<DesignerWindow>([&](DesignerWindow* w) {
        // Queued from inside the designer's steps, so it fires in the preview's modal loop opened
        // by btnPreview.
        whenShown<PreviewWindow>([&](PreviewWindow* p) {
            // The designer previews with sample rows of its own, so sample text is found though
            // the report itself has no dataset.
            QVERIFY(p->findNext(QStringLiteral("fila n 5")));
            previewed = true;
            click(p, "btnClose");
        });
        click(w, "btnPreview");
        // An empty status line means the designer reported no problem with the preview.
        QVERIFY(w->statusText().isEmpty());
        click(w, "btnClose");
    });
    report.designReport();
    QVERIFY(previewed);
    QCOMPARE(report.dataset(QStringLiteral("datos")), nullptr); // the samples stay in the designer
}

QTEST_MAIN(TestReportWindows)
#include "tst_report_windows.moc"
