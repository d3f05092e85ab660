/*
 * Shows one prepared page of a Report at a chosen zoom and lets the user move through the pages,
 * search their text, save or open the prepared pages, export, print and change the page set-up.
 * PageView paints a single PreparedPage: a grey backdrop, a white sheet with a shadow, the page
 * drawn by renderPage, and a translucent box over the last find match. Each change of page,
 * whether it comes from a button, a key, the spin box or a search hit, ends in refresh. refresh
 * hands the page to the view, sets the spin box with its signals blocked, and reapplies the zoom.
 * pagesReplaced must follow anything that swaps the report's pages, because it resets the page
 * index, the page count and the search state. Report raises Error on failure; each handler turns
 * it into status text plus a message box.
 */
#include "previewwindow.h"

#include "prompts.h"
#include "report.h"
#include "dialogparts.h"
#include "pagesetupdialog.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QHBoxLayout>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

PageView::PageView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pageView"));
    setAutoFillBackground(false);
}

// The highlight belongs to the page being replaced, so it is dropped here. The scroll area is not
// widget-resizable, so the view must size itself to its hint.
void PageView::setPage(const PreparedReport* report, const PreparedPage* page)
{
    m_report = report;
    m_page = page;
    m_highlight = QRectF();
    updateGeometry();
    resize(sizeHint());
    update();
}

// Resizing to the new hint is what lets the scroll area's bars follow the zoom.
void PageView::setScale(double scale)
{
    m_scale = scale;
    resize(sizeHint());
    update();
}

void PageView::setHighlight(const QRectF& rectMm)
{
    m_highlight = rectMm;
    update();
}

// Converts the page's mm with logical DPI and zoom. For example, 210 mm at 96 dpi and scale 1
// gives 96 / 25.4 × 210 ≈ 793.7 px. With no page the size is empty, which tells applyZoom there is
// nothing to fit.
QSizeF PageView::pagePixels(double scale) const
{
    if (!m_page)
        return QSizeF(0, 0);
    const double pxPerMm = logicalDpiY() / 25.4 * scale;
    return QSizeF(m_page->width * pxPerMm, m_page->height * pxPerMm);
}

// The page is truncated to whole pixels and framed by kMargin on each side, so 793.7 px becomes
// 793 + 24 = 817.
QSize PageView::sizeHint() const
{
    const QSizeF page = pagePixels(m_scale);
    return QSize(int(page.width()) + 2 * kMargin, int(page.height()) + 2 * kMargin);
}

// The order matters: backdrop, shadow offset 3 px, sheet, page content, then the highlight on top
// of the text it marks.
void PageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
    if (!m_page)
        return;
    const QSizeF size = pagePixels(m_scale);
    const QRectF pageRect(kMargin, kMargin, size.width(), size.height());
    painter.fillRect(pageRect.translated(3, 3), QColor(0, 0, 0, 90));
    painter.fillRect(pageRect, Qt::white);
    // renderPage draws from the painter's origin, so the origin is moved to the sheet's corner
    // inside the margin.
    painter.translate(pageRect.topLeft());
    renderPage(painter, *m_report, *m_page, logicalDpiY(), m_scale);
    // A default QRectF is invalid, so a cleared highlight draws nothing.
    if (m_highlight.isValid()) {
        // Uses the same mm-to-pixel factor as the page, so the box lands on the item it marks.
        const double pxPerMm = logicalDpiY() / 25.4 * m_scale;
        const QRectF r(m_highlight.x() * pxPerMm, m_highlight.y() * pxPerMm, m_highlight.width() * pxPerMm,
                       m_highlight.height() * pxPerMm);
        painter.fillRect(r, QColor(255, 220, 0, 90));
        painter.setPen(QPen(QColor(230, 120, 0), 2));
        painter.drawRect(r);
    }
}

namespace {

// Pairs of description and pattern separated by '|'. Open and save share it, so both offer the
// same .lrp files.
const char* const kPreparedFilter = "Reportes preparados|*.lrp|Todos los archivos|*.*";

} // namespace

