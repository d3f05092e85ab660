// The update checker. The program's test copy runs in a folder of its own (it
// reads quimbral and writes novedades.xml beside itself) against an HTTPS server
// on 127.0.0.1 that this test runs, with a certificate made at start by openssl
// and trusted only through TALLER_UPD_TEST_CA, a switch that only the test copy
// obeys. Its report is read from its standard output; "Generar XML", "Abrir Web"
// and closing the window are driven in this process.

#include "elfimage.h"
#include "errors.h"
#include "frm_main.h"
#include "prompts.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>
#include <functional>
#include <memory>

namespace {

using Atributos = QMap<QString, QString>;

// Fixed texts of the checker's report, compared line for line: the installed-version line carries
// the version right after this prefix, and a failed download ends the report with errorDescarga
// followed by the reason.
const QString instalada = QStringLiteral("Version aplicación instalada: ");
const QString errorDescarga = QStringLiteral("Error descargando novedades: ");
const QString enLaWeb = QStringLiteral("En la web: " TEST_WEB_URL " existen novedades para descargar");
const QString sinNovedades = QStringLiteral("No hay novedades para actualizar");
// The longest run waits 3 s, then 10 s for a server that never answers.
constexpr int esperaMaxima = 30000;

QByteArray descriptor(const QString& version)
{
    // A published descriptor whose root element holds the version in its one attribute.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIG QUIMBRAL.EXE=\"" + version.toUtf8() + "\"/>\n";
}

// A descriptor of exactly `size` bytes.
QByteArray descriptorDeTamano(const QString& version, qsizetype size)
{
    // The head opens an XML comment and the tail closes it, so the 'x' filler between them keeps
    // the document well formed. For a size of 1048577 the filler is 1048577 minus the lengths of
    // head and tail.
    const QByteArray head = "<?xml version=\"1.0\"?>\n<CONFIG QUIMBRAL.EXE=\"" + version.toUtf8() + "\"/>\n<!--";
    const QByteArray tail = "-->\n";
    return head + QByteArray(size - head.size() - tail.size(), 'x') + tail;
}

QStringList reporteCompleto(const QString& version, const QString& publicada, bool nueva)
{
    // Seven lines: installed version, latest available, four lines holding one space, then the
    // verdict chosen by nueva.
    return { instalada + version, QStringLiteral("Ultima version disponible: ") + publicada, QStringLiteral(" "),
        QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "), nueva ? enLaWeb : sinNovedades };
}

QByteArray programaConVersion(std::array<quint16, 4> numeros, const QString& texto)
{
    // A small ELF file whose version section holds these four numbers and this text, written
    // beside the checker as the program it inspects.
    return elfimage::withBlock(VersionResource::build(elfimage::contents(numeros, texto)));
}

QByteArray leer(const QString& path)
{
    QFile f(path);
    // An unreadable or missing file gives an empty array, so callers cannot tell it from an empty
    // file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool escribir(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // True only when the file opened and every byte was written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Root attributes of an XML file.
Atributos atributos(const QString& path)
{
    Atributos result;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return result;
    QXmlStreamReader xml(&f);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            // The root's name goes under a key that starts with '<', which no XML attribute name
            // can, so it never clashes with a real attribute. Reading stops at the first start
            // element.
            result.insert(QStringLiteral("<raíz>"), xml.name().toString());
            for (const QXmlStreamAttribute& a : xml.attributes())
                result.insert(a.name().toString(), a.value().toString());
            break;
        }
    return result;
}

// HTTPS on 127.0.0.1: each path answers as configured, any other with 404.
class ServidorPrueba : public QObject {
public:
    // How one path answers. The defaults give 200 OK with a Content-Length and the whole body at
    // once.
    struct Respuesta {
        int estado = 200;
        QByteArray razon = "OK";
        QByteArray cuerpo;
        QByteArray ubicacion; // Location, for redirects
        bool sinLargo = false; // no Content-Length: the body ends when the connection does
        int goteoMs = 0; // > 0: the body goes one byte at a time, this many ms apart
        // The held part goes out and the connection is left open, so a client trusting the
        // Content-Length keeps waiting for the rest.
        qsizetype retenerDesde = -1; // >= 0: only this much of the body goes, then the connection waits
    };

    // Runs inside leer right after the held part is written, letting a test act while a download
    // is half done. init clears it before each test.
    std::function<void()> alRetener; // called once the held part of a body has gone

    // Keyed by the path exactly as it appears in the request line, such as "/dwl/n.xml".
    QMap<QByteArray, Respuesta> rutas;
    // Every request whose headers arrived, including those answered with 404.
    QList<QByteArray> pedidos; // paths asked for, in order

    // Loads the certificate and its elliptic-curve key, asks no certificate of clients, and
    // listens on a free local port that direccion reports. Returns false when the certificate file
    // yields none or the key cannot be opened.
    bool iniciar(const QString& certificado, const QString& clave)
    {
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        const QList<QSslCertificate> certs = QSslCertificate::fromPath(certificado);
        QFile k(clave);
        if (certs.isEmpty() || !k.open(QIODevice::ReadOnly))
            return false;
        conf.setLocalCertificate(certs.first());
        conf.setPrivateKey(QSslKey(&k, QSsl::Ec, QSsl::Pem));
        conf.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(conf);
        // QSslServer offers a connection only once its TLS handshake has succeeded, so a client
        // that refuses the certificate never reaches aceptar and no request is recorded.
        connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, &ServidorPrueba::aceptar);
        return m_server.listen(QHostAddress::LocalHost);
    }

    QString direccion() const { return QStringLiteral("https://127.0.0.1:%1").arg(m_server.serverPort()); }

private:
    void aceptar()
    {
        // Takes every waiting connection. Bytes that came before readyRead was connected would
        // raise no signal, so they are read at once.
        while (QTcpSocket* s = m_server.nextPendingConnection()) {
            connect(s, &QTcpSocket::readyRead, this, [this, s] { leer(s); });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            if (s->bytesAvailable() > 0)
                leer(s);
        }
    }

    void leer(QTcpSocket* s)
    {
        // Bytes gather per socket until the blank line that ends the headers; any request body is
        // ignored.
        QByteArray& pedido = m_buffers[s];
        pedido += s->readAll();
        if (!pedido.contains("\r\n\r\n"))
            return;
        // The request line, such as "GET /dwl/n.xml HTTP/1.1", split on spaces puts the path at
        // index 1; a short line gives an empty path, which matches no route.
        const QList<QByteArray> linea = pedido.left(pedido.indexOf("\r\n")).split(' ');
        m_buffers.remove(s);
        const QByteArray camino = linea.value(1);
        pedidos.append(camino);
        Respuesta r;
        if (rutas.contains(camino))
            r = rutas.value(camino);
        else
            r = Respuesta { 404, "Not Found", "no existe", {}, false };
        QByteArray cabecera = "HTTP/1.1 " + QByteArray::number(r.estado) + ' ' + r.razon + "\r\n";
        // Connection: close tells the client that this link carries one answer only.
        cabecera += "Content-Type: application/xml\r\nConnection: close\r\n";
        if (!r.ubicacion.isEmpty())
            cabecera += "Location: " + r.ubicacion + "\r\n";
        // Without Content-Length the client can only learn where the body ends when the connection
        // closes.
        if (!r.sinLargo)
            cabecera += "Content-Length: " + QByteArray::number(r.cuerpo.size()) + "\r\n";
        // Held answers keep the full Content-Length: for an 80-byte body held from 40, the header
        // says 80 and 40 bytes go, then nothing more.
        if (r.retenerDesde >= 0) {
            s->write(cabecera + "\r\n" + r.cuerpo.left(r.retenerDesde));
            if (alRetener)
                alRetener();
            return;
        }
        if (r.goteoMs > 0) {
            s->write(cabecera + "\r\n");
            gotear(s, r.cuerpo, r.goteoMs);
            return;
        }
        s->write(cabecera + "\r\n" + r.cuerpo);
        s->disconnectFromHost(); // after what is written has gone
    }

    // A slow server: one byte of the body at a time.
    void gotear(QTcpSocket* s, const QByteArray& cuerpo, int ms)
    {
        // The timer is a child of the socket, so it goes when the socket is deleted. The counter
        // is shared so that the copied lambda can advance it between ticks.
        auto* reloj = new QTimer(s);
        auto enviados = std::make_shared<qsizetype>(0);
        connect(reloj, &QTimer::timeout, s, [s, reloj, cuerpo, enviados] {
            // One tick after the last byte the timer stops and the link closes. A 5-byte body at
            // 100 ms goes out over 500 ms and closes at about 600 ms.
            if (*enviados == cuerpo.size()) {
                reloj->stop();
                s->disconnectFromHost();
                return;
            }
            s->write(cuerpo.mid((*enviados)++, 1));
        });
        reloj->start(ms);
    }

    QSslServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

// Modal questions answered by the test.
class PromptsGuion : public Prompts {
public:
    // A null string reads as a cancelled open dialog.
    QString archivo; // what the open dialog returns
    QStringList mensajes;
    QStringList errores;

    void message(QWidget*, const QString&, const QString& text, Icon) override { mensajes << text; }
    // Every question is answered No, and every input box below is cancelled.
    bool question(QWidget*, const QString&, const QString&, Icon, bool) override { return false; }
    using Prompts::question;
    std::optional<QString> inputText(QWidget*, const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    QString openFile(QWidget*, const FileRequest&) override { return archivo; }
    QString saveFile(QWidget*, const FileRequest&) override { return QString(); }
    QString chooseFolder(QWidget*, const QString&, const QString&) override { return QString(); }
    QString openPicture(QWidget*, const FileRequest&) override { return QString(); }
    // Error texts are kept so tests can require that none was shown.
    void showError(QWidget*, const QString& text) override { errores << text; }
    using Prompts::showError;
};

// Hands every event of the watched object to a function.
class FiltroDeEventos : public QObject {
public:
    explicit FiltroDeEventos(std::function<void(QEvent*)> f) : m_f(std::move(f)) { }
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Returning false lets every event go on to the watched object; the filter only looks.
        m_f(e);
        return false;
    }

private:
    std::function<void(QEvent*)> m_f;
};

// Catches what "Abrir Web" hands to the browser.
class Navegador : public QObject {
    Q_OBJECT
public:
    QList<QUrl> abiertas;
    // Q_INVOKABLE lets QDesktopServices call it by the name given to setUrlHandler.
    Q_INVOKABLE void abrir(const QUrl& url) { abiertas << url; }
};

// The test switches, for a window driven in this process.
class EntornoDePrueba {
public:
    // Sets the test switches in this process, so a window built here reads them. The destructor
    // removes them rather than restoring any earlier values.
    EntornoDePrueba(const QString& host, const QString& ca)
    {
        qputenv("TALLER_UPD_TEST_HOST", host.toUtf8());
        qputenv("TALLER_UPD_TEST_CA", ca.toUtf8());
    }
    ~EntornoDePrueba()
    {
        qunsetenv("TALLER_UPD_TEST_HOST");
        qunsetenv("TALLER_UPD_TEST_CA");
    }
};

// Shows the window and runs the program's event loop until the program ends,
// as main() does; closing the window or "Salir" ends it.
bool ejecutarHastaQueTermine(TForm1& form)
{
    // The single-shot timer ends the loop after esperaMaxima. After it fires it is no longer
    // active, so the return is true only when the program quit the loop itself first.
    QTimer tope;
    tope.setSingleShot(true);
    QObject::connect(&tope, &QTimer::timeout, qApp, &QCoreApplication::quit);
    tope.start(esperaMaxima);
    form.show();
    QCoreApplication::exec();
    return tope.isActive();
}

struct Corrida {
    QStringList lineas; // standard output, line by line
    QString errores; // standard error
    // False when the test had to kill the process.
    bool terminoSolo = false;
    // Stays -1 when the process was killed or did not exit normally.
    int codigo = -1;
};

} // namespace

class TestActualizaciones : public QObject {
    Q_OBJECT

