#pragma once

#include "form.h"
#include "prompts.h"
#include "report.h"

#include <QByteArray>
#include <memory>
#include <optional>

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

private:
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
    bool cargarImagen(const PictureSetting& clave, std::optional<QByteArray>& imagen, QLabel* caja);
    void elegirImagen(std::optional<QByteArray>& imagen, QLabel* caja);

    // The two pictures as OK stores them: the bytes read from the settings
    // (kept as they are, even when they hold no picture) until the user loads
    // another picture file, then that file's bytes; nothing for no picture.
    std::optional<QByteArray> m_logo;
    std::optional<QByteArray> m_fondo;
    FileRequest OPD; // pictures
    FileRequest OD;  // report templates
    report::Report elReporte;
    std::unique_ptr<Ui::TfrmConfiguracion> ui;
};