PreviewWindow::PreviewWindow(Report& report, QWidget* parent) : Form(parent), m_report(report)
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(900, 1000); // shrunk to the screen when it opens

    // A tool bar, so that the buttons that do not fit a narrow window stay
    // within reach behind its extension button.
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbPreview"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto addButton = [bar](const char* name, const QString& text, const QString& tip) {
        return addNamedAction(*bar, name, text, tip);
    };
    // The first two entries carry no data and are handled by index. The fixed entries store their
    // scale (0.5 to 2.0) as item data, which setZoom looks up with findData.
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("cbZoom"));
    m_zoomBox->addItem(QStringLiteral("Ancho de página"));
    m_zoomBox->addItem(QStringLiteral("Página entera"));
    for (int percent : {50, 75, 100, 150, 200})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    bar->addWidget(m_zoomBox);
    QAction* zoomOut = addButton("btnZoomOut", QStringLiteral("−"), QStringLiteral("Alejar"));
    QAction* zoomIn = addButton("btnZoomIn", QStringLiteral("+"), QStringLiteral("Acercar"));
    bar->addSeparator();
    QAction* first = addButton("btnFirst", QStringLiteral("|◀"), QStringLiteral("Primera página"));
    QAction* prior = addButton("btnPrior", QStringLiteral("◀"), QStringLiteral("Página anterior (RePág)"));
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("spPage"));
    bar->addWidget(m_pageBox);
    m_pagesLabel = new QLabel(this);
    m_pagesLabel->setObjectName(QStringLiteral("lblPages"));
    bar->addWidget(m_pagesLabel);
    QAction* next = addButton("btnNext", QStringLiteral("▶"), QStringLiteral("Página siguiente (AvPág)"));
    QAction* last = addButton("btnLast", QStringLiteral("▶|"), QStringLiteral("Última página"));
    bar->addSeparator();
    QAction* open = addButton("btnOpen", QStringLiteral("Abrir"), QStringLiteral("Abrir un reporte preparado guardado (Ctrl+O)"));
    QAction* save = addButton("btnSave", QStringLiteral("Guardar"), QStringLiteral("Guardar el reporte preparado para abrirlo después (Ctrl+S)"));
    QAction* pdf = addButton("btnPdf", QStringLiteral("PDF"), QStringLiteral("Exportar a un archivo PDF"));
    bar->addSeparator();
    QAction* print = addButton("btnPrint", QStringLiteral("Imprimir"),
                               QStringLiteral("Imprimir todas las páginas en la impresora predeterminada, o en la elegida con «Impresora…»"));
    QAction* printSetup = addButton("btnPrintSetup", QStringLiteral("Impresora…"),
                                    QStringLiteral("Elegir la impresora, las páginas y las copias, e imprimir (Ctrl+P)"));
    m_pageSetup = addButton("btnPageSetup", QStringLiteral("Página…"),
                            QStringLiteral("Elegir el papel, la orientación y los márgenes; el reporte se prepara de nuevo"));
    open->setShortcut(QKeySequence::Open);
    save->setShortcut(QKeySequence::Save);
    printSetup->setShortcut(QKeySequence::Print);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrollArea"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PageView;
    m_scroll->setWidget(m_view);
    m_scroll->setWidgetResizable(false);

    // Below the page: what the last command did, the search, help and close.
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_findEdit = new QLineEdit(this);
    m_findEdit->setObjectName(QStringLiteral("edFind"));
    m_findEdit->setPlaceholderText(QStringLiteral("Buscar texto"));
    m_findEdit->setClearButtonEnabled(true);
    m_findEdit->setMinimumWidth(fontMetrics().averageCharWidth() * 24);
    auto* bottom = new QHBoxLayout;
    QList<QWidget*> bottomButtons;
    auto button = [&](const char* name, const QString& text, const QString& tip) {
        auto* action = new QAction(text, this);
        action->setToolTip(tip);
        auto* widget = new QToolButton(this);
        widget->setObjectName(QLatin1String(name));
        widget->setDefaultAction(action);
        bottom->addWidget(widget);
        bottomButtons << widget;
        return action;
    };
    bottom->addWidget(m_status, 1);
    bottom->addWidget(m_findEdit);
    QAction* findNextAction = button("btnFind", QStringLiteral("Buscar"), QStringLiteral("Buscar el texto siguiente (Ctrl+F)"));
    bottom->addSpacing(12);
    QAction* help = button("btnHelp", QStringLiteral("Ayuda"), QStringLiteral("Qué hace cada botón (F1)"));
    QAction* close = button("btnClose", QStringLiteral("Cerrar"), QStringLiteral("Cerrar la vista preliminar (Esc)"));
    findNextAction->setShortcut(QKeySequence::Find);
    help->setShortcut(QKeySequence::HelpContents);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(bar);
    layout->addWidget(m_scroll, 1);
    layout->addLayout(bottom);

    // The tool bar's zoom and page, the page itself, then the line below it.
    setTabChain({m_zoomBox, m_pageBox, m_scroll, m_findEdit, bottomButtons.at(0), bottomButtons.at(1), bottomButtons.at(2)});

    // Indexes 0 and 1 are the two fitting modes. Any other entry takes its scale from the item
    // data.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
        if (index == 0)
            setZoom(ZoomMode::PageWidth);
        else if (index == 1)
            setZoom(ZoomMode::WholePage);
        else
            setZoom(ZoomMode::Fixed, m_zoomBox->itemData(index).toDouble());
    });
    // Steps from the scale actually shown, even when that came from a fitting mode. Each step
    // multiplies or divides by 1.25, so 1.0 becomes 1.25, then 1.5625, with a ceiling of 8 and a
    // floor of 0.1.
    connect(zoomIn, &QAction::triggered, this, [this] { setZoom(ZoomMode::Fixed, std::min(8.0, zoom() * 1.25)); });
    connect(zoomOut, &QAction::triggered, this, [this] { setZoom(ZoomMode::Fixed, std::max(0.1, zoom() / 1.25)); });
    connect(first, &QAction::triggered, this, [this] { goToPage(0); });
    // goToPage clamps the index, so Prior on the first page and Next on the last do nothing.
    connect(prior, &QAction::triggered, this, [this] { goToPage(m_page - 1); });
    connect(next, &QAction::triggered, this, [this] { goToPage(m_page + 1); });
    connect(last, &QAction::triggered, this, [this] { goToPage(pageCount() - 1); });
    // The spin box counts from 1 and goToPage from 0. refresh blocks this signal while it sets the
    // value, so the two do not feed each other.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int value) { goToPage(value - 1); });
    // Ctrl+F first moves focus to an empty search field. Once there is text, or the field has
    // focus, it searches.
    connect(findNextAction, &QAction::triggered, this, [this] {
        if (!m_findEdit->hasFocus() && m_findEdit->text().isEmpty())
            m_findEdit->setFocus(); // Ctrl+F with nothing to find: type it first
        else
            btnFindClick();
    });
    on(m_findEdit, &QLineEdit::returnPressed, &PreviewWindow::btnFindClick);
    on(open, &PreviewWindow::btnOpenClick);
    on(save, &PreviewWindow::btnSaveClick);
    on(pdf, &PreviewWindow::btnPdfClick);
    on(print, &PreviewWindow::btnPrintClick);
    on(printSetup, &PreviewWindow::btnPrintSetupClick);
    on(m_pageSetup, &PreviewWindow::btnPageSetupClick);
    on(help, &PreviewWindow::btnHelpClick);
    // Closing accepts the dialog; the pages stay in the report.
    connect(close, &QAction::triggered, this, &QDialog::accept);
    // Page Up and Page Down are window-wide shortcuts, so they work whichever widget has focus.
    auto* pageDown = new QShortcut(QKeySequence(Qt::Key_PageDown), this);
    connect(pageDown, &QShortcut::activated, this, [this] { goToPage(m_page + 1); });
    auto* pageUp = new QShortcut(QKeySequence(Qt::Key_PageUp), this);
    connect(pageUp, &QShortcut::activated, this, [this] { goToPage(m_page - 1); });

    // Sets the title, page range and first page before the window shows. The fitting zoom is
    // computed again once the viewport has a real size.
    pagesReplaced();
}

