#include "frm_configuracion.h"

#include "dmGeneral.h"
#include "errors.h"
#include "imagelist.h"
#include "pictures.h"
#include "settingskeys.h"
#include "ui_frm_configuracion.h"

#include <QAction>
#include <QCoreApplication>
#include <QStyle>

namespace {

const char kFiltroImagenes[] =
    "Gráfico (*.png;*.xpm;*.bmp;*.cur;*.ico;*.icns;*.jpeg;*.jpg;*.jpe;*.jfif;*.tif;*.tiff;*.gif;*.pbm;*.pgm;*.ppm)|"
    "*.png;*.xpm;*.bmp;*.cur;*.ico;*.icns;*.jpeg;*.jpg;*.jpe;*.jfif;*.tif;*.tiff;*.gif;*.pbm;*.pgm;*.ppm|"
    "PNG Files (*.png)|*.png|Pixmap Files (*.xpm)|*.xpm|Archivos Bitmap (*.bmp)|*.bmp|"
    "Archivos de cursor (*.cur)|*.cur|Archivos de íconos (*.ico)|*.ico|"
    "archivos de Ícono de macOS (*.icns)|*.icns|JPEG Files (*.jpeg;*.jpg;*.jpe;*.jfif)|*.jpeg;*.jpg;*.jpe;*.jfif|"
    "Tagged Image File Format Files (*.tif;*.tiff)|*.tif;*.tiff|Graphics Interchange Format Files (*.gif)|*.gif|"
    "Archivo portable PixMap (*.pbm;*.pgm;*.ppm)|*.pbm;*.pgm;*.ppm|Todos los archivos (*.*)|*.*";

XmlConfig& config()
{
    return TDM_General::configuracion();
}

} // namespace

TfrmConfiguracion::TfrmConfiguracion(QWidget* parent) : Form(parent), ui(std::make_unique<Ui::TfrmConfiguracion>())
{
    ui->setupUi(this);
    ui->btnOK->setIcon(DM_General->imgChica->icon(Motif::Ok));
    ui->btnCancelar->setIcon(DM_General->imgChica->icon(Motif::Cancel));
    ui->btnEditarRPT->setIcon(DM_General->imgGrande->icon(Motif::Settings));
    // The buttons under both pictures as tall as the one with the large icon,
    // so the two picture boxes get the same height at any font size.
    const int botones = ui->btnEditarRPT->sizeHint().height();
    ui->btnImagenFondo->setMinimumHeight(botones);
    ui->btnImagenLogo->setMinimumHeight(botones);
    // The folder edit: its button opens a folder chooser.
    QAction* carpeta = ui->edRutaBD->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    carpeta->setObjectName(QStringLiteral("btnRutaBD"));
    carpeta->setToolTip(QStringLiteral("Elegir la carpeta"));

    OPD.title = QStringLiteral("Cargar imagen");
    OPD.filter = QString::fromUtf8(kFiltroImagenes);
    OD.title = QStringLiteral("Abrir reporte");
    OD.defaultExtension = QStringLiteral(".lrf");
    OD.filter = QStringLiteral("Archivos de reporte|*.lrf|Todos los archivos|*.*");

    on(carpeta, &TfrmConfiguracion::elegirCarpeta);
    on(ui->btnOK, &TfrmConfiguracion::btnOKClick);
    on(ui->btnCancelar, &TfrmConfiguracion::btnCancelarClick);
    on(ui->btnImagenLogo, &TfrmConfiguracion::btnImagenLogoClick);
    on(ui->btnImagenFondo, &TfrmConfiguracion::btnImagenFondoClick);
    on(ui->btnEditarRPT, &TfrmConfiguracion::btnEditarRPTClick);
}

TfrmConfiguracion::~TfrmConfiguracion() = default;

bool TfrmConfiguracion::Editar(QWidget* parent)
{
    TfrmConfiguracion dialog(parent);
    return dialog.exec() == QDialog::Accepted;
}

void TfrmConfiguracion::FormShow()
{
    CargarConfiguracion();
}

