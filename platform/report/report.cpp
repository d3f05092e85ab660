/*
 * Turns a report template and its named datasets into prepared pages of positioned items.
 * compile() binds each text object's template to literal pieces, dataset fields or builtins once.
 * layoutBand() then evaluates them for the current rows and wraps them with layoutText(), and
 * place() fits each laid band on the current page, opening and closing pages and cutting tall
 * bands between text lines. Each laid band keeps its text in its own UTF-8 pool, which is copied
 * into the page's pool when the band is emitted. Page numbers are written as placeholder
 * characters and replaced once the page total is known, and Preparer moves its pages and overflow
 * list back into the Report at the end of run().
 */
#include "report.h"

#include "busy.h"
#include "expression.h"
#include "layout.h"
#include "memtable.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>
#include <algorithm>
#include <unordered_map>

namespace report {

namespace {

// Tolerance in millimetres for comparing positions and heights, so rounding does not push a band
// that fits exactly onto the next page or drop a line that just fits.
constexpr double kEpsilon = 1e-6;
// Placeholder that evaluate() writes for the current page number; run() replaces it once every
// page exists.
const QChar kPageToken(0xE000);
// Placeholder for the total page count, replaced in the same pass as the page number.
const QChar kPagesToken(0xE001);
// Byte sequences that run() searches for in each page's UTF-8 text, so that only items still
// holding a placeholder get decoded and rewritten.
const QByteArrayView kPageTokenUtf8("\xee\x80\x80");
const QByteArrayView kPagesTokenUtf8("\xee\x80\x81");

// Text is measured at the resolution of the PDF writer, so line breaks are the
// same on paper, in the PDF and on screen.
constexpr double kRefDpi = 1200.0;
// Millimetres to reference pixels: 1200 / 25.4 is about 47.24 px per mm, so a 50 mm wide box gives
// about 2362 px to fit text into.
constexpr double kPxPerMm = kRefDpi / 25.4;

// A number printed without a format: as its field shows it, with the decimals
// its display format allows (money with its sign), grouped in thousands as
// every figure on paper is: a quantity of "###.####" prints 1234,5678 as
// "1.234,5678" and 1,5 as "1,5".
QString printedNumber(const FieldDef& def, double value)
{
    // A currency field ignores its display format and goes through formatCurrency.
    return def.currency ? formatCurrency(value) : formatFloat(value, def.displayFormat, true);
}

// A 1x1 monochrome image set to 1200 dpi; fonts and layouts measured against it report widths in
// reference pixels. It is built once on first use and shared.
const QImage& referenceDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        // 1200 / 0.0254 is about 47244.09, rounded to 47244 dots per metre.
        const int dotsPerMeter = int(kRefDpi / 0.0254 + 0.5);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

// Shifts an item and its first text line together by dy millimetres; moving only one of them would
// let the text drift inside its box. A negative dy moves the item up.
void moveDown(PreparedItem& item, double dy)
{
    item.y = float(item.y + dy);
    item.textTop = float(item.textTop + dy);
}

} // namespace

// ---------------------------------------------------------------------------
// Text measuring shared by the preparation and the designer.

TextStyle::TextStyle(const TextObject& object)
{
    // Builds the font from the object's settings and measures it on the reference device, so every
    // width here is in reference pixels.
    font = QFont(object.fontFamily);
    font.setPointSizeF(object.fontSize);
    font.setBold(object.bold);
    font.setItalic(object.italic);
    font.setUnderline(object.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Any letter spacing turns the shaper's ligatures off: an "fi" drawn as one
    // glyph would come out of the PDF as "ﬁ", and a search for "filtro" would miss it.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.02);
    // Latin text needs no shaping engine; skipping it makes both the measuring
    // here and the drawing on paper much cheaper.
    font.setStyleStrategy(QFont::PreferNoShaping);
    // Held through shared_ptr, so copies of a style share the same metrics and advance cache.
    metrics = std::make_shared<QFontMetricsF>(font, &referenceDevice());
    // Line spacing turned from reference pixels into millimetres; layoutText gives each line this
    // height.
    lineHeight = metrics->lineSpacing() / kPxPerMm;
    // Per-character advance cache for codes below 256, filled lazily by estimate(); -1 marks a
    // character that has not been measured yet.
    advances = std::make_shared<std::array<double, 256>>();
    advances->fill(-1);
}

double TextStyle::estimate(const QString& text) const
{
    // Sum of the characters' own advances: no shaping, so it misses kerning,
    // which callers allow for with a margin.
    double width = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // A character outside the cache range makes the whole string be measured at once instead.
        if (u >= 256)
            return metrics->horizontalAdvance(text);
        // A reference into the cache, so each character is measured at most once per style.
        double& advance = (*advances)[u];
        if (advance < 0)
            advance = metrics->horizontalAdvance(c);
        width += advance;
    }
    return width;
}

// Decides without a full measurement when the estimate is clear of the width by 6% plus one pixel
// either way, and measures properly only in between. With 1000 px: an estimate of 900 gives 955 <
// 1000 and fits; 1070 exceeds 1061 and does not; 950 gives 1008, which is too close, so it is
// measured.
bool TextStyle::fits(const QString& text, double widthPx) const
{
    const double estimated = estimate(text);
    if (estimated * 1.06 + 1 < widthPx)
        return true;
    if (estimated > widthPx * 1.06 + 1)
        return false;
    return metrics->horizontalAdvance(text) <= widthPx;
}

// Lays out one text in rect (millimetres): splits it into paragraphs, fits or wraps each to the
// width inside the padding, then sizes the box and places the block vertically. The lines go into
// pool as UTF-8 joined by '\n', and the item records their offset and length. If whole is given,
// it is set to whether all the text shows uncut.
PreparedItem layoutText(const TextObject& object, const TextStyle& style, const QString& rawText, const QRectF& rect,
                        QByteArray& pool, bool* whole)
{
    const double pad = object.padding;
    // Clamped so that padding wider than the box gives zero width, never a negative one.
    const double innerWidth = std::max(0.0, rect.width() - 2 * pad);
    const double innerPx = innerWidth * kPxPerMm;
    bool fitted = true;
    // The lines joined by '\n'; most texts are one line that fits, kept as it came.
    QString lines;
    // The first line is assigned rather than appended, so a one-line text is never joined or
    // copied.
    int count = 0;
    auto addLine = [&](const QString& line) {
        if (count++ == 0)
            lines = line;
        else
            lines += QLatin1Char('\n') + line;
    };

    if (!rawText.isEmpty()) {
        QString text = rawText;
        // Carriage returns are dropped so CRLF line ends split the same way as '\n'.
        if (text.contains(QLatin1Char('\r')))
            text.remove(QLatin1Char('\r'));
        const QStringList paragraphs =
            text.contains(QLatin1Char('\n')) ? text.split(QLatin1Char('\n')) : QStringList{text};
        for (const QString& paragraph : paragraphs) {
            // Without word wrap each paragraph is one line. It is kept whole if it fits, kept
            // whole but flagged if the box stretches, and otherwise cut with an ellipsis at the
            // right.
            if (!object.wordWrap) {
                if (style.fits(paragraph, innerPx)) {
                    addLine(paragraph);
                } else if (object.stretch) {
                    addLine(paragraph); // runs past the box rather than lose its end
                    fitted = false;
                } else {
                    addLine(style.metrics->elidedText(paragraph, Qt::ElideRight, innerPx));
                    fitted = false;
                }
                continue;
            }
            // An empty paragraph keeps its blank line, and one that fits skips the cost of
            // building a QTextLayout.
            if (paragraph.isEmpty() || style.fits(paragraph, innerPx)) {
                addLine(paragraph);
                continue;
            }
            QTextLayout layout(paragraph, style.font, &referenceDevice());
            QTextOption option;
            // Breaks at word boundaries where it can, and inside a word only when that word is
            // wider than the line.
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (;;) {
                QTextLine line = layout.createLine();
                if (!line.isValid())
                    break;
                line.setLineWidth(innerPx);
                QString piece = paragraph.mid(line.textStart(), line.textLength());
                // Drops the spaces where the line broke, so the stored line ends at its last
                // visible character.
                while (!piece.isEmpty() && piece.back().isSpace())
                    piece.chop(1);
                addLine(piece);
            }
            layout.endLayout();
        }
    }

    const double lineHeight = style.lineHeight;
    double height = rect.height();
    // A stretching box grows to hold every line plus padding but never shrinks below its designed
    // height.
    if (object.stretch) {
        height = std::max(height, count * lineHeight + 2 * pad);
    } else if (count > 1) {
        // A fixed box keeps the lines that fit; one line always shows.
        const int fits = std::max(1, int((height - 2 * pad + kEpsilon) / lineHeight));
        if (fits < count) {
            // Walks to the fits-th '\n' and truncates there: with fits 2, "a\nb\nc" finds index 1,
            // then 3, and leaves "a\nb".
            qsizetype end = -1;
            for (int i = 0; i < fits; ++i)
                end = lines.indexOf(QLatin1Char('\n'), end + 1);
            lines.truncate(end);
            count = fits;
            fitted = false;
        }
    }

    const double block = count * lineHeight;
    // Top alignment keeps the top padding, bottom alignment keeps the bottom padding, and centring
    // places the block in the middle of the whole height.
    double top = rect.y() + pad;
    if (object.vAlign & Qt::AlignVCenter)
        top = rect.y() + (height - block) / 2;
    else if (object.vAlign & Qt::AlignBottom)
        top = rect.y() + height - pad - block;

    PreparedItem item;
    // y, h and textTop share rect's frame, which is band-relative during preparation; emitBand
    // later adds the band's position on the page.
    item.y = float(rect.y());
    item.h = float(height);
    item.textTop = float(top);
    // Stored as an offset into the pool rather than a pointer, so the item stays valid when the
    // pool grows or is copied.
    item.textStart = quint32(pool.size());
    pool += lines.toUtf8();
    item.textLength = quint32(pool.size()) - item.textStart;
    if (whole)
        *whole = fitted;
    return item;
}

// A non-text object needs only its vertical extent. A normalized box has a positive height even
// when it was drawn upward.
PreparedItem layoutShape(const ReportObject& object, const QRectF& rect)
{
    // A line keeps its box as it is: it runs from its top-left to its bottom-right corner.
    const QRectF box = object.type() == ObjectType::Line ? rect : rect.normalized();
    PreparedItem item;
    item.y = float(box.y());
    item.h = float(box.height());
    return item;
}

// ---------------------------------------------------------------------------

Report::Report(QObject* parent) : QObject(parent), m_clock([] { return QDateTime::currentDateTime(); }) {}

Report::~Report() = default;

// Loads into a temporary first, so if loading throws, the current template is left unchanged. Any
// prepared pages belonged to the old template and are dropped.
void Report::loadFromFile(const QString& fileName)
{
    Template loaded;
    loaded.load(fileName);
    m_template = std::move(loaded);
    m_fileName = fileName;
    m_prepared.clear();
    m_preparedFromFile = false;
}

void Report::saveToFile(const QString& fileName) const { m_template.save(fileName); }

// Names compare case-insensitively. A name already present has its table replaced in place,
// keeping its position, which becomes the dataset index used during preparation.
void Report::addDataset(const QString& name, MemTable* table)
{
    for (auto& entry : m_datasets) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            entry.second = table;
            return;
        }
    }
    m_datasets.emplace_back(name, table);
}