PreviewWindow::~PreviewWindow() = default;

// The title falls back to the plain caption when the report has none.
void PreviewWindow::pagesReplaced()
{
    const QString title = m_report.title();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Vista preliminar") : QStringLiteral("Vista preliminar - %1").arg(title));
    m_page = 0;
    m_findPage = 0;
    // m_findItem of -1 means the next search starts before the first item. Clearing m_findText
    // makes any new search count as a new text, so old indices are never reused on the new pages.
    m_findItem = -1;
    m_findText.clear();
    m_highlight = QRectF();
    {
        // setRange can clamp the current value and emit valueChanged, which would call goToPage
        // while the state is half reset.
        const QSignalBlocker blocker(m_pageBox);
        // The range stays at least 1..1 even with no pages, so the spin box always has a valid
        // value.
        m_pageBox->setRange(1, std::max(1, pageCount()));
    }
    m_pagesLabel->setText(QStringLiteral("de %1").arg(pageCount()));
    // Pages read from a file no longer come from a template and its data.
    m_pageSetup->setEnabled(!m_report.preparedFromFile());
    refresh();
}

int PreviewWindow::pageCount() const { return m_report.pageCount(); }

// With no pages nothing happens. The index is clamped, so with 5 pages 7 becomes 4 and -1 becomes
// 0. Staying on the same page keeps its highlight.
void PreviewWindow::goToPage(int index)
{
    if (pageCount() == 0)
        return;
    index = std::clamp(index, 0, pageCount() - 1);
    if (index == m_page)
        return;
    m_page = index;
    // A highlight marks an item on the page being left.
    m_highlight = QRectF();
    refresh();
}

