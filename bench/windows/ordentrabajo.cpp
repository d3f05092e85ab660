// The work-order editor:
//  - opening it on a stored order with 50 amount lines: the loads it runs when it
//    is shown (order, lines, pictures, customer with vehicles and contacts,
//    vehicle, make and model) beside the raw statements reading the same rows
//    (target 2x), then the whole opening (window made, shown and painted) and
//    its first paint alone;
//  - opening it on the same order holding 20 stored photos of 12 megapixels,
//    beside the order without them (target 1.5x), the heap the open editor
//    holds, and what showing the "Imagenes" page adds;
//  - one order's sheet ("Egreso con montos") to a PDF file, as "Imprimir" sends
//    it (template load, the print record and lines, prepare, export), in sheets
//    per second;
//  - adding a 12-megapixel photo with "Agregar" (read, turned upright, encoded
//    as JPEG of quality 85, stored, list reloaded and shown): its time and the
//    process's peak memory, beside Qt's reader and writer and a raw insert;
//    then the same for a 50-megapixel photo of a current phone.
#include "dbgrid.h"
#include "dmGeneral.h"
#include "dmclientes.h"
#include "dmmarcasmodelos.h"
#include "dmordenesTrabajo.h"
#include "dmrptordenesdetrabajo.h"
#include "dmvehiculos.h"
#include "frm_ordentrabajoae.h"
#include "pictures.h"
#include "prompts.h"
#include "samplepictures.h"
#include "sqlquery.h"
#include "windowbench.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTabWidget>
#include <memory>
#include <sqlite3.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <vector>

namespace windowbench {

namespace {

constexpr int kLines = 50;

// The editor's questions answered without anyone at the screen: the PDF and
// picture files are fixed, a description is typed.
class FixedPrompts : public QtPrompts {
public:
    QString pdf;
    QString photo;
    QString saveFile(QWidget*, const FileRequest&) override { return pdf; }
    QString openPicture(QWidget*, const FileRequest&) override { return photo; }
    std::optional<QString> inputText(QWidget*, const QString&, const QString&, const QString&) override
    {
        return QStringLiteral("Frente del vehículo");
    }
};

// A stored order of a customer with a vehicle, given kLines live amount lines.
int orderWithLines()
{
    SqlConnection& db = DM_General->cnxBase;
    db.execute(QStringLiteral(
        "INSERT INTO OrdenesDeTrabajo (nroOrden, refVehiculo, refCliente, ingFecha, ingHora, ingKm, ingAndando,"
        " ingGrua, entregaDocumentacion, entregaLlaves, entregaCasco, entregaOtro, solicitudServicio,"
        " detallesTrabajo, InformeTecnico, egresoFecha, bVisible)"
        " SELECT (SELECT max(nroOrden) + 1 FROM OrdenesDeTrabajo), o.refVehiculo, o.refCliente, '2024-06-03',"
        " '09:30:00', 84250, 1, 0, 1, 1, 0, 'Auxilio', 'Service completo y ruido en el tren delantero',"
        " 'Bujes de parrilla gastados', 'Se realizó el service completo.', '2024-06-05', 1"
        " FROM OrdenesDeTrabajo o JOIN Vehiculos v ON v.idVehiculo = o.refVehiculo"
        " WHERE o.bVisible = 1 AND o.refCliente > 0 ORDER BY o.idOrdenDeTrabajo LIMIT 1"));
    const int id = int(db.lastInsertRowId());
    db.execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
        " INSERT INTO OrdenesDeTrabajoMontos (refOT, codigo, descripcion, cantidad, precioPublico, precioCosto,"
        " precioTotal, precioCostoTotal, bVisible, refArticulo)"
        " SELECT %2, 'R-' || i, 'Repuesto número ' || i || ' para el tren delantero', 1 + i % 3, 2500 + 10 * i,"
        " 1500 + 6 * i, (1 + i % 3) * (2500 + 10 * i), (1 + i % 3) * (1500 + 6 * i), 1, NULL FROM n")
                   .arg(kLines)
                   .arg(id));
    return id;
}

// A photo as a phone writes it: JPEG, turned by its EXIF orientation.
QByteArray phonePhoto(int width, int height)
{
    QImage photo(width, height, QImage::Format_RGB32);
    QRandomGenerator noise(7);
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const int grain = int(noise.bounded(16));
            line[x] = qRgb((x * 255 / width + grain) & 255, (y * 255 / height + grain) & 255, ((x ^ y) & 255) / 2 + grain);
        }
    }
    return samplepictures::jpegWithOrientation(photo, 6);
}