    QTemporaryDir m_certs;
    // The CA certificate, handed to the checker through TALLER_UPD_TEST_CA only when a test trusts
    // it.
    QString m_ca;
    // One server for the whole run; init clears its routes, requests and hook before each test.
    ServidorPrueba m_servidor;

    QString cert(const QString& name) const { return m_certs.filePath(name); }

    // Runs in the certificate folder so that relative names land there. A failed check only
    // returns from this helper, but the running test is already marked failed.
    void openssl(const QStringList& args)
    {
        QProcess p;
        p.setWorkingDirectory(m_certs.path());
        p.start(QStringLiteral("openssl"), args);
        QVERIFY2(p.waitForFinished(30000), "openssl did not finish");
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAllStandardError().constData());
    }

    // A key and a certificate signed by the test's CA for the given names.
    void emitir(const QString& name, const QString& altNames)
    {
        // The extension file gives the certificate its alternative names and marks it a server
        // certificate that is not a CA.
        QVERIFY(escribir(cert(name + ".ext"),
            "subjectAltName=" + altNames.toUtf8() + "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n"));
        // A new P-256 key and a signing request, then the request signed by the test CA for 30
        // days; -CAcreateserial makes the serial file on first use.
        openssl({ "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
            name + ".key", "-out", name + ".csr", "-subj", "/CN=" + name });
        openssl({ "x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-days",
            "30", "-out", name + ".pem", "-extfile", name + ".ext" });
    }