void TfrmConfiguracion::CargarConfiguracion()
{
    ui->edRutaBD->setText(Settings::read(config(), Settings::PATHBD));
    ui->edNombreBD->setText(Settings::read(config(), Settings::NAMEBD));
    ui->edNombreLib->setText(Settings::read(config(), Settings::NAMELIB));
    ui->edUltOrdenTrabajo->setValue(Settings::read(config(), Settings::ULTIMAORDENTRABAJO));
    ui->ckUpd->setChecked(Settings::read(config(), Settings::CK_UPD) == 1);
    // A stored picture that does not decode is reported once both were tried,
    // so every other control shows its value and the dialog stays usable.
    const bool logo = cargarImagen(Settings::LOGO_IMPRESION, m_logo, ui->ImagenLogo);
    const bool fondo = cargarImagen(Settings::IMG_FONDO, m_fondo, ui->ImagenFondo);
    if (!logo || !fondo)
        throw Error(pictures::unknownFormat());
}

bool TfrmConfiguracion::cargarImagen(const PictureSetting& clave, std::optional<QByteArray>& imagen, QLabel* caja)
{
    imagen = Settings::readPicture(config(), clave);
    if (!imagen)
        return true; // the box keeps whatever it shows
    try {
        caja->setPixmap(QPixmap::fromImage(pictures::decode(*imagen, pictures::unknownFormat())));
    } catch (const Error&) {
        return false;
    }
    return true;
}

void TfrmConfiguracion::GuardarConfiguracion()
{
    // Read before anything is written: a text that is no number stops the whole save.
    const int ultimaOrden = ui->edUltOrdenTrabajo->readValue();
    Settings::write(config(), Settings::PATHBD, ui->edRutaBD->text());
    Settings::write(config(), Settings::NAMEBD, ui->edNombreBD->text());
    Settings::write(config(), Settings::NAMELIB, ui->edNombreLib->text());
    Settings::write(config(), Settings::ULTIMAORDENTRABAJO, ultimaOrden);
    Settings::write(config(), Settings::CK_UPD, ui->ckUpd->isChecked() ? 1 : 0);
    // An unchanged picture goes back as it was read, so an unchanged setting
    // stays unchanged and one that did not decode is not lost.
    Settings::writePicture(config(), Settings::LOGO_IMPRESION, m_logo);
    Settings::writePicture(config(), Settings::IMG_FONDO, m_fondo);
}

void TfrmConfiguracion::btnOKClick()
{
    GuardarConfiguracion();
    accept();
}

void TfrmConfiguracion::btnCancelarClick()
{
    // Nothing is written; the next showing reads the settings afresh.
    cancelAndClose();
}

void TfrmConfiguracion::elegirImagen(std::optional<QByteArray>& imagen, QLabel* caja)
{
    const QString archivo = Prompts::instance().openPicture(this, OPD);
    if (archivo.isEmpty())
        return;
    QByteArray bytes;
    const QImage leida = pictures::readFile(archivo, false, &bytes); // raises: the box keeps its picture
    caja->setPixmap(QPixmap::fromImage(leida));
    imagen = bytes;
}

void TfrmConfiguracion::btnImagenLogoClick()
{
    elegirImagen(m_logo, ui->ImagenLogo);
}

void TfrmConfiguracion::btnImagenFondoClick()
{
    elegirImagen(m_fondo, ui->ImagenFondo);
}

void TfrmConfiguracion::btnEditarRPTClick()
{
    OD.initialFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const QString plantilla = Prompts::instance().openFile(this, OD);
    if (plantilla.isEmpty())
        return;
    elReporte.loadFromFile(plantilla); // raises: the designer does not open
    elReporte.designReport(this);
}

void TfrmConfiguracion::elegirCarpeta()
{
    const QString carpeta =
        Prompts::instance().chooseFolder(this, QStringLiteral("Ruta a la base de datos"), ui->edRutaBD->text());
    if (!carpeta.isEmpty())
        ui->edRutaBD->setText(carpeta);
}
