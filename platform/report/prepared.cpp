/*
 * Holds a report after preparation and moves it to and from a binary file. Each prepared object
 * owns a clone of a template object shifted across the page, plus the font and line height of
 * text; each page's items point at an object by index and give its vertical place and, for text, a
 * slice of the page's shared text. The geometry methods join the object's horizontal box with the
 * item's vertical one.
 */
#include "prepared.h"

#include "layout.h"

#include <QDataStream>
#include <QIODevice>
#include <cmath>

namespace report {

namespace {

// The file opens with these two words; a different first word means another kind of file, a
// different second one a layout this code does not read.
constexpr quint32 kMagic = 0x4c525031; // "LRP1"
constexpr quint32 kVersion = 1;

// Save and load apply the same settings, so the bytes read match those written: little-endian
// order, and every double written and read as a 4-byte float, so saved positions keep only single
// precision.
void setUp(QDataStream& stream)
{
    stream.setVersion(QDataStream::Qt_6_0);
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
}

} // namespace

QStringList PreparedReport::linesOf(const PreparedPage& page, const PreparedItem& item) const
{
    // A zero-length slice gives no lines; splitting an empty string would give one empty line
    // instead.
    if (item.textLength == 0)
        return {};
    return page.textOf(item).split(QLatin1Char('\n'));
}

QRectF PreparedReport::rectOf(const PreparedItem& item) const
{
    const QRectF& across = objectOf(item).rect;
    // Horizontal place from the object, vertical from the item; normalized so a negative height
    // still gives a box whose top lies above its bottom.
    return QRectF(across.x(), item.y, across.width(), item.h).normalized();
}

QLineF PreparedReport::lineOf(const PreparedItem& item) const
{
    const QRectF& across = objectOf(item).rect;
    // Not normalized, so the line keeps its direction from the box's top-left to its bottom-right
    // as the item places it.
    return QLineF(across.x(), item.y, across.x() + across.width(), item.y + item.h);
}

QRectF PreparedReport::lineRect(const PreparedItem& item, int line) const
{
    const PreparedObject& object = objects[item.object];
    const QRectF& across = object.source->rect;
    const double pad = object.source->type() == ObjectType::Text
                           ? static_cast<const TextObject&>(*object.source).padding
                           : 0.0;
    return QRectF(across.x() + pad, item.textTop + line * object.lineHeight, std::max(0.0, across.width() - 2 * pad),
                  object.lineHeight);
}

quint32 PreparedReport::addObject(const ReportObject& object, double left)
{
    PreparedObject prepared;
    // The clone carries the offset in its rect, so later geometry needs none; the returned index
    // is what items store as object.
    std::unique_ptr<ReportObject> source = object.clone();
    source->rect.translate(left, 0);
    prepared.source = std::move(source);
    if (object.type() == ObjectType::Text) {
        // Font and line height are worked out once per object, not per item; other types keep the
        // defaults.
        const TextStyle style(static_cast<const TextObject&>(object));
        prepared.font = style.font;
        prepared.lineHeight = style.lineHeight;
    }
    objects.push_back(std::move(prepared));
    return quint32(objects.size() - 1);
}

void PreparedReport::clear()
{
    title.clear();
    objects.clear();
    pages.clear();
}

void PreparedReport::save(QIODevice& device) const
{
    // The objects travel as a template of one band, in the template's own format.
    Template shapes;
    // Load insists on exactly one band and takes its objects in order, so index n here is index n
    // again after reading.
    Band& band = shapes.addBand(BandKind::ReportTitle);
    for (const PreparedObject& object : objects)
        band.objects.push_back(object.source->clone());

    QDataStream out(&device);
    setUp(out);
    // Header, objects and page count first, then each page followed by its items; load reads the
    // same fields in the same order.
    out << kMagic << kVersion << title << shapes.toData() << quint32(pages.size());
    for (const PreparedPage& page : pages) {
        out << page.width << page.height << page.text << quint32(page.items.size());
        for (const PreparedItem& item : page.items)
            out << item.y << item.h << item.textTop << item.object << item.textStart << item.textLength;
    }
    // Stream errors are checked once, after everything is written.
    if (out.status() != QDataStream::Ok)
        throw ReportError(QStringLiteral("No se puede escribir el reporte preparado: %1").arg(device.errorString()));
}

void PreparedReport::load(QIODevice& device, const QString& sourceName)
{
    // Every failure goes through here, naming the source in a ReportError.
    auto fail = [&](const QString& why) {
        throw ReportError(QStringLiteral("No se puede leer el reporte preparado \"%1\": %2").arg(sourceName, why));
    };
    QDataStream in(&device);
    setUp(in);
    quint32 magic = 0, version = 0;
    in >> magic >> version;
    // A short read or another first word means not a prepared report; the version is checked only
    // after that.
    if (in.status() != QDataStream::Ok || magic != kMagic)
        fail(QStringLiteral("no es un reporte preparado"));
    if (version != kVersion)
        fail(QStringLiteral("versión %1 desconocida").arg(version));

    // Everything is read into this local report; this object is replaced only after the last page
    // passes, so a failure leaves it as it was.
    PreparedReport loaded;
    QByteArray shapes;
    quint32 pageCount = 0;
    in >> loaded.title >> shapes >> pageCount;
    if (in.status() != QDataStream::Ok)
        fail(QStringLiteral("el archivo está incompleto"));
    Template sources;
    // Errors from reading the objects are raised again in the prepared-report wording.
    try {
        sources.loadFromData(shapes, sourceName);
    } catch (const ReportError& e) {
        fail(e.message());
    }
    if (sources.bands.size() != 1)
        fail(QStringLiteral("los objetos están dañados"));
    // Objects are added in band order, so their indices match those the items refer to.
    for (const auto& object : sources.bands.front().objects)
        loaded.addObject(*object);

    // Counts come from the file: nothing is reserved on their word alone.
    for (quint32 p = 0; p < pageCount; ++p) {
        // Pages and items are appended one at a time, so a huge count in a damaged file fails at
        // the end of the data instead of allocating first.
        PreparedPage page;
        quint32 itemCount = 0;
        in >> page.width >> page.height >> page.text >> itemCount;
        if (in.status() != QDataStream::Ok)
            fail(QStringLiteral("el archivo está incompleto"));
        if (!std::isfinite(page.width) || !std::isfinite(page.height) || page.width <= 0 || page.height <= 0)
            fail(QStringLiteral("la página %1 no tiene medidas válidas").arg(p + 1));
        for (quint32 i = 0; i < itemCount; ++i) {
            PreparedItem item;
            in >> item.y >> item.h >> item.textTop >> item.object >> item.textStart >> item.textLength;
            if (in.status() != QDataStream::Ok)
                fail(QStringLiteral("el archivo está incompleto"));
            // Each item must name an existing object, keep its text slice within the page text and
            // have finite coordinates. The sum is taken in 64 bits so a start of 0xFFFFFFFF with
            // length 1 cannot wrap to 0 and pass.
            if (item.object >= loaded.objects.size() || quint64(item.textStart) + item.textLength > quint64(page.text.size())
                || !std::isfinite(item.y) || !std::isfinite(item.h) || !std::isfinite(item.textTop))
                fail(QStringLiteral("la página %1 está dañada").arg(p + 1));
            page.items.push_back(item);
        }
        loaded.pages.push_back(std::move(page));
    }
    *this = std::move(loaded);
}

} // namespace report
