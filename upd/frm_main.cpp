#include "frm_main.h"

#include "ui_frm_main.h"

#include "guard.h"
#include "prompts.h"
#include "updconfig.h"
#include "versionresource.h"
#include "wholefile.h"
#include "xmlconfig.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdio>

namespace {

const QString raizXML = QStringLiteral("CONFIG");

bool esNumero(QStringView parte)
{
    return !parte.isEmpty() && std::all_of(parte.begin(), parte.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

int signo(int v)
{
    return (v > 0) - (v < 0);
}

// Whole numbers of any length, without overflow: fewer digits is smaller.
int compararNumeros(QStringView a, QStringView b)
{
    while (a.size() > 1 && a.front() == QLatin1Char('0'))
        a = a.mid(1);
    while (b.size() > 1 && b.front() == QLatin1Char('0'))
        b = b.mid(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return signo(a.compare(b));
}

int compararPartes(QStringView a, QStringView b)
{
    if (a.isEmpty())
        a = u"0";
    if (b.isEmpty())
        b = u"0";
    const bool na = esNumero(a);
    const bool nb = esNumero(b);
    if (na && nb)
        return compararNumeros(a, b);
    if (na != nb)
        return na ? -1 : 1;
    return signo(a.compare(b, Qt::CaseSensitive));
}

// Switches that only the test build of the program obeys (upd/CMakeLists.txt
// defines TALLER_UPD_TEST_SWITCHES for it alone); the shipped program has none.
//   TALLER_UPD_TEST_HOST   "https://127.0.0.1:PORT" replaces the descriptor's
//                          host (it must be https);
//   TALLER_UPD_TEST_CA     a PEM file whose certificates are trusted besides the
//                          system's store (verification itself is never off);
//   TALLER_UPD_TEST_PLAZO  the download's overall deadline in milliseconds.
namespace prueba {

QString host()
{
#ifdef TALLER_UPD_TEST_SWITCHES
    const QString host = qEnvironmentVariable("TALLER_UPD_TEST_HOST");
    if (host.isEmpty() || host.startsWith(QLatin1String("https://")))
        return host;
    std::fprintf(stderr, "TALLER_UPD_TEST_HOST ignorado: debe empezar con https://\n");
#endif
    return QString();
}

QList<QSslCertificate> certificados()
{
#ifdef TALLER_UPD_TEST_SWITCHES
    const QString ca = qEnvironmentVariable("TALLER_UPD_TEST_CA");
    if (!ca.isEmpty())
        return QSslCertificate::fromPath(ca);
#endif
    return {};
}

int plazoMs()
{
#ifdef TALLER_UPD_TEST_SWITCHES
    bool ok = false;
    const int plazo = qEnvironmentVariableIntValue("TALLER_UPD_TEST_PLAZO", &ok);
    if (ok && plazo > 0)
        return plazo;
#endif
    return TForm1::PlazoTotalMs;
}

} // namespace prueba

// Runs the event loop for `ms` milliseconds, so the window is drawn and
// answers meanwhile. False when the program began to end during the wait.
bool esperarAtendiendo(int ms)
{
    QEventLoop espera;
    QTimer reloj;
    reloj.setSingleShot(true);
    QObject::connect(&reloj, &QTimer::timeout, &espera, &QEventLoop::quit);
    reloj.start(ms);
    espera.exec(); // returns at once when the program is already ending
    return !reloj.isActive();
}

// GETs url and writes the body to the file destino once it has all arrived.
// Returns the error's message, or an empty text when the server answered 200
// and the whole body was written. A download that did not finish writes nothing.
QString descargar(const QUrl& url, const QString& destino)
{
    QString motivoPropio; // why we cut the transfer ourselves
    QByteArray cuerpo;

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    tls.addCaCertificates(prueba::certificados());

    QNetworkRequest pedido(url);
    pedido.setSslConfiguration(tls);
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    pedido.setMaximumRedirectsAllowed(10);
    // Inactivity limit, connecting included.
    pedido.setTransferTimeout(TForm1::TiempoEsperaMs);

    QNetworkAccessManager red;
    QNetworkReply* respuesta = red.get(pedido);
    auto cortar = [&](const QString& motivo) {
        if (motivoPropio.isEmpty())
            motivoPropio = motivo;
        respuesta->abort();
    };
    const QString demasiadoGrande
        = QStringLiteral("el archivo supera el límite de %1 bytes").arg(TForm1::LimiteDescarga);
    auto guardar = [&] {
        const QByteArray trozo = respuesta->readAll();
        // An error page is not the descriptor.
        if (respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
            return;
        if (cuerpo.size() + trozo.size() > TForm1::LimiteDescarga)
            cortar(demasiadoGrande);
        else
            cuerpo += trozo;
    };
    const QMetaObject::Connection cabeceras = QObject::connect(respuesta, &QNetworkReply::metaDataChanged, [&] {
        const int estado = respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QVariant largo = respuesta->header(QNetworkRequest::ContentLengthHeader);
        if (estado == 200 && largo.isValid() && largo.toLongLong() > TForm1::LimiteDescarga)
            cortar(demasiadoGrande);
    });
    const QMetaObject::Connection datos = QObject::connect(respuesta, &QNetworkReply::readyRead, guardar);

    // The inactivity limit alone lets a server that sends a byte now and then
    // hold the check, and quimbral waiting for it, without end.
    const int plazo = prueba::plazoMs();
    QTimer plazoTotal;
    plazoTotal.setSingleShot(true);
    QObject::connect(&plazoTotal, &QTimer::timeout, [&] {
        cortar(QStringLiteral("se agotó el plazo total de %1 ms").arg(plazo));
    });
    plazoTotal.start(plazo);

    QEventLoop espera;
    QObject::connect(respuesta, &QNetworkReply::finished, &espera, &QEventLoop::quit);
    if (!respuesta->isFinished())
        espera.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop also ends when the program does (its window closed): what has
    // arrived by then is not the descriptor.
    if (!respuesta->isFinished())
        cortar(QStringLiteral("la descarga se interrumpió antes de terminar"));
    if (motivoPropio.isEmpty() && respuesta->error() == QNetworkReply::NoError && respuesta->bytesAvailable() > 0)
        guardar();
    QObject::disconnect(cabeceras);
    QObject::disconnect(datos);

    const int estado = respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = respuesta->error();
    if (!motivoPropio.isEmpty())
        return motivoPropio;
    // Only the transfer time-out cancels a reply that we did not cut.
    if (error == QNetworkReply::OperationCanceledError)
        return QStringLiteral("se agotó el tiempo de espera de %1 ms").arg(TForm1::TiempoEsperaMs);
    if (error == QNetworkReply::TooManyRedirectsError || error == QNetworkReply::InsecureRedirectError)
        return respuesta->errorString();
    if (estado != 0 && estado != 200) {
        const QString razon = respuesta->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        return QStringLiteral("el servidor respondió %1 %2").arg(estado).arg(razon).trimmed();
    }
    if (error != QNetworkReply::NoError)
        return respuesta->errorString();
    if (estado != 200)
        return QStringLiteral("el servidor no envió una respuesta HTTP");

    try {
        wholefile::write(destino, cuerpo);
    } catch (const WriteError& e) {
        return e.message();
    }
    return QString();
}

} // namespace

int compararVersiones(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return int(!a.isEmpty()) - int(!b.isEmpty());
    const QList<QStringView> pa = QStringView(a).split(u'.');
    const QList<QStringView> pb = QStringView(b).split(u'.');
    for (qsizetype i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        const int r = compararPartes(pa.value(i), pb.value(i));
        if (r != 0)
            return r;
    }
    return 0;
}

TForm1::TForm1(QWidget* parent)
    : WidgetForm(parent)
    , ui(std::make_unique<Ui::TForm1>())
    , archivoXML(std::make_unique<XmlConfig>(QString::fromUtf16(XML_NOMBREUPL), raizXML))
{
    ui->setupUi(this);
    archivoXML->load();
    on(ui->BitBtn1, &TForm1::BitBtn1Click);
    on(ui->BitBtn2, &TForm1::BitBtn2Click);
    on(ui->BitBtn3, &TForm1::BitBtn3Click);
}

TForm1::~TForm1()
{
    // Only "Generar XML" changes the document; it reaches its file now.
    guarded(nullptr, [this] { archivoXML->flush(); });
}

QString TForm1::rutaWEB()
{
    QString host = prueba::host();
    if (host.isEmpty())
        host = QStringLiteral(TALLER_UPDATE_HOST);
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    return host + QStringLiteral("/dwl/") + QString::fromUtf16(XML_NOMBREUPL);
}

QString TForm1::sitioWEB()
{
    return QStringLiteral(TALLER_WEB_URL);
}

QString TForm1::carpetaPropia()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

void TForm1::FormShow()
{
    // Once the event loop runs, so that the window is on screen during the
    // check and ending the program from it works.
    later(&TForm1::Chequear);
}

void TForm1::Chequear()
{
    const bool hayNovedades = ChequearActualizaciones();
    const QStringList argumentos = QCoreApplication::arguments();
    if (!hayNovedades && argumentos.size() > 1 && argumentos.at(1).toUpper() == QLatin1String("A"))
        QCoreApplication::quit();
}

bool TForm1::ChequearActualizaciones()
{
    ui->txtLog->clear();
    const QString carpeta = carpetaPropia();
    const QString instalada = chequearVersion(carpeta + QString::fromUtf16(ExeQuimbral));
    agregar(QStringLiteral("Version aplicación instalada: ") + instalada);
    // A failed download ends the check with its error line. The result is
    // false, so the automatic check does not stop the workshop at every start
    // on a computer without internet; the manual one shows the line.
    if (!descargarNovedades())
        return false;
    apuntarArchivoXML(carpeta + QString::fromUtf16(LocalXML));
    const QString publicada = archivoXML->getValue(QString::fromUtf16(XML_QUIMBRAL), QStringLiteral("0.0.0.0"));
    QCoreApplication::processEvents();
    agregar(QStringLiteral("Ultima version disponible: ") + publicada);
    for (int i = 0; i < 4; ++i)
        agregar(QStringLiteral(" "));
    if (VersionMasNueva(publicada, instalada)) {
        agregar(QStringLiteral("En la web: ") + sitioWEB() + QStringLiteral(" existen novedades para descargar"));
        return true;
    }
    agregar(QStringLiteral("No hay novedades para actualizar"));
    return false;
}

bool TForm1::descargarNovedades()
{
    vaciarArchivoXML();
    const QString local = carpetaPropia() + QString::fromUtf16(LocalXML);
    if (QFile::exists(local))
        QFile::remove(local);
    QCoreApplication::processEvents();
    // The pause keeps the window drawn, with its first line, and answering.
    // Closed meanwhile, the program is ending: nothing is downloaded.
    if (!esperarAtendiendo(3000))
        return false;
    const QString error = descargar(QUrl(rutaWEB()), local);
    if (error.isEmpty())
        return true;
    agregar(QStringLiteral("Error descargando novedades: ") + error);
    return false;
}

bool TForm1::VersionMasNueva(const QString& versionUP, const QString& versionLocal) const
{
    return compararVersiones(versionUP, versionLocal) > 0;
}

QString TForm1::chequearVersion(const QString& elExe) const
{
    const std::optional<VersionResource> bloque = VersionResource::fromElfFile(elExe);
    if (!bloque)
        return QString();
    // The first translation names the string table; without one, the usual
    // US English / Unicode table.
    VersionResource::Translation idioma { 0x0409, 0x04B0 };
    const QList<VersionResource::Translation> traducciones = bloque->translations();
    if (!traducciones.isEmpty())
        idioma = traducciones.constFirst();
    const QString ruta = QStringLiteral("\\StringFileInfo\\%1\\FileVersion").arg(VersionResource::tableKey(idioma));
    if (const std::optional<QString> texto = bloque->queryString(ruta))
        return *texto;
    if (const std::optional<VersionResource::FixedInfo> fija = bloque->fixedInfo())
        return VersionResource::joinVersion(fija->fileVersion);
    return QString();
}

void TForm1::BitBtn1Click()
{
    QCoreApplication::quit();
}

void TForm1::BitBtn2Click()
{
    const QString elegido = Prompts::instance().openFile(this, FileRequest {});
    if (elegido.isEmpty())
        return;
    apuntarArchivoXML(QString::fromUtf16(XML_NOMBREUPL));
    archivoXML->setValue(QString::fromUtf16(XML_QUIMBRAL), chequearVersion(elegido));
    Prompts::instance().showMessage(QStringLiteral("Archivo generado"));
}

void TForm1::BitBtn3Click()
{
    QDesktopServices::openUrl(QUrl(sitioWEB()));
}

void TForm1::agregar(const QString& linea)
{
    ui->txtLog->appendPlainText(linea);
    emit lineaAgregada(linea);
}

void TForm1::vaciarArchivoXML()
{
    archivoXML = std::make_unique<XmlConfig>(archivoXML->fileName(), raizXML);
}

void TForm1::apuntarArchivoXML(const QString& fileName)
{
    if (archivoXML->fileName() == fileName)
        return;
    archivoXML->flush();
    archivoXML = std::make_unique<XmlConfig>(fileName, raizXML);
    archivoXML->load(); // on failure the document stays empty and unchanged
}