void PreviewWindow::refresh()
{
    // With no pages the view gets a null page and paints only the backdrop.
    m_view->setPage(&m_report.prepared(), pageCount() > 0 ? &m_report.preparedPages()[size_t(m_page)] : nullptr);
    m_view->setHighlight(m_highlight);
    const QSignalBlocker blocker(m_pageBox);
    m_pageBox->setValue(m_page + 1);
    // The new page can have another size (a loaded file, a new page set-up), so the fitting scale
    // is recomputed.
    applyZoom();
}

double PreviewWindow::zoom() const { return m_view->scale(); }

// Records the mode, then makes the combo box show it with its signals blocked. applyZoom then
// turns the mode into the view's scale.
void PreviewWindow::setZoom(ZoomMode mode, double scale)
{
    m_zoomMode = mode;
    m_fixedScale = scale;
    const QSignalBlocker blocker(m_zoomBox);
    if (mode == ZoomMode::PageWidth)
        m_zoomBox->setCurrentIndex(0);
    else if (mode == ZoomMode::WholePage)
        m_zoomBox->setCurrentIndex(1);
    else {
        // findData matches only the exact stored scales 0.5, 0.75, 1, 1.5 and 2. For example, 1.25
        // after one zoom-in from 100% matches none.
        const int index = m_zoomBox->findData(scale);
        if (index >= 0)
            m_zoomBox->setCurrentIndex(index);
        else
            m_zoomBox->setEditText(QStringLiteral("%1%").arg(qRound(scale * 100)));
    }
    applyZoom();
}

// The fitting modes compare the viewport with the page's size at scale 1. Fixed mode uses
// m_fixedScale as it is.
void PreviewWindow::applyZoom()
{
    const QSizeF unit = m_view->pagePixels(1.0);
    // No page means there is nothing to fit, and the view keeps its scale.
    if (unit.isEmpty())
        return;
    const QSize area = m_scroll->viewport()->size();
    const int scrollBar = m_scroll->verticalScrollBar()->sizeHint().width();
    double scale = m_fixedScale;
    // Page width leaves room for a vertical scroll bar, since a wide page usually scrolls down.
    // For a 880 px viewport, a 17 px bar and 793.7 px of page: (880 − 24 − 17) / 793.7 ≈ 1.057.
    if (m_zoomMode == ZoomMode::PageWidth)
        scale = (area.width() - 2 * PageView::kMargin - scrollBar) / unit.width();
    else if (m_zoomMode == ZoomMode::WholePage)
        scale = std::min((area.width() - 2 * PageView::kMargin) / unit.width(),
                         (area.height() - 2 * PageView::kMargin) / unit.height());
    // The 0.1 floor keeps a tiny or not-yet-laid-out viewport from giving a zero or negative
    // scale.
    m_view->setScale(std::max(0.1, scale));
}

// The fitting modes depend on the viewport size, so any resize recomputes them.
void PreviewWindow::resizeEvent(QResizeEvent* event)
{
    Form::resizeEvent(event);
    applyZoom();
}

// The first show is when the viewport gets its real size after the constructor's fit.
void PreviewWindow::showEvent(QShowEvent* event)
{
    Form::showEvent(event);
    applyZoom();
}

