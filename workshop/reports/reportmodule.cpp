/*
 * Holds what every report module shares: the report, the PDF save dialog and the prefix of the
 * proposed file name. A module loads its template into elReporte, calls CargarLogo once that
 * template is loaded, fills its tables and ends with Emitir.
 */
#include "reportmodule.h"

#include "dmGeneral.h"
#include "settingskeys.h"

#include <QBuffer>
#include <QFileInfo>
#include <QWidget>

ReportModule::ReportModule(const QString& pdfPrefix, QObject* parent) : QObject(parent), m_pdfPrefix(pdfPrefix)
{
    SD.defaultExtension = QStringLiteral(".pdf");
    SD.filter = QStringLiteral("Archivos PDF|*.pdf|Todos los archivos|*.*");
}

QWidget* ReportModule::ownerWindow() const
{
    // Null when the module has no parent or its parent is not a widget.
    return qobject_cast<QWidget*>(parent());
}

void ReportModule::CargarLogo()
{
    std::optional<QByteArray> logo = Settings::readPicture(TDM_General::configuracion(), Settings::LOGO_IMPRESION);
    // Without a configured logo the template's picture is left as it is.
    if (!logo)
        return;
    QBuffer stream(&*logo);
    stream.open(QIODevice::ReadOnly);
    if (report::PictureObject* picture = elReporte.findPicture(QStringLiteral("LogoPagina")))
        picture->loadFromStream(stream);
}

void ReportModule::Emitir(Salida salida)
{
    switch (salida) {
    case Salida::VistaPreliminar:
        elReporte.showReport(ownerWindow());
        break;
    case Salida::Impresora:
        if (elReporte.prepareReport())
            elReporte.printPreparedReport({}, 1);
        break;
    case Salida::ArchivoPDF: {
        // The proposed name starts with the module's prefix, for example IngresoOT for the
        // work-order sheets.
        SD.fileName = TDM_General::MarcaTiempo(m_pdfPrefix);
        QString archivo = Prompts::instance().saveFile(ownerWindow(), SD);
        if (archivo.isEmpty())
            return;
        // A name typed without a suffix, such as "orden", is saved as "orden.pdf"; "orden.txt" is
        // kept as typed.
        if (QFileInfo(archivo).suffix().isEmpty())
            archivo += SD.defaultExtension;
        if (elReporte.prepareReport())
            elReporte.exportToPdf(archivo);
        break;
    }
    case Salida::SinEmitir:
        break;
    }
}
