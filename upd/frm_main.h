#pragma once

#include <QString>
#include "form.h"

#include <QWidget>
#include <memory>

class XmlConfig;
class QShowEvent;
namespace Ui {
class TForm1;
}

// Compares two version texts part by part at ".": parts that are whole numbers
// compare as numbers, a missing or empty part counts as 0, and a part that is
// not a number sorts after every number, text against text. An empty text is
// older than any other. Negative, 0 or positive, like QString::compare.
int compararVersiones(const QString& a, const QString& b);

// The update checker's window: reads the installed quimbral's version, downloads
// the published descriptor and says whether something newer is out there.
// The test build of the program also obeys the switches listed in frm_main.cpp.
class TForm1 : public WidgetForm {
    Q_OBJECT
public:
    // Name of quimbral's executable, in the checker's own folder.
    static constexpr char16_t ExeQuimbral[] = u"quimbral";
    // The descriptor's attribute with the published version; the web site keeps
    // the name it always had.
    static constexpr char16_t XML_QUIMBRAL[] = u"QUIMBRAL.EXE";
    static constexpr char16_t LocalXML[] = u"novedades.xml";
    static constexpr char16_t XML_NOMBREUPL[] = u"n.xml";
    // Downloads larger than this are refused.
    static constexpr qint64 LimiteDescarga = 1024 * 1024;
    // Inactivity limit of the download, and its overall deadline.
    static constexpr int TiempoEsperaMs = 10000;
    static constexpr int PlazoTotalMs = 30000;

    // Loads "n.xml" from the current directory when it exists; raises
    // ConfigError when that file is not well-formed.
    explicit TForm1(QWidget* parent = nullptr);
    // Writes the XML document back when "Generar XML" changed it.
    ~TForm1() override;

    // The whole check with its report; true when a newer version is published.
    // Raises ConfigError when the downloaded descriptor is not well-formed.
    bool ChequearActualizaciones();

    // The address of the published descriptor, and the web site's.
    static QString rutaWEB();
    static QString sitioWEB();

    // The checker's own folder, ending in "/".
    static QString carpetaPropia();

    void FormShow() override;
    // The check of the window's first show; the automatic check ends the program when nothing is newer.
    void Chequear();
    void BitBtn1Click(); // "Salir"
    void BitBtn2Click(); // "Generar XML"
    void BitBtn3Click(); // "Abrir Web"

signals:
    // Each report line as it is appended.
    void lineaAgregada(const QString& linea);

private:
    bool descargarNovedades();
    bool VersionMasNueva(const QString& versionUP, const QString& versionLocal) const;
    QString chequearVersion(const QString& elExe) const;

    void agregar(const QString& linea);
    // Empties the XML document without writing anything.
    void vaciarArchivoXML();
    // Points the XML document at another file: writes the current one back when
    // changed, then loads the named file (empty when it does not exist).
    void apuntarArchivoXML(const QString& fileName);

    std::unique_ptr<Ui::TForm1> ui;
    std::unique_ptr<XmlConfig> archivoXML;
};