// The process's heap in use, in megabytes; 0 where the C library cannot tell.
double heapInUseMb()
{
#ifdef __GLIBC__
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / 1048576.0;
#else
    return 0;
#endif
}

// A copy of a stored order, its amount lines included, holding `photos` copies of the picture.
int copyWithPhotos(int idOT, int photos, const QByteArray& jpeg)
{
    SqlConnection& db = DM_General->cnxBase;
    db.execute(QStringLiteral(
        "INSERT INTO OrdenesDeTrabajo (nroOrden, refVehiculo, refCliente, ingFecha, ingHora, ingKm, ingAndando,"
        " ingGrua, entregaDocumentacion, entregaLlaves, entregaCasco, entregaOtro, solicitudServicio,"
        " detallesTrabajo, InformeTecnico, egresoFecha, bVisible)"
        " SELECT (SELECT max(nroOrden) + 1 FROM OrdenesDeTrabajo), refVehiculo, refCliente, ingFecha, ingHora, ingKm,"
        " ingAndando, ingGrua, entregaDocumentacion, entregaLlaves, entregaCasco, entregaOtro, solicitudServicio,"
        " detallesTrabajo, InformeTecnico, egresoFecha, bVisible FROM OrdenesDeTrabajo WHERE idOrdenDeTrabajo = %1")
                   .arg(idOT));
    const int copy = int(db.lastInsertRowId());
    db.execute(QStringLiteral(
        "INSERT INTO OrdenesDeTrabajoMontos (refOT, codigo, descripcion, cantidad, precioPublico, precioCosto,"
        " precioTotal, precioCostoTotal, bVisible, refArticulo) SELECT %1, codigo, descripcion, cantidad,"
        " precioPublico, precioCosto, precioTotal, precioCostoTotal, bVisible, refArticulo"
        " FROM OrdenesDeTrabajoMontos WHERE refOT = %2 ORDER BY idOTMonto")
                   .arg(copy)
                   .arg(idOT));
    SqlQuery insert(db,
                    QStringLiteral("INSERT INTO ImagenesOT (refOT, imagen, texto) VALUES (:refOT, :imagen, :texto)"));
    for (int i = 1; i <= photos; ++i) {
        insert.setParam(QStringLiteral("refOT"), copy);
        insert.setParam(QStringLiteral("imagen"), jpeg);
        insert.setParam(QStringLiteral("texto"), QStringLiteral("Foto %1 del vehículo").arg(i));
        insert.exec();
    }
    return copy;
}

// The loads the editor runs when it is shown on an order, on modules of its own kind.
void editorLoads(TDM_OrdenesTrabajo& DMOT, TDM_Clientes& DMC, TDM_Vehiculos& DMV, TDM_MarcasModelos& DMMM, int idOT)
{
    DMOT.RecargarOT(idOT);
    DMOT.CargarMontosPorOT(idOT);
    DMOT.CargarImagenesPorOT(idOT);
    DMC.CargarCliente(DMOT.tbOrdenesDeTrabajo.field(QStringLiteral("refCliente")).asInteger());
    DMV.RecargarVehiculo(DMOT.tbOrdenesDeTrabajo.field(QStringLiteral("refVehiculo")).asInteger());
    DMMM.CargarMarcaModelo(DMV.tbVehiculos.field(QStringLiteral("refModelo")).asInteger());
}

// The raw side of an opening: every statement the editor's loads run, with the
// same keys, each row read whole.
class RawOpening {
public:
    RawOpening(const bench::RawDatabase& db, int idOT)
        : m_maxima(db, m_ot.qMaximaOT.sql()),
          m_orden(db, m_ot.ordenes.select.sql()),
          m_montos(db, m_ot.qMontosPorOT.sql()),
          m_imagenes(db, m_ot.qImagenesPorOT.sql()),
          m_cliente(db, m_cli.clientes.select.sql()),
          m_vehiculosCliente(db, m_cli.qLevantarVehiculosPropietario.sql()),
          m_contactos(db, m_cli.qLevantarContactosCliente.sql()),
          m_vehiculo(db, m_veh.vehiculos.select.sql()),
          m_marcaModelo(db, m_mm.qMarcasPorModelo.sql())
    {
        m_idOT = idOT;
        m_idCliente = bench::scalar(db, qPrintable(QStringLiteral("SELECT refCliente FROM OrdenesDeTrabajo WHERE idOrdenDeTrabajo = %1").arg(idOT)));
        m_idVehiculo = bench::scalar(db, qPrintable(QStringLiteral("SELECT refVehiculo FROM OrdenesDeTrabajo WHERE idOrdenDeTrabajo = %1").arg(idOT)));
        m_idModelo = bench::scalar(db, qPrintable(QStringLiteral("SELECT refModelo FROM Vehiculos WHERE idVehiculo = %1").arg(m_idVehiculo)));
    }