// m_findPage and m_findItem hold the last match. Repeating the same text, ignoring case, continues
// after it, even if the user has since moved to another page. A different text starts at the
// current page, before its first item.
bool PreviewWindow::findNext(const QString& text)
{
    if (text.isEmpty() || pageCount() == 0)
        return false;
    if (text.compare(m_findText, Qt::CaseInsensitive) != 0) {
        m_findText = text;
        m_findPage = m_page;
        m_findItem = -1;
    }
    const auto& pages = m_report.preparedPages();
    const int total = pageCount();
    int page = m_findPage;
    int item = m_findItem + 1;
    // Visits total + 1 pages, so the starting page is scanned again from item 0. With 3 pages and
    // a start at page 1 after item 5, the order is page 1 from item 6, then pages 2 and 0, then
    // page 1 from item 0.
    for (int visited = 0; visited <= total; ++visited) {
        const PreparedPage& current = pages[size_t(page)];
        const auto& items = current.items;
        for (; item < int(items.size()); ++item) {
            const PreparedItem& candidate = items[size_t(item)];
            // Items with no text (lines, frames, pictures, empty texts) are skipped before their
            // text is decoded.
            if (candidate.textLength > 0 && current.textOf(candidate).contains(text, Qt::CaseInsensitive)) {
                m_findPage = page;
                m_findItem = item;
                // Sets m_page directly rather than through goToPage, which would clear the
                // highlight just set.
                m_page = page;
                m_highlight = m_report.prepared().rectOf(candidate);
                refresh();
                // The highlight's centre is converted to view pixels plus the page margin.
                // ensureVisible then scrolls it into view with 50 by 100 px of space around it.
                const double pxPerMm = m_view->logicalDpiY() / 25.4 * m_view->scale();
                m_scroll->ensureVisible(int(m_highlight.center().x() * pxPerMm) + PageView::kMargin,
                                        int(m_highlight.center().y() * pxPerMm) + PageView::kMargin, 50, 100);
                setStatus(QString());
                return true;
            }
        }
        page = (page + 1) % total;
        item = 0;
    }
    // When nothing is found the search position stays as it was, so the next search resumes from
    // the same match.
    setStatus(QStringLiteral("No se encontró \"%1\"").arg(text));
    return false;
}

void PreviewWindow::btnFindClick() { findNext(m_findEdit->text()); }

// Created on first use in high resolution, from the system's default printer when there is one. It
// is then kept, so later print dialogs reopen with the earlier choices.
QPrinter& PreviewWindow::printer()
{
    if (!m_printer) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        m_printer = info.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                                  : std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    return *m_printer;
}

// Shows the error in the status line as well as in a message box, so it stays visible after the
// box closes.
void PreviewWindow::showError(const Error& error)
{
    setStatus(error.message());
    Prompts::instance().showError(this, error);
}

// After the print dialog has been accepted once, plain printing reuses that printer and its
// settings. Before that, it goes through Report's default printer path.
void PreviewWindow::btnPrintClick()
{
    try {
        if (m_printerChosen) {
            m_report.printPreparedReport(printer());
            setStatus(QStringLiteral("Enviado a la impresora %1").arg(printer().printerName()));
        } else {
            m_report.printPreparedReport();
            setStatus(QStringLiteral("Enviado a la impresora %1").arg(Report::defaultPrinterName()));
        }
    } catch (const Error& e) {
        showError(e);
    }
}

void PreviewWindow::btnPrintSetupClick()
{
    // With no pages there is nothing to print, and setMinMax(1, 0) would be meaningless.
    if (pageCount() == 0)
        return;
    QPrinter& chosen = printer();
    QPrintDialog dialog(&chosen, this);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    // Current page is offered and selection is not, since items cannot be selected here.
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setMinMax(1, pageCount());
    if (!Prompts::instance().runDialog(dialog))
        return;
    // Marked as chosen as soon as the dialog is accepted, even if the printing below fails.
    m_printerChosen = true;
    QList<int> pages;
    // The list stays empty when all pages are chosen. Current page uses the 1-based number of the
    // page shown. A range of 2 to 4 becomes {2, 3, 4}.
    if (chosen.printRange() == QPrinter::CurrentPage) {
        pages = {m_page + 1};
    } else if (chosen.printRange() == QPrinter::PageRange) {
        for (int number = chosen.fromPage(); number <= chosen.toPage(); ++number)
            pages.append(number);
    }
    try {
        m_report.printPreparedReport(chosen, pages, chosen.copyCount());
        // Printing to a PDF file reports the file name instead of a printer name.
        setStatus(chosen.outputFormat() == QPrinter::PdfFormat
                      ? QStringLiteral("Impreso en el archivo %1").arg(chosen.outputFileName())
                      : QStringLiteral("Enviado a la impresora %1").arg(chosen.printerName()));
    } catch (const Error& e) {
        showError(e);
    }
}