// Returns null when no dataset has the name.
MemTable* Report::dataset(const QString& name) const
{
    for (const auto& entry : m_datasets)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return entry.second;
    return nullptr;
}

ReportObject* Report::findObject(const QString& name) const { return m_template.findObject(name); }

// Returns null when no object has the name but throws when one exists and is not a picture, so a
// missing object is told apart from a wrong one.
PictureObject* Report::findPicture(const QString& name) const
{
    ReportObject* object = findObject(name);
    if (!object)
        return nullptr;
    auto* picture = dynamic_cast<PictureObject*>(object);
    if (!picture)
        throw ReportError(QStringLiteral("El objeto \"%1\" del reporte no es una imagen").arg(name));
    return picture;
}

// ---------------------------------------------------------------------------
// Preparation: bands laid out over the datasets, cut into pages.

class Preparer {
public:
    // Keeps references to the report and its template, which must outlive it, and a copy of the
    // page setup. run() accumulates into the members and moves its output away, so each Preparer
    // runs once.
    explicit Preparer(Report& report) : m_report(report), m_template(report.m_template), m_page(m_template.page) {}

    void run();

private:
    // One part of a text object's template: a literal, or an expression already bound to dataset
    // and field indexes or to a builtin, so evaluation needs no lookup of datasets or fields by
    // name.
    struct Piece {
        bool expression = false;
        QString literal;
        ExpressionRef::Kind kind = ExpressionRef::Kind::Name;
        // -1 until the expression is bound to a dataset; Count pieces keep field at -1.
        int dataset = -1;
        int field = -1;
        enum class Builtin { None, Date, Time, Page, Pages } builtin = Builtin::None;
        QString name;
        QString format;
    };
    // constant stays true while no piece is an expression; then constantText holds the joined
    // literals and evaluate() returns it as is.
    struct CompiledText {
        std::vector<Piece> pieces;
        TextStyle style;
        bool constant = true;
        QString constantText;
    };
    struct CompiledObject {
        quint32 index = 0; // in the prepared report's objects
        // Null for any object that is not text.
        std::unique_ptr<CompiledText> text;
    };
    // A band laid out at the top of an empty page, its items' text in its own pool.
    struct LaidBand {
        // The band's designed height plus whatever its stretched texts added.
        double height = 0;
        std::vector<PreparedItem> items;
        // The band's own text pool; the items' textStart values point into it until emitBand
        // copies them to the page.
        QByteArray text;
        // Each overflow has page 0 until emitBand records the page the band landed on.
        std::vector<TextOverflow> overflows;
    };