    // The checker (its test copy unless another is named) alone in a new
    // folder, with quimbral beside it when given.
    void instalar(QTemporaryDir& carpeta, const std::optional<QByteArray>& quimbral,
        const QString& programa = QStringLiteral(ACTUALIZACIONES_EXE))
    {
        QVERIFY(carpeta.isValid());
        // The copy is always named "actualizaciones", the name correr starts, and only its owner
        // may read, write and run it.
        const QString exe = carpeta.filePath(QStringLiteral("actualizaciones"));
        QVERIFY(QFile::copy(programa, exe));
        QVERIFY(QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        if (quimbral)
            QVERIFY(escribir(carpeta.filePath(QStringLiteral("quimbral")), *quimbral));
    }

    // The offscreen platform lets the window run without a display. The CA and the deadline are
    // removed first, so values inherited from the test's own environment never reach the checker.
    // A plazoMs of 0 sets no deadline.
    QProcessEnvironment entorno(const QString& host, bool confiarCa, int plazoMs = 0) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TALLER_UPD_TEST_HOST"), host);
        env.remove(QStringLiteral("TALLER_UPD_TEST_CA"));
        if (confiarCa)
            env.insert(QStringLiteral("TALLER_UPD_TEST_CA"), m_ca);
        env.remove(QStringLiteral("TALLER_UPD_TEST_PLAZO"));
        if (plazoMs > 0)
            env.insert(QStringLiteral("TALLER_UPD_TEST_PLAZO"), QString::number(plazoMs));
        return env;
    }

