#pragma once

#include "errors.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;

namespace report {

// Everything the report engine refuses: a template it cannot read or write, an
// object of the wrong kind, a printer that is not there.
class ReportError : public Error {
public:
    using Error::Error;
};

// Writes the engine's files (templates, prepared reports, PDF) whole or not
// at all; raises ReportError naming the file, the old one left as it was.
void writeWhole(const QString& fileName, const QByteArray& bytes);
// The same for a file written by `fill` into the device it is given, front to
// back, never held whole in memory.
void writeWhole(const QString& fileName, const std::function<void(QIODevice& device)>& fill);

// Lengths in a template are millimetres; font sizes are points.
struct PageSetup {
    double width = 210;
    double height = 297;
    double marginLeft = 10;
    double marginTop = 10;
    double marginRight = 10;
    double marginBottom = 10;

    double bodyWidth() const { return width - marginLeft - marginRight; }
    double bodyHeight() const { return height - marginTop - marginBottom; }
};

enum class BandKind {
    ReportTitle,
    PageHeader,
    MasterHeader,
    MasterData,
    DetailHeader,
    DetailData,
    DetailFooter,
    MasterFooter,
    ReportSummary,
    PageFooter,
};

QString bandKindName(BandKind kind);
// Raises ReportError for an unknown name.
BandKind bandKindFromName(const QString& name);
const QList<BandKind>& allBandKinds();

enum class ObjectType { Text, Picture, Line, Frame };

// Common part of every object on a band: a name and a box relative to the band.
class ReportObject {
public:
    virtual ~ReportObject() = default;
    virtual ObjectType type() const = 0;
    virtual std::unique_ptr<ReportObject> clone() const = 0;

    QString name;
    QRectF rect; // mm, relative to the band's top-left corner
};

// Which sides of a box get a border.
struct Borders {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    double width = 0.25; // mm
    QColor color = Qt::black;

    bool any() const { return left || top || right || bottom; }
    QString sides() const; // "LTRB" subset
    void setSides(const QString& sides);
};

class TextObject : public ReportObject {
public:
    ObjectType type() const override { return ObjectType::Text; }
    std::unique_ptr<ReportObject> clone() const override { return std::make_unique<TextObject>(*this); }

    QString text; // literal text with [expressions]
    QString fontFamily = QStringLiteral("DejaVu Sans");
    double fontSize = 9; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
    Qt::Alignment hAlign = Qt::AlignLeft; // left, centre, right or justify
    Qt::Alignment vAlign = Qt::AlignTop;  // top, middle or bottom
    bool wordWrap = false;
    // Grows the box downwards to show the whole text; the band grows with it and
    // objects below it move down, so long memo text is never cut.
    bool stretch = false;
    double padding = 0.8; // mm between the box and the text
    Borders borders;
    QColor fill; // invalid: transparent
};

class PictureObject : public ReportObject {
public:
    ObjectType type() const override { return ObjectType::Picture; }
    std::unique_ptr<ReportObject> clone() const override { return std::make_unique<PictureObject>(*this); }

    // Replaces the picture with the one read from the device (format from its
    // content). Raises ReportError when the bytes are not a picture.
    void loadFromStream(QIODevice& device);

    QImage picture;
    bool keepAspect = true; // scaled to fit and centred; otherwise stretched to the box
    Borders borders;
};

class LineObject : public ReportObject {
public:
    ObjectType type() const override { return ObjectType::Line; }
    std::unique_ptr<ReportObject> clone() const override { return std::make_unique<LineObject>(*this); }

    // The line runs from the box's top-left to its bottom-right corner: a zero
    // height gives a horizontal line, a zero width a vertical one.
    double width = 0.3; // mm
    QColor color = Qt::black;
};

class FrameObject : public ReportObject {
public:
    ObjectType type() const override { return ObjectType::Frame; }
    std::unique_ptr<ReportObject> clone() const override { return std::make_unique<FrameObject>(*this); }

    double width = 0.3; // mm, 0 for no outline
    QColor color = Qt::black;
    QColor fill; // invalid: transparent
    double radius = 0; // mm, rounded corners
};

class Band {
public:
    Band() = default;
    Band(const Band& other);
    Band& operator=(const Band& other);
    Band(Band&&) = default;
    Band& operator=(Band&&) = default;

    BandKind kind = BandKind::MasterData;
    double height = 10; // mm
    QString dataset;    // data bands: the dataset whose rows repeat it
    // Headers: printed again at the top of every page that the section continues on.
    bool repeatOnEveryPage = false;

    std::vector<std::unique_ptr<ReportObject>> objects;
};

// A report template: page, bands in printing order, objects.
class Template {
public:
    PageSetup page;
    QString title;
    std::vector<Band> bands;

    // Raise ReportError naming the file and, for XML faults, the line and column.
    void load(const QString& fileName);
    void loadFromData(const QByteArray& data, const QString& sourceName = QString());
    void save(const QString& fileName) const;
    QByteArray toData() const;

    void clear();
    ReportObject* findObject(const QString& name) const; // without regard to case; nullptr when absent
    // Puts the band where its kind prints, after the bands of its own kind.
    Band& addBand(BandKind kind);
};

} // namespace report