    int datasetIndex(const QString& name) const;
    int requireDataset(const QString& name, const QString& where) const;
    void compile();
    QString evaluate(const CompiledText& text);
    QString fieldText(int dataset, int field, const QString& format) const;
    QString sumText(int dataset, int field, const QString& format);
    LaidBand layoutBand(const Band& band);

    void openPage();
    void closePage();
    void place(LaidBand band);
    void emitBand(LaidBand& band, double top);
    // Emits the band where the page's body is filled up to, below it.
    void emitAt(LaidBand& band)
    {
        // m_y counts from the top of the body, so the top margin is added to get the position on
        // the page.
        emitBand(band, m_page.marginTop + m_y);
        m_y += band.height;
    }
    bool cut(LaidBand& band, double available, double pageRoom, LaidBand& first);
    int lineCount(const LaidBand& band, const PreparedItem& item) const;
    // Body height left after reserving room for the page footers, which closePage prints just
    // below this limit.
    double capacity() const { return m_page.bodyHeight() - m_footerHeight; }
    // Each band is laid out for the current rows and placed before the next band is laid out, so
    // field values match the row in effect.
    void printSection(const std::vector<const Band*>& bands) { for (const Band* b : bands) place(layoutBand(*b)); }
    std::vector<const Band*> bandsOf(BandKind kind) const;