    // Runs the checker in its folder. When it is expected to end by itself,
    // waits for that; otherwise waits until its report ends (with `lineas`
    // lines, or an error shown) and then stops it.
    void correr(const QString& carpeta, const QStringList& args, const QProcessEnvironment& env, bool esperaQueTermine,
        int lineas, Corrida& c)
    {
        QProcess p;
        p.setWorkingDirectory(carpeta);
        p.setProcessEnvironment(env);
        QByteArray salida, errores;
        // Output is gathered as it arrives; the QTRY macros below spin the event loop, which
        // delivers these signals.
        connect(&p, &QProcess::readyReadStandardOutput, this, [&] { salida += p.readAllStandardOutput(); });
        connect(&p, &QProcess::readyReadStandardError, this, [&] { errores += p.readAllStandardError(); });
        p.start(carpeta + QStringLiteral("/actualizaciones"), args);
        QVERIFY2(p.waitForStarted(), qPrintable(p.errorString()));
        // Lines are counted by '\n', so a line counts only once it is complete.
        auto cuantas = [&] { return salida.count('\n'); };
        if (esperaQueTermine)
            QTRY_VERIFY_WITH_TIMEOUT(p.state() == QProcess::NotRunning, esperaMaxima);
        else
            QTRY_VERIFY_WITH_TIMEOUT(p.state() == QProcess::NotRunning || cuantas() >= lineas, esperaMaxima);
        // Whichever state the wait ended in decides between reading the exit code and killing the
        // window that stayed.
        c.terminoSolo = p.state() == QProcess::NotRunning;
        if (c.terminoSolo) {
            c.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        } else {
            p.kill();
            p.waitForFinished();
        }
        // The last output may have raised no signal before the process ended, so it is read here.
        salida += p.readAllStandardOutput();
        errores += p.readAllStandardError();
        // A trailing newline leaves an empty last piece: "a\nb\n" splits into "a", "b" and "", and
        // the empty one is dropped.
        c.lineas = QString::fromUtf8(salida).split(QLatin1Char('\n'));
        if (!c.lineas.isEmpty() && c.lineas.constLast().isEmpty())
            c.lineas.removeLast();
        c.errores = QString::fromUtf8(errores);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_certs.isValid());
        openssl({ "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
            "ca.key", "-out", "ca.pem", "-days", "30", "-subj", "/CN=CA de prueba", "-addext",
            "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign" });
        emitir(QStringLiteral("local"), QStringLiteral("IP:127.0.0.1"));
        emitir(QStringLiteral("otro"), QStringLiteral("DNS:otro.example"));
        m_ca = cert(QStringLiteral("ca.pem"));
        QVERIFY(m_servidor.iniciar(cert(QStringLiteral("local.pem")), cert(QStringLiteral("local.key"))));
    }

    void init()
    {
        m_servidor.rutas.clear();
        m_servidor.pedidos.clear();
        // A hook from an earlier test may capture a window that no longer exists, so it is cleared
        // here.
        m_servidor.alRetener = nullptr;
    }

    // Versions compare part by part as numbers; missing or empty parts count as 0 and an empty
    // version is the oldest. The rows make text rank above any number, and compare numbers too
    // long for an integer.
    void compararVersiones_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("resultado");
        QTest::newRow("iguales") << "1.3.0.81"
                                 << "1.3.0.81" << 0;
        QTest::newRow("compilación mayor") << "1.3.0.82"
                                           << "1.3.0.81" << 1;
        QTest::newRow("números, no texto") << "1.0.0.10"
                                           << "1.0.0.9" << 1;
        QTest::newRow("la primera parte manda") << "2.0.0.0"
                                                << "1.9.9.99" << 1;
        QTest::newRow("parte faltante es 0") << "1.3"
                                             << "1.3.0.0" << 0;
        QTest::newRow("parte faltante menor") << "1.3"
                                              << "1.3.0.1" << -1;
        QTest::newRow("ceros a la izquierda") << "1.03.0.081"
                                              << "1.3.0.81" << 0;
        QTest::newRow("números largos") << "1.3.0.123456789012345678901"
                                        << "1.3.0.99999999999999999999" << 1;
        QTest::newRow("texto después de números") << "1.3.0.beta"
                                                  << "1.3.0.999" << 1;
        QTest::newRow("texto contra texto") << "1.3.0.b"
                                            << "1.3.0.a" << 1;
        QTest::newRow("vacía es la más vieja") << ""
                                               << "0.0.0.0" << -1;
        QTest::newRow("0.0.0.0 gana a vacía") << "0.0.0.0"
                                              << "" << 1;
        QTest::newRow("dos vacías") << ""
                                    << "" << 0;
        QTest::newRow("parte vacía es 0") << "1..0.81"
                                          << "1.0.0.81" << 0;
    }

    void compararVersiones()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, resultado);
        QCOMPARE(::compararVersiones(a, b), resultado);
        QCOMPARE(::compararVersiones(b, a), -resultado);
    }

    void reporte_data()
    {
        QTest::addColumn<QString>("version"); // of quimbral beside the checker; null: none
        QTest::addColumn<int>("estado"); // of /dwl/n.xml
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<bool>("sinLargo");
        QTest::addColumn<QString>("argumento");
        QTest::addColumn<QStringList>("esperado");
        // Whether the checker closes by itself. The rows expect that only with argument "a" or "A"
        // and nothing newer; news, no argument or another argument leave the window open, and the
        // test kills it after its report.
        QTest::addColumn<bool>("terminaSolo");

        const QString v81 = QStringLiteral("1.3.0.81");
        // A null argument starts the checker with no argument at all.
        const QString noArg;
        const QStringList error404 { instalada + v81, errorDescarga + "el servidor respondió 404 Not Found" };
        // 1048576 bytes is 1 MiB. Bodies one byte larger are refused with or without a
        // Content-Length; exactly that size is accepted.
        const QStringList demasiado { instalada + v81, errorDescarga + "el archivo supera el límite de 1048576 bytes" };

        QTest::newRow("más nueva, automática")
            << v81 << 200 << descriptor("1.3.0.82") << false << "a" << reporteCompleto(v81, "1.3.0.82", true) << false;
        QTest::newRow("1.0.0.10 es más nueva que 1.0.0.9") << "1.0.0.9" << 200 << descriptor("1.0.0.10") << false << "A"
                                                           << reporteCompleto("1.0.0.9", "1.0.0.10", true) << false;
        QTest::newRow("1.0.0.9 no es más nueva que 1.0.0.10")
            << "1.0.0.10" << 200 << descriptor("1.0.0.9") << false << "a"
            << reporteCompleto("1.0.0.10", "1.0.0.9", false) << true;
        QTest::newRow("igual, automática")
            << v81 << 200 << descriptor(v81) << false << "a" << reporteCompleto(v81, v81, false) << true;
        QTest::newRow("igual, manual") << v81 << 200 << descriptor(v81) << false << noArg
                                       << reporteCompleto(v81, v81, false) << false;
        QTest::newRow("más vieja, otro argumento")
            << v81 << 200 << descriptor("1.2.9.99") << false << "x" << reporteCompleto(v81, "1.2.9.99", false) << false;
        QTest::newRow("sin atributo") << v81 << 200 << QByteArray("<CONFIG OTRO=\"9.9.9.9\"/>") << false << "a"
                                      << reporteCompleto(v81, "0.0.0.0", false) << true;
        QTest::newRow("sin quimbral, sin atributo") << QString() << 200 << QByteArray("<CONFIG/>") << false << "a"
                                                    << reporteCompleto(QString(), "0.0.0.0", true) << false;
        QTest::newRow("404, automática") << v81 << 404 << QByteArray("no está") << false << "a" << error404 << true;
        QTest::newRow("404, manual") << v81 << 404 << QByteArray("no está") << false << noArg << error404 << false;
        QTest::newRow("redirección") << v81 << 302 << descriptor("1.3.0.82") << false << "a"
                                     << reporteCompleto(v81, "1.3.0.82", true) << false;
        QTest::newRow("más de 1 MiB") << v81 << 200 << descriptorDeTamano("1.3.0.82", 1024 * 1024 + 1) << false << "a"
                                      << demasiado << true;
        QTest::newRow("más de 1 MiB sin largo")
            << v81 << 200 << descriptorDeTamano("1.3.0.82", 1024 * 1024 + 1) << true << "a" << demasiado << true;
        QTest::newRow("justo 1 MiB") << v81 << 200 << descriptorDeTamano("1.3.0.82", 1024 * 1024) << true << "a"
                                     << reporteCompleto(v81, "1.3.0.82", true) << false;
    }

    void reporte()
    {
        QFETCH(QString, version);
        QFETCH(int, estado);
        QFETCH(QByteArray, cuerpo);
        QFETCH(bool, sinLargo);
        QFETCH(QString, argumento);
        QFETCH(QStringList, esperado);
        QFETCH(bool, terminaSolo);

        if (estado == 302) {
            // The redirect's Location is a relative path on the same server, which serves the
            // body.
            m_servidor.rutas.insert("/dwl/n.xml", { 302, "Found", "movido", "/nuevo/n.xml", false });
            m_servidor.rutas.insert("/nuevo/n.xml", { 200, "OK", cuerpo, {}, sinLargo });
        } else {
            // Any status other than 200 gets the reason "Not Found"; besides 302, the rows use
            // only 200 and 404.
            m_servidor.rutas.insert("/dwl/n.xml", { estado, estado == 200 ? "OK" : "Not Found", cuerpo, {}, sinLargo });
        }
        QTemporaryDir carpeta;
        std::optional<QByteArray> quimbral;
        if (!version.isNull()) {
            // Every row that has a version gives four parts; the same text also becomes the
            // FileVersion string.
            const QStringList n = version.split(QLatin1Char('.'));
            quimbral = programaConVersion(
                { quint16(n[0].toUInt()), quint16(n[1].toUInt()), quint16(n[2].toUInt()), quint16(n[3].toUInt()) },
                version);
        }
        instalar(carpeta, quimbral);
        // A copy left by an earlier check, which would claim a newer version.
        const QString local = carpeta.filePath(QStringLiteral("novedades.xml"));
        QVERIFY(escribir(local, descriptor("99.0.0.0")));

        Corrida c;
        // Passing the expected line count lets correr stop a window that stays once its whole
        // report is out.
        correr(carpeta.path(), argumento.isNull() ? QStringList() : QStringList { argumento },
            entorno(m_servidor.direccion(), true), terminaSolo, esperado.size(), c);
        // A failed wait inside correr only returns from correr, so the test stops here.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(c.lineas, esperado);
        QCOMPARE(c.terminoSolo, terminaSolo);
        if (c.terminoSolo)
            QCOMPARE(c.codigo, 0);

        // The report's last line tells whether the download was kept: 404 and oversized bodies end
        // with errorDescarga.
        const bool descargo = !esperado.constLast().startsWith(errorDescarga);
        // The old copy is deleted before each download; a good one is kept.
        if (descargo)
            QCOMPARE(leer(local), cuerpo);
        else // the old copy is gone, and nothing of the refused body is written
            QVERIFY(!QFile::exists(local));
        // value() gives an empty array when nothing was asked, so a missing request fails the
        // compare rather than indexing out of range.
        QCOMPARE(m_servidor.pedidos.value(0), QByteArray("/dwl/n.xml"));
        if (estado == 302)
            QCOMPARE(m_servidor.pedidos.value(1), QByteArray("/nuevo/n.xml"));
    }

    // The rows expect the FileVersion text to win over the fixed numbers. Without it the numbers
    // are joined with dots. With no translations only table 040904B0 is read, and other tables
    // fall back to the numbers. A file without the section, a cut block or no file give an empty
    // version.
    void versionInstalada_data()
    {
        QTest::addColumn<QString>("tipo"); // "archivo" or "ninguno"
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<QString>("esperada");

        using VR = VersionResource;
        // Built once, so that its last 8 bytes can be cut for the truncated row.
        const QByteArray bloque = VR::build(elfimage::contents({ 1, 3, 0, 81 }, QStringLiteral("1.3.0.81")));
        const QString archivo = QStringLiteral("archivo");
        QTest::newRow("texto FileVersion") << archivo << programaConVersion({ 2, 4, 6, 8 }, "2.4.6.8") << "2.4.6.8";
        QTest::newRow("el texto manda sobre los números")
            << archivo << programaConVersion({ 1, 3, 0, 81 }, "1.3.0.81 beta") << "1.3.0.81 beta";
        QTest::newRow("sin FileVersion: números fijos")
            << archivo << programaConVersion({ 1, 3, 0, 81 }, QString()) << "1.3.0.81";
        QTest::newRow("sin traducciones: tabla 040904B0")
            << archivo << elfimage::withBlock(VR::build(elfimage::contents({ 5, 0, 0, 0 }, "5.0.0.1", {}, "040904B0")))
            << "5.0.0.1";
        QTest::newRow("sin traducciones, tabla de otro idioma: números fijos")
            << archivo << elfimage::withBlock(VR::build(elfimage::contents({ 6, 0, 0, 0 }, "6.0.0.1", {})))
            << "6.0.0.0";
        QTest::newRow("sin sección") << archivo << elfimage::make({ { ".text", "codigo" } }) << "";
        QTest::newRow("bloque truncado") << archivo << elfimage::withBlock(bloque.left(bloque.size() - 8)) << "";
        QTest::newRow("sin archivo") << "ninguno" << QByteArray() << "";
    }

    void versionInstalada()
    {
        QFETCH(QString, tipo);
        QFETCH(QByteArray, contenido);
        QFETCH(QString, esperada);

        QTemporaryDir carpeta;
        instalar(carpeta, tipo == QLatin1String("archivo") ? std::optional<QByteArray>(contenido) : std::nullopt);
        Corrida c;
        // init left no route, so the download gets 404 and the automatic check ends by itself
        // after two lines.
        correr(carpeta.path(), { "a" }, entorno(m_servidor.direccion(), true), true, 2, c);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(c.lineas.value(0), instalada + esperada);
        QCOMPARE(c.lineas.size(), 2); // then the download error: nothing is published
    }

    void quimbralReal()
    {
#ifdef QUIMBRAL_EXE
        // The program built in this tree is published at its own version, so the report finds
        // nothing newer and the checker closes itself after seven lines.
        m_servidor.rutas.insert("/dwl/n.xml", { 200, "OK", descriptor(QStringLiteral(QUIMBRAL_VERSION)), {}, false });
        QTemporaryDir carpeta;
        instalar(carpeta, leer(QStringLiteral(QUIMBRAL_EXE)));
        Corrida c;
        correr(carpeta.path(), { "a" }, entorno(m_servidor.direccion(), true), true, 7, c);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(c.lineas, reporteCompleto(QUIMBRAL_VERSION, QUIMBRAL_VERSION, false));
        QVERIFY(c.terminoSolo);
#else
        QSKIP("quimbral is not built in this tree");
#endif
    }

    void servidorQueNoResponde()
    {
        // Takes the connection, never answers: the 10 s limit ends the wait.
        QTcpServer mudo;
        // A plain TCP server accepts the connection into its queue and never reads it, so not even
        // the TLS handshake gets an answer.
        QVERIFY(mudo.listen(QHostAddress::LocalHost));
        QTemporaryDir carpeta;
        instalar(carpeta, programaConVersion({ 1, 3, 0, 81 }, "1.3.0.81"));
        Corrida c;
        correr(carpeta.path(), { "a" }, entorno(QStringLiteral("https://127.0.0.1:%1").arg(mudo.serverPort()), true),
            true, 2, c);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(c.lineas,
            (QStringList { instalada + "1.3.0.81", errorDescarga + "se agotó el tiempo de espera de 10000 ms" }));
        QVERIFY(c.terminoSolo);
    }

    void servidorLentoAgotaElPlazoTotal()
    {
        // One byte every 100 ms never trips the inactivity limit; the overall
        // deadline (1500 ms here) ends the check, which then closes by itself.
        ServidorPrueba::Respuesta lenta { 200, "OK", descriptor("9.9.9.9"), {}, false };
        // Each byte arrives before any inactivity limit could trip, and TALLER_UPD_TEST_PLAZO sets
        // the 1500 ms deadline below.
        lenta.goteoMs = 100;
        m_servidor.rutas.insert("/dwl/n.xml", lenta);
        QTemporaryDir carpeta;
        instalar(carpeta, programaConVersion({ 1, 3, 0, 81 }, "1.3.0.81"));
        Corrida c;
        correr(carpeta.path(), { "a" }, entorno(m_servidor.direccion(), true, 1500), true, 2, c);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(c.lineas,
            (QStringList { instalada + "1.3.0.81", errorDescarga + "se agotó el plazo total de 1500 ms" }));
        QVERIFY(c.terminoSolo);
        QCOMPARE(c.codigo, 0);
        // The part of the body that arrived is not saved.
        QVERIFY(!QFile::exists(carpeta.filePath(QStringLiteral("novedades.xml"))));
    }

    void cerradaDuranteLaDescarga()
    {
        // Half of the descriptor has arrived when the window is closed: that
        // half is neither written nor read.
        const QByteArray cuerpo = descriptor("9.9.9.9");
        // Holding half the body keeps the download open until the window is closed.
        ServidorPrueba::Respuesta aMedias { 200, "OK", cuerpo, {}, false };
        aMedias.retenerDesde = cuerpo.size() / 2;
        m_servidor.rutas.insert("/dwl/n.xml", aMedias);
        EntornoDePrueba entornoDePrueba(m_servidor.direccion(), m_ca);
        auto guion = std::make_unique<PromptsGuion>();
        PromptsGuion& g = *guion;
        // install returns the prompts it replaces; the guard puts them back even when a check
        // fails and the test returns early.
        auto previos = Prompts::install(std::move(guion));
        auto restaurar = qScopeGuard([&] { Prompts::install(std::move(previos)); });
        // The copy that must not appear is the one in the program's own folder.
        const QString local = TForm1::carpetaPropia() + QStringLiteral("novedades.xml");

        TForm1 form;
        // Time for the half to reach the checker, then the close box.
        m_servidor.alRetener = [&] { QTimer::singleShot(300, &form, &QWidget::close); };
        QVERIFY2(ejecutarHastaQueTermine(form), "the check did not end");
        // Closing during the download shows no error dialog; the log alone records it.
        QCOMPARE(g.errores, QStringList());
        QCOMPARE(form.findChild<QPlainTextEdit*>(QStringLiteral("txtLog"))->toPlainText(),
            instalada + "\n" + errorDescarga + "la descarga se interrumpió antes de terminar");
        QVERIFY(!QFile::exists(local));
    }

    void ventanaDibujadaYAtentaDuranteLaPausa()
    {
        // The window is drawn with its first line during the 3 s pause and
        // answers: closed then, the program ends without downloading.
        m_servidor.rutas.insert("/dwl/n.xml", { 200, "OK", descriptor("9.9.9.9"), {}, false });
        EntornoDePrueba entornoDePrueba(m_servidor.direccion(), m_ca);
        TForm1 form;
        auto* txtLog = form.findChild<QPlainTextEdit*>(QStringLiteral("txtLog"));
        int dibujadaConLaPrimeraLinea = 0;
        // The filter sits on the log's viewport and counts paints while the log holds only the
        // first line, which proves the window was drawn during the pause.
        FiltroDeEventos pintura([&](QEvent* e) {
            if (e->type() == QEvent::Paint && txtLog->toPlainText() == instalada)
                ++dibujadaConLaPrimeraLinea;
        });
        txtLog->viewport()->installEventFilter(&pintura);
        // Closing 100 ms after a line is added falls inside the pause, so the download never
        // starts and the server sees no request.
        connect(&form, &TForm1::lineaAgregada, &form, [&] { QTimer::singleShot(100, &form, &QWidget::close); });

        QVERIFY2(ejecutarHastaQueTermine(form), "the check did not end");
        QVERIFY(dibujadaConLaPrimeraLinea > 0);
        QCOMPARE(txtLog->toPlainText(), instalada);
        QVERIFY(m_servidor.pedidos.isEmpty());
    }

    void programaEntregadoSinInterruptoresDePrueba()
    {
        // The shipped program carries none of the test switches (its test copy
        // does) and, given them, still asks the real host.
        const QByteArray entregado = leer(QStringLiteral(ACTUALIZACIONES_ENTREGADO));
        QVERIFY(!entregado.isEmpty());
        // The switch names are looked for as bytes in each binary, so only the test copy may
        // contain them.
        QVERIFY(!entregado.contains("TALLER_UPD_TEST_"));
        QVERIFY(leer(QStringLiteral(ACTUALIZACIONES_EXE)).contains("TALLER_UPD_TEST_HOST"));

        m_servidor.rutas.insert("/dwl/n.xml", { 200, "OK", descriptor("9.9.9.9"), {}, false });
        QTemporaryDir carpeta;
        instalar(carpeta, programaConVersion({ 1, 3, 0, 81 }, "1.3.0.81"), QStringLiteral(ACTUALIZACIONES_ENTREGADO));
        Corrida c;
        // With the switches set, the shipped program does not use the local server, so the local
        // server records no request and the report ends with a download error.
        correr(carpeta.path(), { "a" }, entorno(m_servidor.direccion(), true), true, 2, c);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(c.lineas.size(), 2);
        QVERIFY2(c.lineas[1].startsWith(errorDescarga), qPrintable(c.lineas[1]));
        QVERIFY(m_servidor.pedidos.isEmpty());
    }

    void certificadoNoConfiable()
    {
        m_servidor.rutas.insert("/dwl/n.xml", { 200, "OK", descriptor("9.9.9.9"), {}, false });
        QTemporaryDir carpeta;
        instalar(carpeta, programaConVersion({ 1, 3, 0, 81 }, "1.3.0.81"));
        Corrida c;
        // Without the CA the local certificate is untrusted, so the handshake fails before any
        // request is sent.
        correr(carpeta.path(), { "a" }, entorno(m_servidor.direccion(), false), true, 2, c);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(c.lineas.size(), 2);
        QVERIFY2(c.lineas[1].startsWith(errorDescarga + QString::fromUtf8("Falló el handshake SSL")), qPrintable(c.lineas[1]));
        QVERIFY(m_servidor.pedidos.isEmpty()); // nothing was asked over the untrusted link
    }

    void nombreDeHostEquivocado()
    {
        // A certificate the checker trusts, but for another name.
        ServidorPrueba otro;
        QVERIFY(otro.iniciar(cert(QStringLiteral("otro.pem")), cert(QStringLiteral("otro.key"))));
        otro.rutas.insert("/dwl/n.xml", { 200, "OK", descriptor("9.9.9.9"), {}, false });
        QTemporaryDir carpeta;
        instalar(carpeta, programaConVersion({ 1, 3, 0, 81 }, "1.3.0.81"));
        Corrida c;
        correr(carpeta.path(), { "a" }, entorno(otro.direccion(), true), true, 2, c);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(c.lineas.size(), 2);
        QVERIFY2(c.lineas[1].startsWith(errorDescarga + QString::fromUtf8("Falló el handshake SSL")), qPrintable(c.lineas[1]));
        QVERIFY2(c.lineas[1].contains(QLatin1String("nombre de equipo")), qPrintable(c.lineas[1])); // the toolkit's own Spanish
        QVERIFY(otro.pedidos.isEmpty());
    }

    void descriptorMalFormado_data()
    {
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("cortado") << QByteArray("<CONFIG QUIMBRAL.EXE=\"1.3") << "el documento termina antes de tiempo";
        // e0 is 10 characters and each entity repeats the one before ten times, so e9 would expand
        // to 10 to the 9th copies of e0, 10^10 characters.
        QByteArray bomba = "<!DOCTYPE CONFIG [<!ENTITY e0 \"jajajajaja\">";
        for (int i = 1; i <= 9; ++i)
            bomba += "<!ENTITY e" + QByteArray::number(i) + " \"" + QByteArray("&e" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
        QTest::newRow("bomba de entidades") << bomba + "]><CONFIG QUIMBRAL.EXE=\"&e9;\"/>"
                                            << "las entidades del documento crecen sin medida al expandirlas";
        // An attribute that names an outside file through an entity.
        QTest::newRow("entidad externa")
            << QByteArray("<!DOCTYPE CONFIG [<!ENTITY x SYSTEM \"/etc/hostname\">]><CONFIG QUIMBRAL.EXE=\"&x;\"/>")
            << "un atributo se refiere a una entidad externa, que no se lee";
    }

    void descriptorMalFormado()
    {
        // The error dialog shows the reader's message, in Spanish; the report
        // keeps its first line only and the window stays, automatic check included.
        QFETCH(QByteArray, cuerpo);
        QFETCH(QString, motivo);
        m_servidor.rutas.insert("/dwl/n.xml", { 200, "OK", cuerpo, {}, false });
        QTemporaryDir carpeta;
        instalar(carpeta, programaConVersion({ 1, 3, 0, 81 }, "1.3.0.81"));
        // The process is run here rather than through correr because the error must be seen on
        // standard error while the window is still running.
        QProcess p;
        p.setWorkingDirectory(carpeta.path());
        p.setProcessEnvironment(entorno(m_servidor.direccion(), true));
        QByteArray errores;
        connect(&p, &QProcess::readyReadStandardError, this, [&] { errores += p.readAllStandardError(); });
        p.start(carpeta.filePath(QStringLiteral("actualizaciones")), { "a" });
        QVERIFY(p.waitForStarted());
        // First the message naming the downloaded file, then the reader's reason, in Spanish.
        QTRY_VERIFY_WITH_TIMEOUT(errores.contains("novedades.xml"), esperaMaxima);
        QTRY_VERIFY2_WITH_TIMEOUT(QString::fromUtf8(errores).contains(motivo), errores.constData(), esperaMaxima);
        // The window stays even for the automatic check, and the report holds only its first line.
        QCOMPARE(p.state(), QProcess::Running);
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), instalada + "1.3.0.81\n");
        p.kill();
        p.waitForFinished();
    }

    void generarXML_data()
    {
        // The rows expect other attributes of an earlier n.xml to be kept and the version
        // replaced; a file that is not a program gives an empty version; a cancelled dialog writes
        // nothing.
        QTest::addColumn<QByteArray>("previo"); // n.xml in the current folder before; empty: none
        QTest::addColumn<QString>("elegido"); // the open dialog's answer
        QTest::addColumn<Atributos>("esperado");
        const Atributos solo { { "<raíz>", "CONFIG" }, { "QUIMBRAL.EXE", "4.5.6.7" } };
        Atributos conOtro = solo;
        conOtro.insert(QStringLiteral("OTRO"), QStringLiteral("queda"));
        QTest::newRow("sin n.xml") << QByteArray() << "quimbral" << solo;
        QTest::newRow("n.xml con otros datos")
            << QByteArray("<CONFIG OTRO=\"queda\" QUIMBRAL.EXE=\"1.0\"/>") << "quimbral" << conOtro;
        QTest::newRow("archivo sin versión")
            << QByteArray() << "otro" << Atributos { { "<raíz>", "CONFIG" }, { "QUIMBRAL.EXE", "" } };
        QTest::newRow("cancelado") << QByteArray() << QString() << Atributos();
    }

    void generarXML()
    {
        QFETCH(QByteArray, previo);
        QFETCH(QString, elegido);
        QFETCH(Atributos, esperado);

        QTemporaryDir dir;
        const QString anterior = QDir::currentPath();
        // n.xml is read from and written to the current folder, so the test moves there; the guard
        // moves back even on early return.
        QDir::setCurrent(dir.path());
        auto volver = qScopeGuard([&] { QDir::setCurrent(anterior); });
        QVERIFY(escribir(dir.filePath("quimbral"), programaConVersion({ 4, 5, 6, 7 }, "4.5.6.7")));
        QVERIFY(escribir(dir.filePath("otro"), "no es un programa"));
        if (!previo.isEmpty())
            QVERIFY(escribir(dir.filePath("n.xml"), previo));

        auto guion = std::make_unique<PromptsGuion>();
        PromptsGuion& g = *guion;
        // An empty choice becomes a null path, which the scripted open dialog returns as
        // cancelled.
        g.archivo = elegido.isEmpty() ? QString() : dir.filePath(elegido);
        auto previos = Prompts::install(std::move(guion));
        auto restaurar = qScopeGuard([&] { Prompts::install(std::move(previos)); });
        {
            // The form lives in an inner block so that it is destroyed, and the file written,
            // before the checks below.
            TForm1 form;
            form.BitBtn2Click();
            // The file is written when the window goes, not before.
            if (previo.isEmpty())
                QVERIFY(!QFile::exists(dir.filePath("n.xml")));
        }
        // The "Archivo generado" message is shown only when a file was picked.
        QCOMPARE(g.mensajes, elegido.isEmpty() ? QStringList() : QStringList { "Archivo generado" });
        QCOMPARE(g.errores, QStringList());
        if (esperado.isEmpty()) // cancelled: nothing written
            QVERIFY(!QFile::exists(dir.filePath("n.xml")));
        else
            QCOMPARE(atributos(dir.filePath("n.xml")), esperado);
    }

    void generarXMLTrasDescargaFallida()
    {
        // The failed check emptied the document, still named "n.xml": the file
        // then holds the new attribute only.
        m_servidor.rutas.insert("/dwl/n.xml", { 404, "Not Found", "no", {}, false });
        QTemporaryDir dir;
        const QString anterior = QDir::currentPath();
        QDir::setCurrent(dir.path());
        auto volver = qScopeGuard([&] { QDir::setCurrent(anterior); });
        QVERIFY(escribir(dir.filePath("n.xml"), "<CONFIG OTRO=\"se pierde\"/>"));
        QVERIFY(escribir(dir.filePath("quimbral"), programaConVersion({ 4, 5, 6, 7 }, "4.5.6.7")));
        EntornoDePrueba entornoDePrueba(m_servidor.direccion(), m_ca);

        auto guion = std::make_unique<PromptsGuion>();
        guion->archivo = dir.filePath("quimbral");
        auto previos = Prompts::install(std::move(guion));
        auto restaurar = qScopeGuard([&] { Prompts::install(std::move(previos)); });
        {
            TForm1 form;
            // ChequearActualizaciones reports the failed 404 download by returning false.
            QVERIFY(!form.ChequearActualizaciones());
            auto* txtLog = form.findChild<QPlainTextEdit*>(QStringLiteral("txtLog"));
            QVERIFY(txtLog);
            // This test program has no quimbral beside it.
            QCOMPARE(txtLog->toPlainText(), instalada + "\n" + errorDescarga + "el servidor respondió 404 Not Found");
            form.BitBtn2Click();
        }
        // The earlier OTRO attribute is gone: only the version taken from the picked file remains.
        QCOMPARE(
            atributos(dir.filePath("n.xml")), (Atributos { { "<raíz>", "CONFIG" }, { "QUIMBRAL.EXE", "4.5.6.7" } }));
    }

    void nXmlMalFormado()
    {
        QTemporaryDir dir;
        const QString anterior = QDir::currentPath();
        QDir::setCurrent(dir.path());
        auto volver = qScopeGuard([&] { QDir::setCurrent(anterior); });
        QVERIFY(escribir(dir.filePath("n.xml"), "<CONFIG"));
        // A cut n.xml in the current folder makes the window's constructor throw ConfigError.
        QVERIFY_THROWS_EXCEPTION(ConfigError, TForm1());
        // The file must stay byte for byte as it was.
        QCOMPARE(leer(dir.filePath("n.xml")), QByteArray("<CONFIG")); // left as it was
    }

    void abrirWeb()
    {
        Navegador navegador;
        // URLs with the https scheme go to navegador.abrir instead of a browser; the guard removes
        // the handler even when a check fails.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &navegador, "abrir");
        auto quitar = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); });
        TForm1 form;
        form.BitBtn3Click();
        // Exactly one URL, the test build's web address.
        QCOMPARE(navegador.abiertas, QList<QUrl> { QUrl(QStringLiteral(TEST_WEB_URL)) });
    }

    void ventana()
    {
        TForm1 form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Actualizador"));
        const QList<std::pair<const char*, const char*>> botones { { "BitBtn1", "Salir" }, { "BitBtn2", "Generar XML" },
            { "BitBtn3", "Abrir Web" } };
        for (const auto& [nombre, texto] : botones) {
            auto* b = form.findChild<QPushButton*>(QLatin1String(nombre));
            QVERIFY2(b, nombre);
            QCOMPARE(b->text(), QString::fromUtf8(texto));
            // Only BitBtn2 starts hidden; the other two buttons are shown.
            QCOMPARE(b->isHidden(), QByteArray(nombre) == "BitBtn2");
        }
        // The log is empty right after construction.
        QVERIFY(form.findChild<QPlainTextEdit*>(QStringLiteral("txtLog"))->toPlainText().isEmpty());
    }
};

// QTEST_MAIN creates the application object the windows need and runs every private slot in order,
// with init before each test function.
QTEST_MAIN(TestActualizaciones)
#include "test_actualizaciones.moc"