    void read()
    {
        rows.clear();
        read(m_maxima, nullptr, 0);
        read(m_orden, ":idOrdenDeTrabajo", m_idOT);
        read(m_montos, ":refOT", m_idOT);
        read(m_imagenes, ":refOT", m_idOT);
        read(m_cliente, ":idcliente", m_idCliente);
        read(m_vehiculosCliente, ":refPropietario", m_idCliente);
        read(m_contactos, ":refCliente", m_idCliente);
        read(m_vehiculo, ":idVehiculo", m_idVehiculo);
        read(m_marcaModelo, ":elModelo", m_idModelo);
    }

    std::vector<bench::Row> rows;

private:
    void read(bench::Statement& statement, const char* param, qint64 key)
    {
        if (param)
            sqlite3_bind_int64(statement, statement.param(param), key);
        statement.readAll(rows);
    }

    // The statement texts, taken from the modules the editor uses.
    TDM_OrdenesTrabajo m_ot;
    TDM_Clientes m_cli;
    TDM_Vehiculos m_veh;
    TDM_MarcasModelos m_mm;
    bench::Statement m_maxima, m_orden, m_montos, m_imagenes, m_cliente, m_vehiculosCliente, m_contactos,
        m_vehiculo, m_marcaModelo;
    qint64 m_idOT = 0, m_idCliente = 0, m_idVehiculo = 0, m_idModelo = 0;
};

} // namespace

