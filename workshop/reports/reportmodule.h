#pragma once

#include "prompts.h"
#include "report.h"

#include <QObject>

// What every report data module shares: its report, the PDF file dialog, the
// print logo, and the three outputs of the print windows.
class ReportModule : public QObject {
    Q_OBJECT
public:
    // Where a report goes, in the item order of the print windows' "Salida"
    // choice. SinEmitir, no choice, loads and fills the report and sends it nowhere.
    enum class Salida { SinEmitir = -1, VistaPreliminar = 0, Impresora = 1, ArchivoPDF = 2 };

    // pdfPrefix: the proposed PDF file name is this followed by the date and time.
    ReportModule(const QString& pdfPrefix, QObject* parent);

    // The configured print logo into the picture object "LogoPagina", when both
    // exist. Raises Error for a logo that is not a picture or a "LogoPagina" that
    // is not a picture object.
    void CargarLogo();
    // Sends the loaded report to the output: the modal preview, every page once on
    // the default printer, or a PDF file chosen in the save dialog (nothing when it
    // is cancelled); SinEmitir does nothing. Nothing is printed or written when
    // the report prepares no pages.
    void Emitir(Salida salida);

    report::Report elReporte;
    FileRequest SD; // the PDF file dialog

private:
    // The window that owns the module, the parent of its dialogs.
    QWidget* ownerWindow() const;

    QString m_pdfPrefix;
};
