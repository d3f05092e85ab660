#pragma once

#include "form.h"
#include "prompts.h"
#include "report.h"

#include <QByteArray>
#include <memory>

class QIODevice;
class QLabel;
struct PictureSetting;
namespace Ui {
class TfrmConfiguracion;
}

// The settings dialog: where the database is, the floor of the work-order
// numbers, the update check, the background picture and the print logo; and
// the report designer on a chosen template. It changes the settings in memory
// only; they reach KVO.XML at program end.
class TfrmConfiguracion : public Form {
    Q_OBJECT
public:
    explicit TfrmConfiguracion(QWidget* parent = nullptr);
    ~TfrmConfiguracion() override;

    // Opens the dialog; true when it closed with OK.
    static bool Editar(QWidget* parent);

    // The standard Base64 text of the stream's whole content, read from its start.
    static QString StreamABase64(QIODevice& stream);

private:
    // One picture setting as the dialog holds it: the stored text, kept as it is
    // (even when it does not decode) until the user loads another picture file.
    struct Imagen {
        QString guardada;
        QByteArray nueva;  // the bytes of the file loaded in the dialog
        bool cambiada = false;
    };

    void FormShow() override;
    void btnOKClick();
    void btnCancelarClick();
    void btnImagenLogoClick();
    void btnImagenFondoClick();
    void btnEditarRPTClick();
    void elegirCarpeta();

    void CargarConfiguracion();
    void GuardarConfiguracion();
    // False when the stored picture does not decode (the box keeps what it showed).
    bool cargarImagen(const PictureSetting& clave, Imagen& imagen, QLabel* caja);
    void guardarImagen(const PictureSetting& clave, const Imagen& imagen);
    void elegirImagen(Imagen& imagen, QLabel* caja);

    Imagen m_logo;
    Imagen m_fondo;
    FileRequest OPD; // pictures
    FileRequest OD;  // report templates
    report::Report elReporte;
    std::unique_ptr<Ui::TfrmConfiguracion> ui;
};
