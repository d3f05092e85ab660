/*
 * Reads and writes report templates as XML. loadFromData walks the start elements in document
 * order, using Reader to turn attributes into values and to raise errors that carry the source
 * name, line and column. It builds a separate Template and assigns it to this one only when the
 * whole input has been read. toData writes the same element and attribute names back, leaving out
 * several values that match their defaults. The band-kind table supplies the names used in files
 * and the list returned by allBandKinds. writeWhole sends saves to wholefile and turns its
 * WriteError into ReportError.
 */
#include "model.h"

#include "pictures.h"
#include "wholefile.h"

#include <QBuffer>
#include <QFile>
#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>

namespace report {

namespace {

struct KindName {
    BandKind kind;
    const char* name;
};

// Each kind's name in files comes from this table. Reading matches the names case-insensitively,
// and allBandKinds lists the kinds in this table's order.
constexpr KindName kKindNames[] = {
    {BandKind::ReportTitle, "ReportTitle"},   {BandKind::PageHeader, "PageHeader"},
    {BandKind::MasterHeader, "MasterHeader"}, {BandKind::MasterData, "MasterData"},
    {BandKind::DetailHeader, "DetailHeader"}, {BandKind::DetailData, "DetailData"},
    {BandKind::DetailFooter, "DetailFooter"}, {BandKind::MasterFooter, "MasterFooter"},
    {BandKind::ReportSummary, "ReportSummary"}, {BandKind::PageFooter, "PageFooter"},
};

// Writes the shortest text that reads back as the same double, with "." as the decimal point: 10
// becomes "10" and 2.5 becomes "2.5".
QString num(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

// An invalid colour is written as an empty attribute, and Reader::color reads an empty attribute
// back as an invalid colour.
QString colorText(const QColor& color) { return color.isValid() ? color.name(QColor::HexRgb) : QString(); }

// Flags are tested in this order, so a combination is named by its first match. Anything unmatched
// is "left".
QString hAlignName(Qt::Alignment align)
{
    if (align & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (align & Qt::AlignRight)
        return QStringLiteral("right");
    if (align & Qt::AlignJustify)
        return QStringLiteral("justify");
    return QStringLiteral("left");
}

QString vAlignName(Qt::Alignment align)
{
    if (align & Qt::AlignVCenter)
        return QStringLiteral("middle");
    if (align & Qt::AlignBottom)
        return QStringLiteral("bottom");
    return QStringLiteral("top");
}

// Reads one element's attributes; faults carry the element's position.
class Reader {
public:
    // Reads the attributes of whatever element the stream is on now, so it must be used while the
    // stream sits on that element's start tag.
    Reader(QXmlStreamReader& xml, const QString& source) : m_xml(xml), m_source(source) {}

    // The position comes from the stream at the moment of the call, so errors point at the current
    // element.
    [[noreturn]] void fail(const QString& what) const
    {
        throw ReportError(QStringLiteral("No se puede leer el reporte \"%1\": %2 (línea %3, columna %4)")
                              .arg(m_source, what)
                              .arg(m_xml.lineNumber())
                              .arg(m_xml.columnNumber()));
    }

    bool has(const char* name) const { return m_xml.attributes().hasAttribute(QLatin1String(name)); }
    // A missing attribute gives the fallback, while a present but empty one gives an empty string.
    QString text(const char* name, const QString& fallback = QString()) const
    {
        const auto attrs = m_xml.attributes();
        return attrs.hasAttribute(QLatin1String(name)) ? attrs.value(QLatin1String(name)).toString() : fallback;
    }
    // A missing attribute gives the fallback. A present value that is empty or not a C-locale
    // number fails, so "2,5" is rejected.
    double number(const char* name, double fallback) const
    {
        if (!has(name))
            return fallback;
        bool ok = false;
        const double value = text(name).trimmed().toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("el atributo %1 no es un número").arg(QLatin1String(name)));
        return value;
    }
    // Accepts only 1, 0, true or false, after trimming and ignoring case. "yes" fails.
    bool flag(const char* name, bool fallback) const
    {
        if (!has(name))
            return fallback;
        const QString value = text(name).trimmed().toLower();
        if (value == QLatin1String("1") || value == QLatin1String("true"))
            return true;
        if (value == QLatin1String("0") || value == QLatin1String("false"))
            return false;
        fail(QStringLiteral("el atributo %1 debe ser 0 o 1").arg(QLatin1String(name)));
    }
    // An empty value means no colour, which differs from a missing attribute: color="" clears a
    // default rather than keeping it.
    QColor color(const char* name, const QColor& fallback) const
    {
        if (!has(name))
            return fallback;
        const QString value = text(name).trimmed();
        if (value.isEmpty())
            return QColor();
        QColor color = QColor::fromString(value);
        if (!color.isValid())
            fail(QStringLiteral("el atributo %1 no es un color").arg(QLatin1String(name)));
        return color;
    }
    QRectF rect() const
    {
        // Width and height are clamped to zero; x and y may be negative.
        return QRectF(number("x", 0), number("y", 0), std::max(0.0, number("w", 0)), std::max(0.0, number("h", 0)));
    }
    void borders(Borders& b) const
    {
        // The sides come from the "border" letters, while the width and colour keep the object's
        // current values when their attributes are missing.
        b.setSides(text("border"));
        b.width = number("borderWidth", b.width);
        b.color = color("borderColor", b.color);
    }

private:
    QXmlStreamReader& m_xml;
    QString m_source;
};

// The name is written only when it is set. The box is always written.
void writeCommon(QXmlStreamWriter& xml, const ReportObject& object)
{
    if (!object.name.isEmpty())
        xml.writeAttribute(QStringLiteral("name"), object.name);
    xml.writeAttribute(QStringLiteral("x"), num(object.rect.x()));
    xml.writeAttribute(QStringLiteral("y"), num(object.rect.y()));
    xml.writeAttribute(QStringLiteral("w"), num(object.rect.width()));
    xml.writeAttribute(QStringLiteral("h"), num(object.rect.height()));
}

// The width and colour are written only together with the sides, so they are not kept when any()
// reports false.
void writeBorders(QXmlStreamWriter& xml, const Borders& b)
{
    if (!b.any())
        return;
    xml.writeAttribute(QStringLiteral("border"), b.sides());
    xml.writeAttribute(QStringLiteral("borderWidth"), num(b.width));
    xml.writeAttribute(QStringLiteral("borderColor"), colorText(b.color));
}

} // namespace

// An unlisted kind gives an empty string.
QString bandKindName(BandKind kind)
{
    for (const auto& entry : kKindNames)
        if (entry.kind == kind)
            return QString::fromLatin1(entry.name);
    return QString();
}

// Comparison ignores case. An empty or unknown name throws.
BandKind bandKindFromName(const QString& name)
{
    for (const auto& entry : kKindNames)
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.kind;
    throw ReportError(QStringLiteral("Tipo de banda desconocido: \"%1\"").arg(name));
}

// Built once, on first use, from the table.
const QList<BandKind>& allBandKinds()
{
    static const QList<BandKind> kinds = [] {
        QList<BandKind> list;
        for (const auto& entry : kKindNames)
            list.append(entry.kind);
        return list;
    }();
    return kinds;
}

// The letters always come in L, T, R, B order, so all four sides give "LTRB".
QString Borders::sides() const
{
    QString s;
    if (left)
        s += QLatin1Char('L');
    if (top)
        s += QLatin1Char('T');
    if (right)
        s += QLatin1Char('R');
    if (bottom)
        s += QLatin1Char('B');
    return s;
}

// Reads the letters in any order and either case and ignores other characters. "bl" sets left and
// bottom, and an empty string clears every side.
void Borders::setSides(const QString& sides)
{
    const QString s = sides.toUpper();
    left = s.contains(QLatin1Char('L'));
    top = s.contains(QLatin1Char('T'));
    right = s.contains(QLatin1Char('R'));
    bottom = s.contains(QLatin1Char('B'));
}

// Reads the whole device. If decoding fails, the object keeps its previous picture and the error
// carries the object's name and the reader's reason.
void PictureObject::loadFromStream(QIODevice& device)
{
    // The program's picture reader: a picture too large to hold is refused before it is decoded.
    QString reason;
    QImage image = pictures::tryDecode(device.readAll(), &reason);
    if (image.isNull())
        throw ReportError(QStringLiteral("No se puede leer la imagen del objeto \"%1\": %2").arg(name, reason));
    picture = std::move(image);
}

// Each object is cloned, so the copy and the original never share objects.
Band::Band(const Band& other)
    : kind(other.kind), height(other.height), dataset(other.dataset), repeatOnEveryPage(other.repeatOnEveryPage)
{
    objects.reserve(other.objects.size());
    for (const auto& object : other.objects)
        objects.push_back(object->clone());
}

// Copies into a temporary first, so if a clone throws, this band is left unchanged.
Band& Band::operator=(const Band& other)
{
    if (this != &other) {
        Band copy(other);
        kind = copy.kind;
        height = copy.height;
        dataset = copy.dataset;
        repeatOnEveryPage = copy.repeatOnEveryPage;
        objects = std::move(copy.objects);
    }
    return *this;
}

void Template::clear()
{
    page = PageSetup();
    title.clear();
    bands.clear();
}

// Returns the first match in band order, then object order, ignoring case, or nullptr. An empty
// name matches the first unnamed object.
ReportObject* Template::findObject(const QString& name) const
{
    for (const Band& band : bands)
        for (const auto& object : band.objects)
            if (object->name.compare(name, Qt::CaseInsensitive) == 0)
                return object.get();
    return nullptr;
}

// Inserts before the first band whose kind has a larger enum value. A new band of a kind already
// present therefore goes after the existing ones of that kind.
Band& Template::addBand(BandKind kind)
{
    auto at = std::find_if(bands.begin(), bands.end(), [kind](const Band& b) { return int(b.kind) > int(kind); });
    Band band;
    band.kind = kind;
    return *bands.insert(at, std::move(band));
}

void Template::load(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("No se puede abrir el reporte \"%1\": %2").arg(fileName, file.errorString()));
    loadFromData(file.readAll(), fileName);
}

void Template::loadFromData(const QByteArray& data, const QString& sourceName)
{
    // The reader is created before the empty check so that even this failure reports a position.
    QXmlStreamReader xml(data);
    Reader r(xml, sourceName);
    if (data.trimmed().isEmpty())
        r.fail(QStringLiteral("el archivo está vacío"));
    // Built apart from this template; because every failure throws, a bad file leaves the current
    // template untouched.
    Template loaded;
    bool sawRoot = false;
    Band* band = nullptr;

    // Only start tags are handled, and nesting is not checked. An object is attached to the most
    // recently opened band even if it appears after that band's end tag.
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token != QXmlStreamReader::StartElement)
            continue;
        const auto tag = xml.name();
        // The first element must be <report>. Its version attribute is not read.
        if (!sawRoot) {
            if (tag != QLatin1String("report"))
                r.fail(QStringLiteral("el elemento raíz debe ser <report>"));
            sawRoot = true;
            loaded.title = r.text("title");
            continue;
        }
        if (tag == QLatin1String("page")) {
            PageSetup& p = loaded.page;
            p.width = r.number("width", p.width);
            p.height = r.number("height", p.height);
            p.marginLeft = r.number("left", p.marginLeft);
            p.marginTop = r.number("top", p.marginTop);
            p.marginRight = r.number("right", p.marginRight);
            p.marginBottom = r.number("bottom", p.marginBottom);
            // Checked only after all six values are read, so the margins are tested against the
            // final page size.
            if (p.bodyWidth() <= 0 || p.bodyHeight() <= 0)
                r.fail(QStringLiteral("los márgenes no dejan lugar en la página"));
        } else if (tag == QLatin1String("band")) {
            BandKind kind{};
            // The kind error is raised again through fail so that it gains the file and position.
            try {
                kind = bandKindFromName(r.text("kind"));
            } catch (const ReportError& e) {
                r.fail(e.message());
            }
            loaded.bands.emplace_back();
            // band is set again after every emplace_back, and it is used only until the next band.
            band = &loaded.bands.back();
            band->kind = kind;
            // A negative height is clamped to zero rather than rejected.
            band->height = std::max(0.0, r.number("height", band->height));
            band->dataset = r.text("dataset");
            band->repeatOnEveryPage = r.flag("repeat", false);
        } else if (tag == QLatin1String("text") || tag == QLatin1String("picture") || tag == QLatin1String("line")
                   || tag == QLatin1String("frame")) {
            if (!band)
                r.fail(QStringLiteral("<%1> fuera de una banda").arg(tag.toString()));
            std::unique_ptr<ReportObject> object;
            if (tag == QLatin1String("text")) {
                auto t = std::make_unique<TextObject>();
                t->fontFamily = r.text("font", t->fontFamily);
                // A size of zero or less is rejected.
                t->fontSize = r.number("size", t->fontSize);
                if (t->fontSize <= 0)
                    r.fail(QStringLiteral("tamaño de letra inválido"));
                t->bold = r.flag("bold", false);
                t->italic = r.flag("italic", false);
                t->underline = r.flag("underline", false);
                t->color = r.color("color", t->color);
                // Alignment names are matched exactly and are case-sensitive, unlike band kinds.
                const QString align = r.text("align", QStringLiteral("left"));
                if (align == QLatin1String("left"))
                    t->hAlign = Qt::AlignLeft;
                else if (align == QLatin1String("center"))
                    t->hAlign = Qt::AlignHCenter;
                else if (align == QLatin1String("right"))
                    t->hAlign = Qt::AlignRight;
                else if (align == QLatin1String("justify"))
                    t->hAlign = Qt::AlignJustify;
                else
                    r.fail(QStringLiteral("alineación desconocida \"%1\"").arg(align));
                const QString valign = r.text("valign", QStringLiteral("top"));
                if (valign == QLatin1String("top"))
                    t->vAlign = Qt::AlignTop;
                else if (valign == QLatin1String("middle"))
                    t->vAlign = Qt::AlignVCenter;
                else if (valign == QLatin1String("bottom"))
                    t->vAlign = Qt::AlignBottom;
                else
                    r.fail(QStringLiteral("alineación vertical desconocida \"%1\"").arg(valign));
                t->wordWrap = r.flag("wrap", false);
                t->stretch = r.flag("stretch", false);
                // A negative padding is clamped to zero.
                t->padding = std::max(0.0, r.number("padding", t->padding));
                r.borders(t->borders);
                t->fill = r.color("fill", QColor());
                object = std::move(t);
            } else if (tag == QLatin1String("picture")) {
                auto p = std::make_unique<PictureObject>();
                // The aspect ratio is kept unless keepAspect says otherwise.
                p->keepAspect = r.flag("keepAspect", true);
                r.borders(p->borders);
                object = std::move(p);
            } else if (tag == QLatin1String("line")) {
                auto l = std::make_unique<LineObject>();
                l->width = r.number("width", l->width);
                l->color = r.color("color", l->color);
                object = std::move(l);
            } else {
                auto f = std::make_unique<FrameObject>();
                f->width = r.number("width", f->width);
                f->color = r.color("color", f->color);
                f->fill = r.color("fill", QColor());
                f->radius = r.number("radius", 0);
                object = std::move(f);
            }
            object->name = r.text("name");
            object->rect = r.rect();
            if (object->type() == ObjectType::Line) {
                // A line's box may run to the left or upwards; only its corners matter.
                object->rect = QRectF(r.number("x", 0), r.number("y", 0), r.number("w", 0), r.number("h", 0));
            }
            // Reads the element's text and moves to its end tag. A child element sets a stream
            // error, which ends the loop and is reported after it.
            const QString content = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (xml.hasError())
                break;
            if (auto* t = dynamic_cast<TextObject*>(object.get())) {
                t->text = content;
            } else if (auto* p = dynamic_cast<PictureObject*>(object.get())) {
                // Picture content is Base64 and is decoded with Qt's default mode, which skips
                // invalid characters. Empty content leaves the picture null.
                const QByteArray bytes = QByteArray::fromBase64(content.toLatin1());
                if (!bytes.isEmpty()) {
                    QBuffer buffer;
                    buffer.setData(bytes);
                    buffer.open(QIODevice::ReadOnly);
                    try {
                        p->loadFromStream(buffer);
                    } catch (const ReportError& e) {
                        // Decoding errors are raised again with the file and position attached.
                        r.fail(e.message());
                    }
                }
            }
            band->objects.push_back(std::move(object));
        } else {
            r.fail(QStringLiteral("elemento desconocido <%1>").arg(tag.toString()));
        }
    }
    // Catches malformed XML and unexpected child elements, both of which stop the loop early.
    if (xml.hasError())
        r.fail(xml.errorString());
    // An input with no elements at all, such as only a declaration or comments, counts as empty.
    if (!sawRoot)
        r.fail(QStringLiteral("el archivo está vacío"));
    *this = std::move(loaded);
}

