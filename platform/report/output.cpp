/*
 * Shows, prints, exports, saves and loads the report's prepared pages, and opens the designer.
 * Printing and PDF export share one path: the page layout comes from the first prepared page with
 * no margins, then each chosen page goes through renderPage on one QPainter at the device's
 * resolution. Printing, PDF export and saving refuse an empty m_prepared, which prepareReport or
 * loadPreparedReport fill. Files are written through writeWhole.
 */
#include "report.h"

#include "busy.h"
#include "designerwindow.h"
#include "previewwindow.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace report {

namespace {

// The prepared pages print on the whole sheet: their margins are in them.
QPageLayout pageLayoutOf(const PreparedPage& page)
{
    // A page wider than tall counts as landscape and its sides are swapped, since QPageSize takes
    // the portrait size: 297 × 210 mm becomes a 210 × 297 size turned Landscape. FuzzyMatch lets a
    // size close to a standard one take that standard size.
    const bool landscape = page.width > page.height;
    const QSizeF size = landscape ? QSizeF(page.height, page.width) : QSizeF(page.width, page.height);
    return QPageLayout(QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

// Turns 1-based page numbers into 0-based indices; an empty list means every page. Numbers outside
// 1..count are dropped and repeats are kept, in the order given: count 5 with {0, 3, 3, 7} gives
// {2, 2}.
QList<int> selectedPages(int count, const QList<int>& numbers)
{
    QList<int> pages;
    if (numbers.isEmpty()) {
        for (int i = 0; i < count; ++i)
            pages.append(i);
    } else {
        for (int number : numbers)
            if (number >= 1 && number <= count)
                pages.append(number - 1);
    }
    return pages;
}

} // namespace

void Report::showReport(QWidget* parent)
{
    // The preview opens only when prepareReport returns true.
    if (prepareReport())
        showPreparedReport(parent);
}

void Report::showPreparedReport(QWidget* parent)
{
    // exec blocks until the window closes; the window lives only for this call.
    PreviewWindow window(*this, parent);
    window.exec();
}

QString Report::defaultPrinterName()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // Empty when the system has no default printer.
    return info.isNull() ? QString() : info.printerName();
}

void Report::printPreparedReport(const QList<int>& pageNumbers, int copies)
{
    if (m_prepared.pages.empty())
        throw ReportError(QStringLiteral("No hay páginas preparadas para imprimir"));
    // The default printer is looked up on each call; without one the job is refused before any
    // QPrinter is built.
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw ReportError(QStringLiteral("No hay ninguna impresora configurada: no se puede imprimir \"%1\"").arg(title()));
    QPrinter printer(info, QPrinter::HighResolution);
    printPreparedReport(printer, pageNumbers, copies);
}

void Report::printPreparedReport(QPrinter& printer, const QList<int>& pageNumbers, int copies)
{
    markBusy();
    if (m_prepared.pages.empty())
        throw ReportError(QStringLiteral("No hay páginas preparadas para imprimir"));
    const QList<int> pages = selectedPages(pageCount(), pageNumbers);
    if (pages.isEmpty())
        throw ReportError(QStringLiteral("Ninguna de las páginas pedidas existe en el reporte"));
    printer.setDocName(title().isEmpty() ? QStringLiteral("Reporte") : title());
    // A copy count of zero or below still prints one copy.
    printer.setCopyCount(std::max(1, copies));
    // Full-page mode puts the painter's origin at the paper's corner, so the margins already drawn
    // into the prepared pages are not added to the printer's own.
    printer.setFullPage(true);
    // The first page's size and orientation serve the whole job.
    printer.setPageLayout(pageLayoutOf(m_prepared.pages.front()));
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("La impresora \"%1\" no acepta el trabajo").arg(printer.printerName()));
    // Page coordinates are millimetres; the device resolution goes to renderPage with each page.
    const double dpi = printer.resolution();
    for (int i = 0; i < pages.size(); ++i) {
        // Each page after the first starts a new sheet; when that fails the painter is ended
        // before raising, and the number in the message counts pages of this job, not of the
        // report.
        if (i > 0 && !printer.newPage()) {
            painter.end();
            throw ReportError(QStringLiteral("La impresora \"%1\" falló en la página %2").arg(printer.printerName()).arg(i + 1));
        }
        renderPage(painter, m_prepared, m_prepared.pages[size_t(pages[i])], dpi);
    }
    // Errors the printer reports only when the job closes are caught here, after the last page.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw ReportError(QStringLiteral("La impresora \"%1\" no pudo imprimir el trabajo").arg(printer.printerName()));
}

void Report::exportToPdf(const QString& fileName)
{
    markBusy();
    if (m_prepared.pages.empty())
        throw ReportError(QStringLiteral("No hay páginas preparadas para exportar"));
    // The document streams into the new file, which replaces the old one only
    // once it is whole: a full disk or a failure part-way leaves any file of
    // that name as it was. A large listing is never held whole in memory.
    writeWhole(fileName, [&](QIODevice& pdf) {
        // The writer draws into the device that writeWhole hands over, not into the named file.
        QPdfWriter writer(&pdf);
        writer.setTitle(title());
        writer.setCreator(QCoreApplication::applicationName());
        writer.setPageLayout(pageLayoutOf(m_prepared.pages.front()));
        QPainter painter;
        if (!painter.begin(&writer))
            throw ReportError(QStringLiteral("No se puede escribir el archivo \"%1\"").arg(fileName));
        const double dpi = writer.resolution();
        // Unlike printing, the PDF always takes every prepared page, in order.
        for (size_t i = 0; i < m_prepared.pages.size(); ++i) {
            if (i > 0)
                writer.newPage();
            renderPage(painter, m_prepared, m_prepared.pages[i], dpi);
        }
        if (!painter.end())
            throw ReportError(QStringLiteral("No se puede escribir el archivo \"%1\"").arg(fileName));
    });
}

void Report::savePreparedReport(const QString& fileName) const
{
    if (m_prepared.pages.empty())
        throw ReportError(QStringLiteral("No hay páginas preparadas para guardar"));
    // The prepared report writes itself into the device that writeWhole provides.
    writeWhole(fileName, [this](QIODevice& device) { m_prepared.save(device); });
}

void Report::loadPreparedReport(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("No se puede abrir el reporte \"%1\": %2").arg(fileName, file.errorString()));
    // Reads into a separate report, so a bad or empty file leaves m_prepared as it was.
    PreparedReport loaded;
    loaded.load(file, fileName);
    if (loaded.pages.empty())
        throw ReportError(QStringLiteral("El reporte \"%1\" no tiene páginas").arg(fileName));
    m_prepared = std::move(loaded);
    // Nothing from the last preparation stays beside the loaded pages: m_overflows is emptied
    // along with the swap.
    m_overflows.clear();
    m_preparedFromFile = true;
}

void Report::designReport(QWidget* parent)
{
    DesignerWindow window(*this, parent);
    window.exec();
}

} // namespace report
