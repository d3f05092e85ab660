#include "previewwindow.h"

#include "prompts.h"
#include "report.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

PageView::PageView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pageView"));
    setAutoFillBackground(false);
}

void PageView::setPage(const PreparedReport* report, const PreparedPage* page)
{
    m_report = report;
    m_page = page;
    m_highlight = QRectF();
    updateGeometry();
    resize(sizeHint());
    update();
}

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

QSizeF PageView::pagePixels(double scale) const
{
    if (!m_page)
        return QSizeF(0, 0);
    const double pxPerMm = logicalDpiY() / 25.4 * scale;
    return QSizeF(m_page->width * pxPerMm, m_page->height * pxPerMm);
}

QSize PageView::sizeHint() const
{
    const QSizeF page = pagePixels(m_scale);
    return QSize(int(page.width()) + 2 * kMargin, int(page.height()) + 2 * kMargin);
}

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
    painter.translate(pageRect.topLeft());
    renderPage(painter, *m_report, *m_page, logicalDpiY(), m_scale);
    if (m_highlight.isValid()) {
        const double pxPerMm = logicalDpiY() / 25.4 * m_scale;
        const QRectF r(m_highlight.x() * pxPerMm, m_highlight.y() * pxPerMm, m_highlight.width() * pxPerMm,
                       m_highlight.height() * pxPerMm);
        painter.fillRect(r, QColor(255, 220, 0, 90));
        painter.setPen(QPen(QColor(230, 120, 0), 2));
        painter.drawRect(r);
    }
}

namespace {

QToolButton* toolButton(QWidget* parent, const char* name, const QString& text, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

} // namespace

PreviewWindow::PreviewWindow(Report& report, QWidget* parent) : QDialog(parent), m_report(report)
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(report.title().isEmpty() ? QStringLiteral("Vista preliminar")
                                            : QStringLiteral("Vista preliminar - %1").arg(report.title()));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(900, 1000);

    auto* bar = new QHBoxLayout;
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("cbZoom"));
    m_zoomBox->addItem(QStringLiteral("Ancho de página"));
    m_zoomBox->addItem(QStringLiteral("Página entera"));
    for (int percent : {50, 75, 100, 150, 200})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    auto* zoomOut = toolButton(this, "btnZoomOut", QStringLiteral("−"), QStringLiteral("Alejar"));
    auto* zoomIn = toolButton(this, "btnZoomIn", QStringLiteral("+"), QStringLiteral("Acercar"));
    auto* first = toolButton(this, "btnFirst", QStringLiteral("|◀"), QStringLiteral("Primera página"));
    auto* prior = toolButton(this, "btnPrior", QStringLiteral("◀"), QStringLiteral("Página anterior"));
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("spPage"));
    m_pagesLabel = new QLabel(this);
    m_pagesLabel->setObjectName(QStringLiteral("lblPages"));
    auto* next = toolButton(this, "btnNext", QStringLiteral("▶"), QStringLiteral("Página siguiente"));
    auto* last = toolButton(this, "btnLast", QStringLiteral("▶|"), QStringLiteral("Última página"));
    m_findEdit = new QLineEdit(this);
    m_findEdit->setObjectName(QStringLiteral("edFind"));
    m_findEdit->setPlaceholderText(QStringLiteral("Buscar texto"));
    m_findEdit->setClearButtonEnabled(true);
    auto* find = toolButton(this, "btnFind", QStringLiteral("Buscar"), QStringLiteral("Buscar el texto siguiente"));
    auto* print = toolButton(this, "btnPrint", QStringLiteral("Imprimir"), QStringLiteral("Imprimir en la impresora predeterminada"));
    auto* pdf = toolButton(this, "btnPdf", QStringLiteral("PDF"), QStringLiteral("Exportar a un archivo PDF"));
    auto* close = toolButton(this, "btnClose", QStringLiteral("Cerrar"), QStringLiteral("Cerrar la vista preliminar"));

    bar->addWidget(m_zoomBox);
    bar->addWidget(zoomOut);
    bar->addWidget(zoomIn);
    bar->addSpacing(12);
    bar->addWidget(first);
    bar->addWidget(prior);
    bar->addWidget(m_pageBox);
    bar->addWidget(m_pagesLabel);
    bar->addWidget(next);
    bar->addWidget(last);
    bar->addSpacing(12);
    bar->addWidget(m_findEdit, 1);
    bar->addWidget(find);
    bar->addSpacing(12);
    bar->addWidget(print);
    bar->addWidget(pdf);
    bar->addWidget(close);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrollArea"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PageView;
    m_scroll->setWidget(m_view);
    m_scroll->setWidgetResizable(false);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_status);

    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
        if (index == 0)
            setZoom(ZoomMode::PageWidth);
        else if (index == 1)
            setZoom(ZoomMode::WholePage);
        else
            setZoom(ZoomMode::Fixed, m_zoomBox->itemData(index).toDouble());
    });
    connect(zoomIn, &QToolButton::clicked, this, [this] { setZoom(ZoomMode::Fixed, std::min(8.0, zoom() * 1.25)); });
    connect(zoomOut, &QToolButton::clicked, this, [this] { setZoom(ZoomMode::Fixed, std::max(0.1, zoom() / 1.25)); });
    connect(first, &QToolButton::clicked, this, [this] { goToPage(0); });
    connect(prior, &QToolButton::clicked, this, [this] { goToPage(m_page - 1); });
    connect(next, &QToolButton::clicked, this, [this] { goToPage(m_page + 1); });
    connect(last, &QToolButton::clicked, this, [this] { goToPage(pageCount() - 1); });
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int value) { goToPage(value - 1); });
    connect(find, &QToolButton::clicked, this, &PreviewWindow::btnFindClick);
    connect(m_findEdit, &QLineEdit::returnPressed, this, &PreviewWindow::btnFindClick);
    connect(print, &QToolButton::clicked, this, &PreviewWindow::btnPrintClick);
    connect(pdf, &QToolButton::clicked, this, &PreviewWindow::btnPdfClick);
    connect(close, &QToolButton::clicked, this, &QDialog::accept);
    auto* pageDown = new QShortcut(QKeySequence(Qt::Key_PageDown), this);
    connect(pageDown, &QShortcut::activated, this, [this] { goToPage(m_page + 1); });
    auto* pageUp = new QShortcut(QKeySequence(Qt::Key_PageUp), this);
    connect(pageUp, &QShortcut::activated, this, [this] { goToPage(m_page - 1); });

    m_pageBox->setRange(1, std::max(1, pageCount()));
    m_pagesLabel->setText(QStringLiteral("de %1").arg(pageCount()));
    refresh();
}