    Report& m_report;
    const Template& m_template;
    const PageSetup m_page;
    std::vector<MemTable*> m_tables;
    // Current row per dataset, in the same order as m_tables and the report's datasets.
    std::vector<int> m_rows;
    std::unordered_map<const ReportObject*, CompiledObject> m_compiled;
    std::vector<const ReportObject*> m_sources; // the template object of each prepared object
    // Column totals cached per dataset and field for the whole run.
    std::unordered_map<qint64, double> m_sums;
    // Taken once, so every page shows the same date and time.
    QDateTime m_now;

    PreparedReport m_out;
    std::vector<TextOverflow> m_overflows;
    bool m_pageOpen = false;
    double m_y = 0;          // mm used of the current page's body
    // The body height taken up by headers on the current page; a page is fresh while nothing has
    // been placed below this.
    double m_freshY = 0;     // where the first band of a page starts
    double m_footerHeight = 0;
    // Headers printed again after the page headers on every new page.
    std::vector<const Band*> m_repeatHeaders;
    // While set, place() emits bands without breaking pages, so printing headers never opens
    // another page.
    bool m_inHeaders = false;
};

// Same case-insensitive match as Report::dataset, but returns the position, which indexes m_tables
// and m_rows.
int Preparer::datasetIndex(const QString& name) const
{
    for (size_t i = 0; i < m_report.m_datasets.size(); ++i)
        if (m_report.m_datasets[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int Preparer::requireDataset(const QString& name, const QString& where) const
{
    const int index = datasetIndex(name);
    // Also throws when the dataset was added with a null table, so later code can dereference any
    // table it gets from here.
    if (index < 0 || !m_tables[size_t(index)])
        throw ReportError(QStringLiteral("El reporte usa el conjunto de datos desconocido \"%1\" en %2").arg(name, where));
    return index;
}

// Registers every template object in the prepared report in band order and compiles each text
// once. Unknown datasets and fields throw ReportError here, before any page is produced.
void Preparer::compile()
{
    for (const Band& band : m_template.bands) {
        for (const auto& object : band.objects) {
            // m_sources is pushed in the same order, and run() looks it up by an item's object
            // index.
            const quint32 index = m_out.addObject(*object, m_page.marginLeft);
            m_sources.push_back(object.get());
            if (object->type() != ObjectType::Text) {
                m_compiled.emplace(object.get(), CompiledObject{index, nullptr});
                continue;
            }
            const auto* text = static_cast<const TextObject*>(object.get());
            auto compiled = std::make_unique<CompiledText>(CompiledText{{}, TextStyle(*text), true, QString()});
            // The text's template in brackets, used only to locate the text in error messages.
            const QString where = QStringLiteral("[%1]").arg(text->text);
            for (const TextPiece& raw : splitText(text->text)) {
                Piece piece;
                piece.expression = raw.isExpression;
                if (!raw.isExpression) {
                    piece.literal = raw.text;
                    compiled->pieces.push_back(piece);
                    continue;
                }
                const ExpressionRef ref = parseExpression(raw.text);
                piece.kind = ref.kind;
                piece.format = raw.format;
                if (ref.kind == ExpressionRef::Kind::Name) {
                    // Builtin names match case-insensitively; any other name stays None and is
                    // asked of the report's value callback at evaluation time.
                    const QString lower = ref.name.toLower();
                    if (lower == QLatin1String("date"))
                        piece.builtin = Piece::Builtin::Date;
                    else if (lower == QLatin1String("time"))
                        piece.builtin = Piece::Builtin::Time;
                    else if (lower == QLatin1String("page"))
                        piece.builtin = Piece::Builtin::Page;
                    else if (lower == QLatin1String("pages"))
                        piece.builtin = Piece::Builtin::Pages;
                    piece.name = ref.name;
                } else {
                    piece.dataset = requireDataset(ref.dataset, where);
                    // A count needs only the dataset; a field or sum also needs the field to
                    // exist.
                    if (ref.kind != ExpressionRef::Kind::Count) {
                        MemTable* table = m_tables[size_t(piece.dataset)];
                        piece.field = table->fieldIndex(ref.field);
                        if (piece.field < 0)
                            throw ReportError(QStringLiteral("El conjunto de datos \"%1\" no tiene el campo \"%2\" (%3)")
                                                  .arg(ref.dataset, ref.field, where));
                    }
                }
                compiled->constant = false;
                compiled->pieces.push_back(piece);
            }
            // A text with no expressions is joined once here and never re-evaluated.
            if (compiled->constant) {
                for (const Piece& piece : compiled->pieces)
                    compiled->constantText += piece.literal;
            }
            m_compiled.emplace(object.get(), CompiledObject{index, std::move(compiled)});
        }
    }
}

// Reads the field at the dataset's current row; a row out of range, as in an empty table, gives
// empty text. An explicit format wins, an unformatted float goes through printedNumber, and
// anything else prints as the table displays it.
QString Preparer::fieldText(int dataset, int field, const QString& format) const
{
    MemTable* table = m_tables[size_t(dataset)];
    const int row = m_rows[size_t(dataset)];
    if (row < 0 || row >= table->rowCount())
        return QString();
    const QVariant value = table->valueAt(row, field);
    if (!format.isEmpty())
        return formatValue(value, format);
    const FieldDef& def = table->fieldDef(field);
    if (def.kind == FieldKind::Float && !value.isNull())
        return printedNumber(def, value.toDouble());
    return table->displayTextAt(row, field);
}

QString Preparer::sumText(int dataset, int field, const QString& format)
{
    MemTable* table = m_tables[size_t(dataset)];
    // Packs dataset and field into one key, e.g. dataset 1 and field 3 give 0x100000003.
    const qint64 key = (qint64(dataset) << 32) | qint64(field);
    auto found = m_sums.find(key);
    if (found == m_sums.end()) {
        double total = 0;
        // Sums every row of the table, not just the current one, and does it once per field; the
        // total is the same wherever it prints.
        for (int row = 0; row < table->rowCount(); ++row)
            total += table->valueAt(row, field).toDouble();
        found = m_sums.emplace(key, total).first;
    }
    const double total = found->second;
    if (!format.isEmpty())
        return formatValue(total, format);
    return printedNumber(table->fieldDef(field), total);
}

// Builds the text for the rows in effect. Page numbers are not known yet, so they are written as
// placeholders.
QString Preparer::evaluate(const CompiledText& text)
{
    if (text.constant)
        return text.constantText;
    QString result;
    for (const Piece& piece : text.pieces) {
        if (!piece.expression) {
            result += piece.literal;
            continue;
        }
        switch (piece.kind) {
        case ExpressionRef::Kind::Field:
            result += fieldText(piece.dataset, piece.field, piece.format);
            break;
        case ExpressionRef::Kind::Sum:
            result += sumText(piece.dataset, piece.field, piece.format);
            break;
        case ExpressionRef::Kind::Count:
            result += QString::number(m_tables[size_t(piece.dataset)]->rowCount());
            break;
        case ExpressionRef::Kind::Name:
            switch (piece.builtin) {
            case Piece::Builtin::Date:
                result += formatValue(m_now.date(), piece.format);
                break;
            case Piece::Builtin::Time:
                // Time defaults to hours and minutes when no format is given; the date passes its
                // format through even when it is empty.
                result += formatValue(m_now.time(), piece.format.isEmpty() ? QStringLiteral("HH:mm") : piece.format);
                break;
            case Piece::Builtin::Page:
                result += kPageToken;
                break;
            case Piece::Builtin::Pages:
                result += kPagesToken;
                break;
            case Piece::Builtin::None: {
                QVariant value;
                // With no callback, or when the callback returns false, the expression prints
                // nothing.
                if (m_report.m_getValue && m_report.m_getValue(piece.name, value))
                    result += formatValue(value, piece.format);
                break;
            }
            }
            break;
        }
    }
    return result;
}

// Lays out every object of a band for the current rows, relative to the band's top. When any text
// stretches, objects are visited top-down and each is pushed down by the largest shift plus growth
// of an object ending above it. E.g. a text at 0-5 mm that grows to 12 mm pushes an object at 6 mm
// down by 7, to 13 mm, and the band grows by 7.
Preparer::LaidBand Preparer::layoutBand(const Band& band)
{
    LaidBand laid;
    const size_t n = band.objects.size();
    laid.items.reserve(n);

    bool anyStretch = false;
    for (const auto& object : band.objects)
        if (object->type() == ObjectType::Text && static_cast<const TextObject&>(*object).stretch)
            anyStretch = true;

    // Objects below a stretched text move down by as much as it grew.
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    // A stable sort keeps objects with equal tops in template order.
    if (anyStretch)
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return band.objects[a]->rect.normalized().top() < band.objects[b]->rect.normalized().top();
        });
    std::vector<double> shift(n, 0), growth(n, 0);
    double bandGrowth = 0;
    for (size_t k = 0; k < n; ++k) {
        const size_t i = order[k];
        const ReportObject& object = *band.objects[i];
        const QRectF original = object.rect.normalized();
        if (anyStretch) {
            for (size_t p = 0; p < k; ++p) {
                const size_t j = order[p];
                // Only objects that end at or above this one's top push it; an object beside a
                // grown text stays put.
                if (growth[j] > 0 && band.objects[j]->rect.normalized().bottom() <= original.top() + kEpsilon)
                    shift[i] = std::max(shift[i], shift[j] + growth[j]);
            }
        }
        QRectF rect = object.rect.translated(0, shift[i]);
        const CompiledObject& compiled = m_compiled.at(&object);
        if (compiled.text) {
            const auto& text = static_cast<const TextObject&>(object);
            const QString value = evaluate(*compiled.text);
            bool whole = true;
            laid.items.push_back(layoutText(text, compiled.text->style, value, rect, laid.text, &whole));
            // Zero for a fixed box, whose height stays that of rect.
            growth[i] = laid.items.back().h - rect.height();
            if (!whole)
                laid.overflows.push_back({0, text.name.isEmpty() ? text.text : text.name, value});
        } else {
            laid.items.push_back(layoutShape(object, rect));
        }
        laid.items.back().object = compiled.index;
        bandGrowth = std::max(bandGrowth, shift[i] + growth[i]);
    }
    laid.height = band.height + bandGrowth;
    return laid;
}

// Matching bands in template order.
std::vector<const Band*> Preparer::bandsOf(BandKind kind) const
{
    std::vector<const Band*> result;
    for (const Band& band : m_template.bands)
        if (band.kind == kind)
            result.push_back(&band);
    return result;
}

// Starts a page and prints the page headers, then the repeating headers. m_freshY records where
// the body bands begin below them.
void Preparer::openPage()
{
    PreparedPage page;
    page.width = m_page.width;
    page.height = m_page.height;
    // Reserves about what the previous page used, so a listing's pages grow without repeated
    // reallocation.
    if (!m_out.pages.empty()) {
        page.items.reserve(m_out.pages.back().items.size() + 16);
        page.text.reserve(m_out.pages.back().text.size() + 512);
    }
    m_out.pages.push_back(std::move(page));
    m_pageOpen = true;
    m_y = 0;
    m_inHeaders = true;
    printSection(bandsOf(BandKind::PageHeader));
    const auto repeats = m_repeatHeaders;
    printSection(repeats);
    m_inHeaders = false;
    m_freshY = m_y;
}

// Opens a page first if none is open, so a report ends on a page that carries its footers.
void Preparer::closePage()
{
    if (!m_pageOpen)
        openPage();
    // The footers start right where capacity() ends the body.
    double y = m_page.marginTop + m_page.bodyHeight() - m_footerHeight;
    for (const Band* band : bandsOf(BandKind::PageFooter)) {
        // Footers never move to another page.
        LaidBand laid = layoutBand(*band);
        emitBand(laid, y);
        y += laid.height;
    }
    // A listing holds thousands of pages: no room is left over in any of them.
    PreparedPage& page = m_out.pages.back();
    // Gives back the spare room left by the reservation in openPage.
    page.items.shrink_to_fit();
    page.text.squeeze();
    m_pageOpen = false;
}

// Moves each item from band-relative to page positions and copies its text into the page's pool,
// rewriting textStart. Overflows get the 1-based number of the current page.
void Preparer::emitBand(LaidBand& band, double top)
{
    PreparedPage& page = m_out.pages.back();
    for (PreparedItem& item : band.items) {
        moveDown(item, top);
        if (item.textLength > 0) {
            const qsizetype start = page.text.size();
            page.text += QByteArrayView(band.text).sliced(item.textStart, item.textLength);
            item.textStart = quint32(start);
        }
        page.items.push_back(item);
    }
    for (TextOverflow& overflow : band.overflows) {
        overflow.page = int(m_out.pages.size());
        m_overflows.push_back(std::move(overflow));
    }
    band.overflows.clear();
}

// Lines are joined by '\n', so a text holds one more line than it has newlines.
int Preparer::lineCount(const LaidBand& band, const PreparedItem& item) const
{
    if (item.textLength == 0)
        return 0;
    return int(QByteArrayView(band.text).sliced(item.textStart, item.textLength).count('\n')) + 1;
}

// Splits band at available millimetres from its top into first, emitted now, and the rest left in
// band. It returns false when nothing goes to first. pageRoom is a fresh page's free body height.
bool Preparer::cut(LaidBand& band, double available, double pageRoom, LaidBand& first)
{
    // Whole objects go to the part they fit in; text is cut between lines. An
    // object that no page could hold stays where it starts and runs over.
    std::vector<PreparedItem> rest;
    for (PreparedItem& item : band.items) {
        const QRectF rect = m_out.rectOf(item);
        const double top = rect.top();
        const double bottom = rect.bottom();
        const int lines = m_out.kindOf(item) == ObjectType::Text ? lineCount(band, item) : 0;
        const bool unsplittable = lines < 2;
        // An item stays on this page when it ends above the cut, or when it cannot be split,
        // starts above the cut and is taller than any page could hold.
        if (bottom <= available + kEpsilon
            || (unsplittable && top < available - kEpsilon && rect.height() > pageRoom + kEpsilon)) {
            first.items.push_back(item);
            continue;
        }
        // An item starting below the cut, or one of zero or one line crossing it, moves whole to
        // the next part.
        if (top >= available - kEpsilon || unsplittable) {
            rest.push_back(item);
            continue;
        }
        const double lineHeight = m_out.objects[item.object].lineHeight;
        int fit = 0;
        // Counts the lines whose bottom is above the cut: textTop 2, line height 5 and available
        // 13 give bottoms 7, 12 and 17, so fit is 2.
        while (fit < lines && item.textTop + (fit + 1) * lineHeight <= available + kEpsilon)
            ++fit;
        if (fit == 0) {
            rest.push_back(item);
            continue;
        }
        // The first `fit` lines stay; the others go on with the same spacing.
        qsizetype at = item.textStart;
        for (int i = 0; i < fit; ++i)
            at = band.text.indexOf('\n', at) + 1;
        const double padTop = item.textTop - top;
        PreparedItem tail = item;
        tail.textStart = quint32(at);
        tail.textLength = item.textStart + item.textLength - quint32(at);
        tail.textTop = float(item.textTop + fit * lineHeight);
        tail.y = float(tail.textTop - padTop);
        tail.h = float(bottom - tail.y);
        // The kept part loses the '\n' that ended its last line.
        item.textLength = quint32(at - 1) - item.textStart;
        // Text end plus the same padding, capped at the cut: top 1, textTop 2 and two lines of 5
        // give min(13, 13) - 1 = 12.
        item.h = float(std::min(available, item.textTop + fit * lineHeight + padTop) - top);
        first.items.push_back(item);
        rest.push_back(tail);
    }
    if (first.items.empty()) {
        band.items = std::move(rest);
        return false;
    }
    // The rest moves up so its highest item starts at 0; if nothing remains, it moves up by the
    // whole cut.
    double next = available;
    for (const PreparedItem& item : rest)
        next = std::min(next, m_out.rectOf(item).top());
    for (PreparedItem& item : rest)
        moveDown(item, -next);
    // The first part takes all the room given, so the page counts as full.
    first.height = available;
    // The first part gets a copy of the whole pool, since its items keep their old offsets.
    first.text = band.text;
    first.overflows = std::move(band.overflows);
    band.overflows.clear();
    band.items = std::move(rest);
    band.height = std::max(0.0, band.height - next);
    return true;
}

// Puts a laid band on the current page, starting new pages as needed. A band that fits is emitted,
// one that would fit on a fresh page starts one, and a taller band is cut, with the rest carried
// over until nothing is left.
void Preparer::place(LaidBand band)
{
    if (!m_pageOpen)
        openPage();
    for (;;) {
        const double available = capacity() - m_y;
        // Headers are emitted even when they do not fit, since breaking a page here would reopen
        // the headers.
        if (band.height <= available + kEpsilon || m_inHeaders) {
            emitAt(band);
            return;
        }
        // Fresh means nothing but headers is on the page, so a new page would give no more room.
        const bool fresh = m_y <= m_freshY + kEpsilon;
        if (!fresh && band.height <= capacity() - m_freshY + kEpsilon) {
            closePage();
            openPage();
            continue;
        }
        // Taller than a page: fill this page and carry the rest over.
        LaidBand first;
        // When nothing fits above the cut, the band can only overflow if the page is already
        // fresh; otherwise a new page is tried.
        if (!cut(band, available, capacity() - m_freshY, first)) {
            if (fresh) {
                // Nothing can be cut off (one picture taller than the page): let it overflow.
                emitAt(band);
                return;
            }
            closePage();
            openPage();
            continue;
        }
        emitAt(first);
        if (band.items.empty())
            return;
        closePage();
        openPage();
    }
}

// Snapshots the time and tables and compiles. Then it prints the title and master headers, and for
// each master row the master data with that row's detail headers, detail rows and detail footer.
// It finishes with the master footer and summary, closes the last page and fills in page numbers.
void Preparer::run()
{
    m_now = m_report.m_clock ? m_report.m_clock() : QDateTime::currentDateTime();
    for (const auto& entry : m_report.m_datasets)
        m_tables.push_back(entry.second);
    // Every row starts at 0, so a field printed outside its data loop reads the table's first row.
    m_rows.assign(m_tables.size(), 0);
    compile();

    // Footer room is reserved at the footers' designed heights.
    for (const Band* band : bandsOf(BandKind::PageFooter))
        m_footerHeight += band->height;

    printSection(bandsOf(BandKind::ReportTitle));

    const auto masterData = bandsOf(BandKind::MasterData);
    const auto detailData = bandsOf(BandKind::DetailData);
    auto repeating = [](const std::vector<const Band*>& bands) {
        std::vector<const Band*> result;
        for (const Band* band : bands)
            if (band->repeatOnEveryPage)
                result.push_back(band);
        return result;
    };
    // Gives the row count to loop over and sets dataset to its index, or -1. No bands give 0
    // passes, and bands bound to no dataset give one pass.
    auto loopOf = [&](const std::vector<const Band*>& bands, int& dataset) {
        dataset = -1;
        if (bands.empty())
            return 0;
        QString name = bands.front()->dataset;
        if (name.isEmpty())
            name = m_report.m_mainDataset;
        if (name.isEmpty())
            return 1; // bound to nothing: printed once
        // The first band's dataset, or the main one, drives all bands of that kind.
        dataset = requireDataset(name, QStringLiteral("la banda %1").arg(bandKindName(bands.front()->kind)));
        return m_tables[size_t(dataset)]->rowCount();
    };

    const auto masterHeaders = bandsOf(BandKind::MasterHeader);
    const auto detailHeaders = bandsOf(BandKind::DetailHeader);
    printSection(masterHeaders);
    for (const Band* band : repeating(masterHeaders))
        m_repeatHeaders.push_back(band);

    int masterSet = -1;
    const int masterRows = loopOf(masterData, masterSet);
    for (int row = 0; row < masterRows; ++row) {
        if (masterSet >= 0)
            m_rows[size_t(masterSet)] = row;
        printSection(masterData);
        if (detailData.empty())
            continue;
        int detailSet = -1;
        const int detailRows = loopOf(detailData, detailSet);
        printSection(detailHeaders);
        // A detail's repeating headers stay in the list only while that master row's details
        // print.
        const size_t kept = m_repeatHeaders.size();
        for (const Band* band : repeating(detailHeaders))
            m_repeatHeaders.push_back(band);
        for (int detailRow = 0; detailRow < detailRows; ++detailRow) {
            if (detailSet >= 0)
                m_rows[size_t(detailSet)] = detailRow;
            printSection(detailData);
        }
        m_repeatHeaders.resize(kept);
        printSection(bandsOf(BandKind::DetailFooter));
    }
    m_repeatHeaders.clear();
    printSection(bandsOf(BandKind::MasterFooter));
    printSection(bandsOf(BandKind::ReportSummary));
    closePage();

    // Page numbers are known only now. They go into the lines already laid
    // out; a line that grows past its box is reported like any other.
    const QString total = QString::number(m_out.pages.size());
    for (size_t p = 0; p < m_out.pages.size(); ++p) {
        PreparedPage& page = m_out.pages[p];
        // A page with no placeholder bytes is skipped without decoding any item.
        if (!page.text.contains(kPageTokenUtf8) && !page.text.contains(kPagesTokenUtf8))
            continue;
        const QString number = QString::number(p + 1);
        std::vector<std::pair<PreparedItem*, QByteArray>> changed;
        qsizetype grown = 0;
        for (PreparedItem& item : page.items) {
            const QByteArrayView text = QByteArrayView(page.text).sliced(item.textStart, item.textLength);
            if (!text.contains(kPageTokenUtf8) && !text.contains(kPagesTokenUtf8))
                continue;
            // Decodes the item's text and puts in this page's number and the total.
            const QString replaced = page.textOf(item).replace(kPageToken, number).replace(kPagesToken, total);
            const auto& object = static_cast<const TextObject&>(m_out.objectOf(item));
            // Width of the item's first line in reference pixels, the same measure used when the
            // text was laid out.
            const double widthPx = m_out.lineRect(item, 0).width() * kPxPerMm;
            const TextStyle& style = m_compiled.at(m_sources[item.object]).text->style;
            // Each line that no longer fits adds its own overflow entry on this 1-based page.
            for (const QString& line : replaced.split(QLatin1Char('\n')))
                if (!style.fits(line, widthPx))
                    m_overflows.push_back({int(p + 1), object.name.isEmpty() ? object.text : object.name, replaced});
            changed.emplace_back(&item, replaced.toUtf8());
            grown += changed.back().second.size();
        }
        // The new texts go at the end of the page's text, grown once by just as much.
        page.text.reserve(page.text.size() + grown);
        for (auto& [item, text] : changed) {
            item->textStart = quint32(page.text.size());
            item->textLength = quint32(text.size());
            page.text += text;
        }
    }
    m_out.title = m_template.title;
    // Only here does the result reach the report, after every page is complete.
    m_report.m_prepared = std::move(m_out);
    m_report.m_overflows = std::move(m_overflows);
}

// Clears earlier results first, so a thrown ReportError or an empty template leaves nothing
// prepared. Returns false when there are no bands, and otherwise whether any page came out.
bool Report::prepareReport()
{
    markBusy();
    m_prepared.clear();
    m_overflows.clear();
    m_preparedFromFile = false;
    if (m_template.bands.empty())
        return false;
    Preparer(*this).run();
    return !m_prepared.pages.empty();
}

} // namespace report
