// bench_settings: the settings file (KVO.XML) read and written as the program
// does at its start and end, with more and more attributes.
//
//   bench_settings [RUNS]
//
// Files of the program's own keys plus 1,000, 10,000 and 100,000 other
// attributes (about 20 bytes each), and one of the program's keys with a
// picture of 3 MB in Base64. Each is read (the file loaded, then the keys
// the start reads looked up) and written back after one change. Reading must
// cost time in proportion to the file's size: the target is a cost per
// megabyte for 100,000 attributes within 2x of that for 10,000.
#include "benchsupport.h"
#include "errors.h"
#include "xmlconfig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The keys the program reads at its start.
const char* const kKeys[] = {"PATHBD",        "NAMEBD",      "NAMELIB",      "ULTIMAORDENTRABAJO", "CK_UPD",
                             "IMG_FONDO",     "NormalLeft",  "NormalTop",    "NormalWidth",        "NormalHeight",
                             "RestoredLeft",  "RestoredTop", "RestoredWidth", "RestoredHeight",    "WindowState",
                             "LOGO_IMPRESION"};

QByteArray settingsFile(int extra, qsizetype pictureBytes)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Varendal PATHBD=\"/srv/taller/\" "
                      "NAMEBD=\"velmora.db\" NAMELIB=\"sqlite3.dll\" ULTIMAORDENTRABAJO=\"1520\" CK_UPD=\"1\" "
                      "NormalLeft=\"10\" NormalTop=\"10\" NormalWidth=\"1200\" NormalHeight=\"700\" "
                      "RestoredLeft=\"10\" RestoredTop=\"10\" RestoredWidth=\"1200\" RestoredHeight=\"700\" "
                      "WindowState=\"0\" LOGO_IMPRESION=\"--\" IMG_FONDO=\"";
    if (pictureBytes > 0) {
        QByteArray picture(pictureBytes, '\0');
        for (qsizetype i = 0; i < picture.size(); ++i)
            picture[i] = char((i * 131) ^ (i >> 7));
        text += picture.toBase64();
    } else {
        text += "--";
    }
    text += '"';
    for (int i = 0; i < extra; ++i)
        text += " Clave" + QByteArray::number(i) + "=\"valor " + QByteArray::number(i) + '"';
    return text + "/>\n";
}

double medianMs(int runs, const std::function<void()>& body)
{
    std::vector<double> times;
    for (int i = 0; i <= runs; ++i) { // the first is a warm-up
        QElapsedTimer clock;
        clock.start();
        body();
        if (i > 0)
            times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

int benchSettings(int& argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int runs = args.size() > 1 ? args.at(1).toInt() : 9;
    if (runs <= 0)
        throw Error(QStringLiteral("uso: bench_settings [RUNS]"));
    QTemporaryDir dir;
    if (!dir.isValid())
        throw Error(QStringLiteral("no se puede crear una carpeta temporal"));
    const QString path = dir.filePath(QStringLiteral("KVO.XML"));

    struct Case {
        const char* what;
        int extra;
        qsizetype picture;
    };
    const Case cases[] = {{"1,000 more attributes", 1000, 0},
                          {"10,000 more attributes", 10000, 0},
                          {"100,000 more attributes", 100000, 0},
                          {"a picture of 3 MB (4 MB of Base64)", 0, 3'000'000}};
    std::printf("%-36s %10s %12s %12s %14s\n", "KVO.XML", "size", "read", "written", "read per MB");
    std::vector<double> perMbRead;
    for (const Case& c : cases) {
        const QByteArray bytes = settingsFile(c.extra, c.picture);
        const auto writeOriginal = [&] {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
                throw Error(QStringLiteral("no se puede escribir %1").arg(path));
        };
        writeOriginal();
        qsizetype found = 0;
        const double read = medianMs(runs, [&] {
            XmlConfig config(path, QStringLiteral("Varendal"));
            config.load();
            found = 0;
            for (const char* key : kKeys)
                found += config.hasKey(QString::fromLatin1(key));
        });
        if (found != qsizetype(std::size(kKeys)))
            throw Error(QStringLiteral("faltan claves en la lectura"));
        XmlConfig config(path, QStringLiteral("Varendal"));
        config.load();
        int round = 0;
        const double written = medianMs(runs, [&] {
            config.setValue(QStringLiteral("ULTIMAORDENTRABAJO"), ++round);
            config.flush();
        });
        const double perMb = read / (double(bytes.size()) / 1e6);
        std::printf("%-36s %7.2f MB %9.1f ms %9.1f ms %11.1f ms\n", c.what, double(bytes.size()) / 1e6, read, written,
                    perMb);
        std::fflush(stdout);
        perMbRead.push_back(perMb);
    }
    const double growth = perMbRead[2] / perMbRead[1];
    const bool met = growth <= 2;
    std::printf("reading, cost per MB of 100,000 attributes over that of 10,000: %.2f (target 2.0x: %s)\n", growth,
                met ? "met" : "MISSED");
    return met ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runGuarded("bench_settings", benchSettings, argc, argv);
}