int PreviewWindow::pageCount() const { return m_report.pageCount(); }

void PreviewWindow::goToPage(int index)
{
    if (pageCount() == 0)
        return;
    index = std::clamp(index, 0, pageCount() - 1);
    if (index == m_page)
        return;
    m_page = index;
    m_highlight = QRectF();
    refresh();
}

void PreviewWindow::refresh()
{
    m_view->setPage(&m_report.prepared(), pageCount() > 0 ? &m_report.preparedPages()[size_t(m_page)] : nullptr);
    m_view->setHighlight(m_highlight);
    const QSignalBlocker blocker(m_pageBox);
    m_pageBox->setValue(m_page + 1);
    applyZoom();
}

double PreviewWindow::zoom() const { return m_view->scale(); }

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
        const int index = m_zoomBox->findData(scale);
        if (index >= 0)
            m_zoomBox->setCurrentIndex(index);
        else
            m_zoomBox->setEditText(QStringLiteral("%1%").arg(qRound(scale * 100)));
    }
    applyZoom();
}

void PreviewWindow::applyZoom()
{
    const QSizeF unit = m_view->pagePixels(1.0);
    if (unit.isEmpty())
        return;
    const QSize area = m_scroll->viewport()->size();
    const int scrollBar = m_scroll->verticalScrollBar()->sizeHint().width();
    double scale = m_fixedScale;
    if (m_zoomMode == ZoomMode::PageWidth)
        scale = (area.width() - 2 * PageView::kMargin - scrollBar) / unit.width();
    else if (m_zoomMode == ZoomMode::WholePage)
        scale = std::min((area.width() - 2 * PageView::kMargin) / unit.width(),
                         (area.height() - 2 * PageView::kMargin) / unit.height());
    m_view->setScale(std::max(0.1, scale));
}

void PreviewWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    applyZoom();
}

void PreviewWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    applyZoom();
}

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
    for (int visited = 0; visited <= total; ++visited) {
        const PreparedPage& current = pages[size_t(page)];
        const auto& items = current.items;
        for (; item < int(items.size()); ++item) {
            const PreparedItem& candidate = items[size_t(item)];
            if (candidate.textLength > 0 && current.textOf(candidate).contains(text, Qt::CaseInsensitive)) {
                m_findPage = page;
                m_findItem = item;
                m_page = page;
                m_highlight = m_report.prepared().rectOf(candidate);
                refresh();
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
    setStatus(QStringLiteral("No se encontró \"%1\"").arg(text));
    return false;
}

void PreviewWindow::btnFindClick() { findNext(m_findEdit->text()); }

void PreviewWindow::btnPrintClick()
{
    try {
        m_report.printPreparedReport();
        setStatus(QStringLiteral("Enviado a la impresora %1").arg(Report::defaultPrinterName()));
    } catch (const Error& e) {
        setStatus(e.message());
        Prompts::instance().showError(this, e);
    }
}

void PreviewWindow::btnPdfClick()
{
    QString proposed = m_report.title().isEmpty() ? QStringLiteral("reporte") : m_report.title();
    FileRequest request;
    request.title = QStringLiteral("Exportar a PDF");
    request.fileName = proposed + QStringLiteral(".pdf");
    request.filter = QStringLiteral("Archivos PDF|*.pdf|Todos los archivos|*.*");
    request.defaultExtension = QStringLiteral(".pdf");
    QString fileName = Prompts::instance().saveFile(this, request);
    if (fileName.isEmpty())
        return;
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".pdf");
    try {
        m_report.exportToPdf(fileName);
        setStatus(QStringLiteral("Exportado a %1").arg(fileName));
    } catch (const Error& e) {
        setStatus(e.message());
        Prompts::instance().showError(this, e);
    }
}

QString PreviewWindow::statusText() const { return m_status->text(); }

void PreviewWindow::setStatus(const QString& text) { m_status->setText(text); }

} // namespace report