// Uses the same names that loadFromData reads. Flags, alignments, colours, padding and fill are
// written only when they differ from the values the reader falls back to or from the object
// defaults, which keeps files short.
QByteArray Template::toData() const
{
    QByteArray data;
    QXmlStreamWriter xml(&data);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("report"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    if (!title.isEmpty())
        xml.writeAttribute(QStringLiteral("title"), title);

    // The page is always written with all six values, so a file read back has an explicit page
    // size.
    xml.writeEmptyElement(QStringLiteral("page"));
    xml.writeAttribute(QStringLiteral("width"), num(page.width));
    xml.writeAttribute(QStringLiteral("height"), num(page.height));
    xml.writeAttribute(QStringLiteral("left"), num(page.marginLeft));
    xml.writeAttribute(QStringLiteral("top"), num(page.marginTop));
    xml.writeAttribute(QStringLiteral("right"), num(page.marginRight));
    xml.writeAttribute(QStringLiteral("bottom"), num(page.marginBottom));

    for (const Band& band : bands) {
        xml.writeStartElement(QStringLiteral("band"));
        xml.writeAttribute(QStringLiteral("kind"), bandKindName(band.kind));
        xml.writeAttribute(QStringLiteral("height"), num(band.height));
        if (!band.dataset.isEmpty())
            xml.writeAttribute(QStringLiteral("dataset"), band.dataset);
        if (band.repeatOnEveryPage)
            xml.writeAttribute(QStringLiteral("repeat"), QStringLiteral("1"));
        for (const auto& object : band.objects) {
            switch (object->type()) {
            case ObjectType::Text: {
                const auto& t = static_cast<const TextObject&>(*object);
                xml.writeStartElement(QStringLiteral("text"));
                writeCommon(xml, t);
                xml.writeAttribute(QStringLiteral("font"), t.fontFamily);
                xml.writeAttribute(QStringLiteral("size"), num(t.fontSize));
                if (t.bold)
                    xml.writeAttribute(QStringLiteral("bold"), QStringLiteral("1"));
                if (t.italic)
                    xml.writeAttribute(QStringLiteral("italic"), QStringLiteral("1"));
                if (t.underline)
                    xml.writeAttribute(QStringLiteral("underline"), QStringLiteral("1"));
                // Black is left out.
                if (t.color != QColor(Qt::black))
                    xml.writeAttribute(QStringLiteral("color"), colorText(t.color));
                if (hAlignName(t.hAlign) != QLatin1String("left"))
                    xml.writeAttribute(QStringLiteral("align"), hAlignName(t.hAlign));
                if (vAlignName(t.vAlign) != QLatin1String("top"))
                    xml.writeAttribute(QStringLiteral("valign"), vAlignName(t.vAlign));
                if (t.wordWrap)
                    xml.writeAttribute(QStringLiteral("wrap"), QStringLiteral("1"));
                if (t.stretch)
                    xml.writeAttribute(QStringLiteral("stretch"), QStringLiteral("1"));
                // Compared with a new TextObject's padding, so the default is not written.
                if (t.padding != TextObject().padding)
                    xml.writeAttribute(QStringLiteral("padding"), num(t.padding));
                writeBorders(xml, t.borders);
                if (t.fill.isValid())
                    xml.writeAttribute(QStringLiteral("fill"), colorText(t.fill));
                // The writer escapes the text, and readElementText gives it back unchanged.
                xml.writeCharacters(t.text);
                xml.writeEndElement();
                break;
            }
            case ObjectType::Picture: {
                const auto& p = static_cast<const PictureObject&>(*object);
                xml.writeStartElement(QStringLiteral("picture"));
                writeCommon(xml, p);
                if (!p.keepAspect)
                    xml.writeAttribute(QStringLiteral("keepAspect"), QStringLiteral("0"));
                writeBorders(xml, p.borders);
                // The picture is always stored as PNG, whatever format it was loaded from, and a
                // null picture leaves the element empty.
                if (!p.picture.isNull()) {
                    QBuffer buffer;
                    buffer.open(QIODevice::WriteOnly);
                    p.picture.save(&buffer, "PNG");
                    xml.writeCharacters(QString::fromLatin1(buffer.data().toBase64()));
                }
                xml.writeEndElement();
                break;
            }
            case ObjectType::Line: {
                const auto& l = static_cast<const LineObject&>(*object);
                // The line's box is written as it is, so a negative width or height survives and
                // is read back unclamped.
                xml.writeEmptyElement(QStringLiteral("line"));
                writeCommon(xml, l);
                xml.writeAttribute(QStringLiteral("width"), num(l.width));
                if (l.color != QColor(Qt::black))
                    xml.writeAttribute(QStringLiteral("color"), colorText(l.color));
                break;
            }
            case ObjectType::Frame: {
                const auto& f = static_cast<const FrameObject&>(*object);
                xml.writeEmptyElement(QStringLiteral("frame"));
                writeCommon(xml, f);
                xml.writeAttribute(QStringLiteral("width"), num(f.width));
                if (f.color != QColor(Qt::black))
                    xml.writeAttribute(QStringLiteral("color"), colorText(f.color));
                if (f.fill.isValid())
                    xml.writeAttribute(QStringLiteral("fill"), colorText(f.fill));
                // A radius of zero or less is left out, and the reader defaults it to 0.
                if (f.radius > 0)
                    xml.writeAttribute(QStringLiteral("radius"), num(f.radius));
                break;
            }
            }
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return data;
}

void Template::save(const QString& fileName) const
{
    writeWhole(fileName, toData());
}

namespace {

// Sends both writeWhole overloads to wholefile::write and turns its WriteError into a ReportError
// with the same message, so callers handle a single error type.
template <class Content>
void writeThroughTheDoor(const QString& fileName, const Content& content)
{
    try {
        wholefile::write(fileName, content);
    } catch (const WriteError& e) {
        throw ReportError(e.message());
    }
}

} // namespace

void writeWhole(const QString& fileName, const QByteArray& bytes)
{
    writeThroughTheDoor(fileName, bytes);
}

// Here the caller fills the device itself, instead of handing over bytes that are already built.
void writeWhole(const QString& fileName, const std::function<void(QIODevice& device)>& fill)
{
    writeThroughTheDoor(fileName, fill);
}

} // namespace report