bool ordenDeTrabajo(const bench::RawDatabase& db, int runs)
{
    std::printf("work-order editor\n");
    bool allMet = true;
    const int idOT = orderWithLines();
    auto prompts = std::make_unique<FixedPrompts>();
    FixedPrompts& answers = *prompts;
    auto previousPrompts = Prompts::install(std::move(prompts));

    // Opening on an order with 50 lines -------------------------------------------------------
    {
        RawOpening raw(db, idOT);
        const bench::Side bare{{}, [&] { raw.read(); }};

        // The loads the editor runs when it is shown, on modules of its own kind.
        TDM_OrdenesTrabajo DMOT;
        TDM_Clientes DMC;
        TDM_Vehiculos DMV;
        TDM_MarcasModelos DMMM;
        const bench::Side loads{{}, [&] { editorLoads(DMOT, DMC, DMV, DMMM, idOT); }};
        const bench::Timing t = bench::compare(runs, loads, bare, 20);
        if (DMOT.tbOTMontos.recordCount() != kLines || DMMM.tbMarcasModelos.isEmpty())
            throw std::runtime_error("the order was not loaded whole");
        allMet &= bench::report(QStringLiteral("the editor's loads: an order with %1 lines (%2 rows raw)")
                                    .arg(kLines)
                                    .arg(raw.rows.size()),
                                t, kTarget);

        // The whole opening: the window made, then shown (its loads and controls
        // filled, laid out), then painted.
        std::unique_ptr<TfrmOrdenDeTrabajoAE> editor;
        const auto make = [&] {
            editor = std::make_unique<TfrmOrdenDeTrabajoAE>();
            editor->idOT = idOT;
        };
        bench::report(QStringLiteral("  editor made"), bench::compare(runs, {[&] { editor.reset(); }, make}, bare), 0);
        bench::report(QStringLiteral("  made and shown"), bench::compare(runs, {[&] { editor.reset(); }, [&] {
                                                                                   make();
                                                                                   editor->show();
                                                                               }},
                                                                         bare),
                      0);
        bench::report(QStringLiteral("  made, shown and painted"),
                      bench::compare(runs, {[&] { editor.reset(); }, [&] {
                                                make();
                                                editor->show();
                                                settle();
                                            }},
                                     bare),
                      0);
        const auto shown = [&] {
            editor.reset();
            make();
            editor->show();
        };
        bench::report(QStringLiteral("  its first paint alone"), bench::compare(runs, {shown, settle}, bare), 0);
        if (child<DBGrid>(*editor, "grdMontos")->visibleRowCount() != kLines)
            throw std::runtime_error("the editor does not show the order's lines");
    }

    // Opening on the same order holding 20 photos ----------------------------------------------
    {
        constexpr int kPhotos = 20;
        const QString file = QDir::current().filePath(QStringLiteral("foto20.jpg"));
        {
            QFile out(file);
            if (!out.open(QIODevice::WriteOnly) || out.write(phonePhoto(4000, 3000)) < 0)
                throw std::runtime_error("cannot write the photo");
        }
        // Stored as "Agregar" stores it: upright, JPEG of quality 85.
        const QByteArray jpeg = pictures::toJpeg(pictures::readFile(file, true), 85);
        const int withPhotos = copyWithPhotos(idOT, kPhotos, jpeg);
        std::printf("  order %d: the order above with %d photos of 12 megapixels (%.1f MB stored each)\n",
                    withPhotos, kPhotos, jpeg.size() / 1048576.0);

        TDM_OrdenesTrabajo DMOT;
        TDM_Clientes DMC;
        TDM_Vehiculos DMV;
        TDM_MarcasModelos DMMM;
        const auto loads = [&](int id) { return [&, id] { editorLoads(DMOT, DMC, DMV, DMMM, id); }; };
        constexpr double kPhotoTarget = 1.5;
        std::printf("  with the photos (first column) beside the same order without them (second column):\n");
        allMet &= bench::report(QStringLiteral("  the editor's loads"),
                                bench::compare(runs, {{}, loads(withPhotos)}, {{}, loads(idOT)}, 20), kPhotoTarget);
        if (DMOT.tbOTImg.recordCount() != 0)
            throw std::runtime_error("the order without photos lists some");
        loads(withPhotos)();
        if (DMOT.tbOTImg.recordCount() != kPhotos)
            throw std::runtime_error("the order's photos are not listed");

        std::unique_ptr<TfrmOrdenDeTrabajoAE> editor;
        const auto opening = [&](int id) {
            return bench::Side{[&] { editor.reset(); }, [&, id] {
                                   editor = std::make_unique<TfrmOrdenDeTrabajoAE>();
                                   editor->idOT = id;
                                   editor->show();
                                   settle();
                               }};
        };
        allMet &= bench::report(QStringLiteral("  opening the editor (made, shown, painted)"),
                                bench::compare(runs, opening(withPhotos), opening(idOT)), kPhotoTarget);

        // Memory: what the open editor holds (the heap in use, which freed memory
        // kept by the process does not blur), then the page of photos shown.
        const auto heldBy = [&](const std::function<void()>& act) {
            const double before = heapInUseMb();
            act();
            return heapInUseMb() - before;
        };
        editor.reset();
        const double plain = heldBy([&] { opening(idOT).body(); });
        editor.reset();
        const double photos = heldBy([&] { opening(withPhotos).body(); });
        const double page = heldBy([&] {
            child<QTabWidget>(*editor, "PC_Estadios")->setCurrentWidget(child<QWidget>(*editor, "tabImagenes"));
            settle();
        });
        std::printf("    memory the open editor holds: %.1f MB with the photos, %.1f MB without; the \"Imagenes\""
                    " page shown (one photo read and shown): %.1f MB more\n",
                    photos, plain, page);
        editor.reset();

        // The list as it was read before: every column, the pictures' bytes included.
        bench::Statement whole(db, QStringLiteral("SELECT idImagenOT, refOT, imagen, texto FROM ImagenesOT"
                                                  " WHERE (refOT = :refOT)"));
        bench::Statement keys(db, DMOT.qImagenesPorOT.sql());
        std::vector<bench::Row> rows;
        const auto list = [&](bench::Statement& statement) {
            return bench::Side{[&] { rows.clear(); }, [&] {
                                   sqlite3_bind_int64(statement, statement.param(":refOT"), withPhotos);
                                   statement.readAll(rows);
                               }};
        };
        const bench::Timing lists = bench::compare(runs, list(keys), list(whole));
        std::printf("    its list of photos, raw: %.3f ms as read now (keys and descriptions), %.1f ms with the"
                    " bytes as it was read before (%.0f MB)\n",
                    lists.ours, lists.raw, kPhotos * jpeg.size() / 1048576.0);
        std::printf("    plan: %s\n", bench::plan(db, DMOT.qImagenesPorOT.sql()).c_str());
        DM_General->cnxBase.execute(QStringLiteral("DELETE FROM ImagenesOT"));
    }

    // One sheet to PDF ---------------------------------------------------------------------
    {
        const QDir templates(QStringLiteral(TALLER_REPORTS_DIR));
        for (const QString& name : templates.entryList({QStringLiteral("ot_*.lrf")}))
            QFile::copy(templates.filePath(name), name);
        answers.pdf = QDir::current().filePath(QStringLiteral("orden.pdf"));
        int pages = 0;
        const bench::Side sheet{[&] { QFile::remove(answers.pdf); }, [&] {
                                    TDM_rptOrdenesDeTrabajo impresion;
                                    impresion.ImprimirEgreso(idOT, ReportModule::Salida::ArchivoPDF);
                                    pages = impresion.elReporte.pageCount();
                                }};
        RawOpening raw(db, idOT);
        const bench::Timing t = bench::compare(runs, sheet, {{}, [&] { raw.read(); }});
        if (!QFile::exists(answers.pdf) || pages < 1)
            throw std::runtime_error("the sheet was not written");
        bench::report(QStringLiteral("\"Egreso con montos\" to PDF (%1 lines, %2 pages)").arg(kLines).arg(pages), t, 0);
        std::printf("    %.0f sheets per second, PDF %.0f KB\n", 1000.0 / std::max(t.ours, 1e-9),
                    QFile(answers.pdf).size() / 1024.0);
    }

    // Adding a photo ---------------------------------------------------------------------------
    const auto addingAPhoto = [&](int width, int height) {
        answers.photo = QDir::current().filePath(QStringLiteral("foto.jpg"));
        {
            QFile file(answers.photo);
            if (!file.open(QIODevice::WriteOnly) || file.write(phonePhoto(width, height)) < 0)
                throw std::runtime_error("cannot write the photo");
        }
        const qint64 photoBytes = QFileInfo(answers.photo).size();
        // Added where the user adds it: on the "Imagenes" page, which shows it.
        TfrmOrdenDeTrabajoAE editor;
        editor.idOT = idOT;
        editor.show();
        child<QTabWidget>(editor, "PC_Estadios")->setCurrentWidget(child<QWidget>(editor, "tabImagenes"));
        settle();
        auto* agregar = child<QAbstractButton>(editor, "btnAgregarImg");
        const auto forget = [] {
            DM_General->cnxBase.execute(QStringLiteral("DELETE FROM ImagenesOT"));
        };

        // Memory first: the peak while one photo is added, over what the process held. What
        // earlier steps freed (making the photo, for one) goes back to the system first, or
        // the photo would reuse it unseen.
        forget();
        malloc_trim(0);
        const long before = bench::statusKb("VmRSS");
        bench::resetPeakMemory();
        agregar->click();
        settle();
        const long peak = bench::statusKb("VmHWM");
        const qint64 stored =
            bench::scalar(db, qPrintable(QStringLiteral("SELECT length(imagen) FROM ImagenesOT WHERE refOT = %1").arg(idOT)));
        if (stored == 0)
            throw std::runtime_error("the photo was not stored");

        // Bare: Qt's reader (turned upright) and JPEG writer, and a raw insert.
        bench::Statement insert(db, QStringLiteral("INSERT INTO ImagenesOT (refOT, imagen, texto) VALUES (?1, ?2, ?3)"));
        const bench::Side bare{forget, [&] {
                                   QImageReader reader(answers.photo);
                                   reader.setAutoTransform(true);
                                   const QImage image = reader.read();
                                   QByteArray jpeg;
                                   QBuffer buffer(&jpeg);
                                   buffer.open(QIODevice::WriteOnly);
                                   QImageWriter writer(&buffer, "jpeg");
                                   writer.setQuality(85);
                                   writer.write(image);
                                   sqlite3_reset(insert);
                                   sqlite3_bind_int64(insert, 1, idOT);
                                   sqlite3_bind_blob(insert, 2, jpeg.constData(), int(jpeg.size()), SQLITE_STATIC);
                                   sqlite3_bind_text(insert, 3, "Frente", -1, SQLITE_STATIC);
                                   sqlite3_step(insert);
                                   sqlite3_reset(insert);
                               }};
        const bench::Timing t = bench::compare(std::max(3, runs / 3), {forget, [&] {
                                                                           agregar->click();
                                                                           settle();
                                                                       }},
                                               bare);
        bench::report(QStringLiteral("adding a %1-megapixel photo (%2 MB file, %3 MB stored)")
                          .arg(qRound(width * double(height) / 1e6))
                          .arg(photoBytes / 1048576.0, 0, 'f', 1)
                          .arg(stored / 1048576.0, 0, 'f', 1),
                      t, 0);
        std::printf("    peak resident memory %.0f MB, %.0f MB over the %.0f MB held before\n", peak / 1024.0,
                    (peak - before) / 1024.0, before / 1024.0);
        forget();
    };
    addingAPhoto(4000, 3000);
    addingAPhoto(8160, 6144);

    Prompts::install(std::move(previousPrompts));
    return allMet;
}

} // namespace windowbench