void PreviewWindow::btnPageSetupClick()
{
    // Pages read from a file have no template and data to prepare again from.
    if (m_report.preparedFromFile())
        return;
    // Keeps the old set-up so a failed preparation can put it back and prepare the pages again as
    // they were.
    const PageSetup before = m_report.definition().page;
    PageSetupDialog dialog(before, this);
    if (!Prompts::instance().runDialog(dialog))
        return;
    const PageSetup chosen = dialog.pageSetup();
    m_report.definition().page = chosen;
    try {
        m_report.prepareReport();
        setStatus(QStringLiteral("Página de %1 × %2 mm").arg(chosen.width).arg(chosen.height));
    } catch (const Error& e) {
        m_report.definition().page = before;
        m_report.prepareReport();
        showError(e);
    }
    // The pages were rebuilt whatever happened, so the view goes back to the first page with fresh
    // counts.
    pagesReplaced();
}

void PreviewWindow::btnOpenClick()
{
    FileRequest request;
    request.title = QStringLiteral("Abrir reporte preparado");
    request.filter = QLatin1String(kPreparedFilter);
    request.defaultExtension = QStringLiteral(".lrp");
    const QString fileName = Prompts::instance().openFile(this, request);
    // An empty name means the user cancelled.
    if (fileName.isEmpty())
        return;
    try {
        m_report.loadPreparedReport(fileName);
    } catch (const Error& e) {
        showError(e);
        // Returns before pagesReplaced, so the view keeps showing the pages it had.
        return;
    }
    pagesReplaced();
    setStatus(QStringLiteral("Abierto %1").arg(fileName));
}

QString PreviewWindow::chooseOutput(const QString& title, const QString& filter, const QString& extension)
{
    FileRequest request;
    request.title = title;
    // Proposes the report's title, or "reporte" when it has none, plus the extension.
    request.fileName = (m_report.title().isEmpty() ? QStringLiteral("reporte") : m_report.title()) + extension;
    request.filter = filter;
    request.defaultExtension = extension;
    QString fileName = Prompts::instance().saveFile(this, request);
    // Only a name with no extension gets one. "ventas" becomes "ventas.lrp", while "ventas.txt"
    // and "mis.datos" stay as typed.
    if (!fileName.isEmpty() && QFileInfo(fileName).suffix().isEmpty())
        fileName += extension;
    return fileName;
}

void PreviewWindow::btnSaveClick()
{
    // With no pages there is nothing to save.
    if (pageCount() == 0)
        return;
    const QString fileName =
        chooseOutput(QStringLiteral("Guardar reporte preparado"), QLatin1String(kPreparedFilter), QStringLiteral(".lrp"));
    if (fileName.isEmpty())
        return;
    try {
        m_report.savePreparedReport(fileName);
        setStatus(QStringLiteral("Guardado en %1").arg(fileName));
    } catch (const Error& e) {
        showError(e);
    }
}

void PreviewWindow::btnPdfClick()
{
    const QString fileName = chooseOutput(QStringLiteral("Exportar a PDF"),
                                          QStringLiteral("Archivos PDF|*.pdf|Todos los archivos|*.*"), QStringLiteral(".pdf"));
    if (fileName.isEmpty())
        return;
    try {
        m_report.exportToPdf(fileName);
        setStatus(QStringLiteral("Exportado a %1").arg(fileName));
    } catch (const Error& e) {
        showError(e);
    }
}

void PreviewWindow::btnHelpClick()
{
    Prompts::instance().message(
        this, QStringLiteral("Ayuda - Vista preliminar"),
        QStringLiteral(
            "Zoom: elija el ancho de página, la página entera o una escala; − y + alejan y acercan.\n"
            "|◀ ◀ ▶ ▶| (también RePág y AvPág): recorren las páginas; puede escribir el número de página.\n"
            "Buscar (Ctrl+F): busca el texto escrito, sin distinguir mayúsculas; cada vez, el siguiente.\n"
            "Abrir (Ctrl+O) y Guardar (Ctrl+S): guardan el reporte preparado en un archivo (*.lrp) y lo "
            "vuelven a abrir tal como se ve ahora.\n"
            "PDF: exporta el reporte a un archivo PDF.\n"
            "Imprimir: imprime todas las páginas en la impresora predeterminada, o en la elegida con "
            "«Impresora…».\n"
            "Impresora… (Ctrl+P): elige la impresora, las páginas y las copias, e imprime.\n"
            "Página…: elige el papel, la orientación y los márgenes, y prepara el reporte de nuevo.\n"
            "Cerrar (Esc): cierra la vista preliminar."),
        Prompts::Icon::Information);
}

QString PreviewWindow::statusText() const { return m_status->text(); }

void PreviewWindow::setStatus(const QString& text) { m_status->setText(text); }

} // namespace report
