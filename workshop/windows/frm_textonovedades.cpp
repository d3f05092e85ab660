/*
 * Loads cambios.txt, a path relative to the working directory, into the text box each time the
 * window is shown; its one button closes with Accepted.
 */
#include "frm_textonovedades.h"

#include "dmGeneral.h"
#include "imagelist.h"
#include "ui_frm_textonovedades.h"

#include <QFile>
#include <QStringDecoder>

TfrmTextoNovedades::TfrmTextoNovedades(QWidget* parent) : Form(parent), ui(std::make_unique<Ui::TfrmTextoNovedades>())
{
    ui->setupUi(this);
    // Without the general data module the button keeps no icon.
    if (DM_General)
        ui->btnSalir->setIcon(DM_General->imgChica->icon(Motif::Ok));
    on(ui->btnSalir, &TfrmTextoNovedades::btnSalirClick);
}

TfrmTextoNovedades::~TfrmTextoNovedades() = default;

void TfrmTextoNovedades::FormShow()
{
    QFile file(QStringLiteral("cambios.txt"));
    // A missing or unopenable file shows one error line instead.
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        ui->lxTexto->setPlainText(QStringLiteral("ERROR: No encuentro el archivo CAMBIOS.TXT"));
        return;
    }
    const QByteArray bytes = file.readAll();
    // The list is written in UTF-8; an older Latin-1 file still reads.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // Latin-1 maps every byte, so this fallback cannot fail.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    ui->lxTexto->setPlainText(text);
}

void TfrmTextoNovedades::btnSalirClick()
{
    done(QDialog::Accepted);
}
