/*
 * Implements the report designer: a canvas that draws a template's bands and objects in
 * millimetres scaled to pixels, and a window that holds a tool bar, the canvas and a property
 * panel. The canvas reads the template through DesignerWindow::definition and reports edits back
 * by calling select or objectChanged. The window keeps the selection as two indices, m_band and
 * m_object, which currentBand and currentObject check before use. showProperties fills the panel
 * with m_updating set, so the panel's change signals, all routed to applyProperties, do not write
 * a half-filled panel back into the template. Saving goes through the Report, and preview builds a
 * separate sample Report with invented rows.
 */
#include "designerwindow.h"

#include "dialogparts.h"
#include "expression.h"
#include "layout.h"
#include "memtable.h"
#include "prompts.h"
#include "report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>
#include <map>
#include <memory>
#include <set>

namespace report {

namespace {

// Every dragged position, size and band height is rounded to this step in millimetres.
constexpr double kGrid = 0.5;   // mm
// Side of the painted resize square in millimetres; mousePressEvent accepts clicks in a square
// twice this wide, centred on the same corner.
constexpr double kHandle = 2.0; // mm

double snap(double mm) { return std::round(mm / kGrid) * kGrid; }

// Spanish caption for each band kind, used both on the canvas caption strips and as the items of
// the two band-kind combo boxes; a value outside the switch gives an empty string.
QString kindCaption(BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle: return QStringLiteral("Título del reporte");
    case BandKind::PageHeader: return QStringLiteral("Encabezado de página");
    case BandKind::MasterHeader: return QStringLiteral("Encabezado maestro");
    case BandKind::MasterData: return QStringLiteral("Datos maestro");
    case BandKind::DetailHeader: return QStringLiteral("Encabezado detalle");
    case BandKind::DetailData: return QStringLiteral("Datos detalle");
    case BandKind::DetailFooter: return QStringLiteral("Pie detalle");
    case BandKind::MasterFooter: return QStringLiteral("Pie maestro");
    case BandKind::ReportSummary: return QStringLiteral("Resumen del reporte");
    case BandKind::PageFooter: return QStringLiteral("Pie de página");
    }
    return QString();
}

// Creates a millimetre spin box with one decimal and steps of 0.5, matching kGrid, over the range
// min to 2000. The band height passes 0 so it cannot go negative, while positions and sizes allow
// values down to -1000.
QDoubleSpinBox* mmBox(QWidget* parent, const char* name, double min = -1000)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(min, 2000);
    box->setDecimals(1);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

} // namespace

// ---------------------------------------------------------------------------

DesignCanvas::DesignCanvas(DesignerWindow& designer) : QWidget(&designer), m_designer(designer)
{
    setObjectName(QStringLiteral("designCanvas"));
    // Mouse tracking delivers moves with no button held, which mouseMoveEvent answers by setting
    // the arrow cursor when no drag is active.
    setMouseTracking(true);
}

// Pixels per millimetre at 125% zoom: with a logical DPI of 96 this is 96 / 25.4 * 1.25 ≈ 4.72.
// paintEvent hands the same 1.25 to renderPage, so the rendered items line up with the outlines
// drawn from this scale.
double DesignCanvas::pxPerMm() const { return logicalDpiY() / 25.4 * 1.25; }

// Returns the top of a band's caption strip in millimetres from the page top. It starts at
// marginTop and adds, for each earlier band, its caption, its height and the gap. With marginTop
// 10 and a first band 20 mm high, band 1 starts at 10 + kCaption + 20 + kGap. Passing bands.size()
// gives the end of the last band, which sizeHint uses.
double DesignCanvas::bandTop(int band) const
{
    const Template& t = m_designer.definition();
    double y = t.page.marginTop;
    for (int i = 0; i < band; ++i)
        y += kCaption + t.bands[size_t(i)].height + kGap;
    return y;
}

// Pixel rectangle of a band's body: below its caption strip, starting at the left margin and as
// wide as the page body.
QRectF DesignCanvas::bandBody(int band) const
{
    const Template& t = m_designer.definition();
    const double top = bandTop(band) + kCaption;
    const double k = pxPerMm();
    return QRectF(t.page.marginLeft * k, top * k, t.page.bodyWidth() * k, t.bands[size_t(band)].height * k);
}

// Pixel rectangle of one object. Its rect is in millimetres relative to the top-left of the band
// body and is normalized first, so a rect typed with a negative width or height still gives a box
// with positive size.
QRectF DesignCanvas::objectRect(int band, int object) const
{
    const Template& t = m_designer.definition();
    const QRectF r = t.bands[size_t(band)].objects[size_t(object)]->rect.normalized();
    const double k = pxPerMm();
    const double top = bandTop(band) + kCaption;
    return QRectF((t.page.marginLeft + r.x()) * k, (top + r.y()) * k, r.width() * k, r.height() * k);
}

// Tall enough for the whole page or for all bands plus the bottom margin, whichever is larger; the
// +1 makes up for the truncation by int().
QSize DesignCanvas::sizeHint() const
{
    const Template& t = m_designer.definition();
    const double height = std::max(t.page.height, bandTop(int(t.bands.size())) + t.page.marginBottom);
    return QSize(int(t.page.width * pxPerMm()) + 1, int(height * pxPerMm()) + 1);
}

QPointF DesignCanvas::toMm(const QPointF& pixels) const { return pixels / pxPerMm(); }

// Builds a prepared page from the design first, then paints in layers: band captions and dashed
// band outlines, then the objects through the same renderPage the printed report uses, then every
// object's outline with the handle on the selected one.
void DesignCanvas::paintEvent(QPaintEvent*)
{
    const Template& t = m_designer.definition();
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const double k = pxPerMm();

    // The objects as they print, their text shown as written.
    PreparedReport shown;
    shown.pages.emplace_back();
    PreparedPage& page = shown.pages.back();
    page.width = t.page.width;
    page.height = t.page.height;
    for (size_t b = 0; b < t.bands.size(); ++b) {
        const double top = bandTop(int(b)) + kCaption;
        for (const auto& object : t.bands[b].objects) {
            // The returned index is stored in the item so renderPage can find the object the item
            // came from.
            const quint32 index = shown.addObject(*object, t.page.marginLeft);
            const QRectF r = object->rect.translated(t.page.marginLeft, top);
            PreparedItem item;
            if (object->type() == ObjectType::Text) {
                const auto& text = static_cast<const TextObject&>(*object);
                item = layoutText(text, TextStyle(text), text.text, r, page.text);
                item.h = float(r.height()); // the design box, not the stretched one
            } else {
                item = layoutShape(*object, r);
            }
            item.object = index;
            page.items.push_back(item);
        }
    }

    for (size_t b = 0; b < t.bands.size(); ++b) {
        const QRectF body = bandBody(int(b));
        const QRectF caption(body.left(), body.top() - kCaption * k, body.width(), kCaption * k);
        // The selected band's caption strip is drawn in blue and the others in grey.
        const bool selected = int(b) == m_designer.selectedBand();
        painter.fillRect(caption, selected ? QColor(0xc8, 0xdc, 0xf5) : QColor(0xe8, 0xe8, 0xe8));
        painter.setPen(QColor(0x50, 0x50, 0x50));
        QFont font = painter.font();
        font.setPointSizeF(7.5);
        painter.setFont(font);
        QString label = kindCaption(t.bands[b].kind);
        if (!t.bands[b].dataset.isEmpty())
            label += QStringLiteral(": ") + t.bands[b].dataset;
        painter.drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, label);
        painter.setPen(QPen(QColor(0xa0, 0xa0, 0xa0), 1, Qt::DashLine));
        painter.drawRect(body);
    }

    // Drawn after the band outlines, so objects lie over the dashed band borders.
    renderPage(painter, shown, page, logicalDpiY(), 1.25);

    // Outlines of every object, handles on the selected one.
    for (size_t b = 0; b < t.bands.size(); ++b) {
        for (size_t o = 0; o < t.bands[b].objects.size(); ++o) {
            const QRectF r = objectRect(int(b), int(o));
            // Only the object at the selected index in the selected band gets the solid blue
            // outline and the square at its bottom-right corner.
            const bool selected = int(b) == m_designer.selectedBand() && int(o) == m_designer.selectedObject();
            painter.setPen(QPen(selected ? QColor(0x20, 0x60, 0xd0) : QColor(0xc0, 0xc0, 0xc0), 1,
                                selected ? Qt::SolidLine : Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r);
            if (selected) {
                const double h = kHandle * k;
                painter.fillRect(QRectF(r.right() - h / 2, r.bottom() - h / 2, h, h), QColor(0x20, 0x60, 0xd0));
            }
        }
    }
}

// Tests hits in order: first the selected object's resize handle, then the bands from last to
// first. Inside each band, objects are tested from last to first, so the one painted on top wins.
// Next comes a 4 px strip around the band's bottom edge, which starts a height drag, then the
// caption or body, which selects only the band. A click that hits nothing clears the selection.
void DesignCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Template& t = m_designer.definition();
    const QPointF pos = event->position();
    const double k = pxPerMm();
    // The press point is kept in millimetres. Each move is measured as a delta from it and applied
    // to the saved start values, so snapping never builds up across moves.
    m_pressMm = toMm(pos);
    m_drag = Drag::None;

    // The handle of the selected object first, then objects from the top down.
    if (ReportObject* current = m_designer.currentObject()) {
        const QRectF r = objectRect(m_designer.selectedBand(), m_designer.selectedObject());
        const QRectF handle(r.right() - kHandle * k, r.bottom() - kHandle * k, 2 * kHandle * k, 2 * kHandle * k);
        if (handle.contains(pos)) {
            m_drag = Drag::Resize;
            // The rect from before the drag; every move recomputes the size from it, not from the
            // last snapped value.
            m_startRect = current->rect;
            return;
        }
    }
    for (int b = int(t.bands.size()) - 1; b >= 0; --b) {
        const QRectF body = bandBody(b);
        const auto& objects = t.bands[size_t(b)].objects;
        for (int o = int(objects.size()) - 1; o >= 0; --o) {
            // Objects get 3 px of slack on every side, which is what makes a line of height 0
            // possible to grab.
            if (objectRect(b, o).adjusted(-3, -3, 3, 3).contains(pos)) {
                m_designer.select(b, o);
                m_drag = Drag::Move;
                m_startRect = objects[size_t(o)]->rect;
                return;
            }
        }
        // A height drag starts only within 4 px above or below the band's bottom edge and within
        // the body's width.
        if (std::abs(pos.y() - body.bottom()) <= 4 && pos.x() >= body.left() && pos.x() <= body.right()) {
            m_designer.select(b);
            m_drag = Drag::BandHeight;
            m_startHeight = t.bands[size_t(b)].height;
            return;
        }
        const QRectF whole = body.adjusted(0, -kCaption * k, 0, 0);
        if (whole.contains(pos)) {
            m_designer.select(b);
            return;
        }
    }
    // An index of -1 makes currentBand and currentObject return null, so showProperties disables
    // both panel boxes.
    m_designer.select(-1);
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    if (m_drag == Drag::None) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    // Movement since the press in millimetres; positive y is downwards.
    const QPointF delta = toMm(pos) - m_pressMm;
    if (m_drag == Drag::BandHeight) {
        if (Band* band = m_designer.currentBand()) {
            // The height never goes below 0. The canvas is resized because every later band moves
            // down with this one.
            band->height = std::max(0.0, snap(m_startHeight + delta.y()));
            updateGeometry();
            resize(sizeHint());
            // Also refreshes the panel, so the band height box follows the drag.
            m_designer.objectChanged();
        }
        return;
    }
    ReportObject* object = m_designer.currentObject();
    if (!object)
        return;
    if (m_drag == Drag::Move) {
        // The new position is snapped: a start x of 2 and a drag of 3.3 mm gives snap(5.3) = 5.5.
        object->rect.moveTo(snap(m_startRect.x() + delta.x()), snap(m_startRect.y() + delta.y()));
    } else {
        // A line may shrink to 0 in either direction, since a horizontal line has height 0; every
        // other object keeps at least 1 mm.
        const double minimum = object->type() == ObjectType::Line ? 0.0 : 1.0;
        object->rect.setWidth(std::max(minimum, snap(m_startRect.width() + delta.x())));
        object->rect.setHeight(std::max(minimum, snap(m_startRect.height() + delta.y())));
    }
    m_designer.objectChanged();
}

// Any button release ends the drag.
void DesignCanvas::mouseReleaseEvent(QMouseEvent*) { m_drag = Drag::None; }

// ---------------------------------------------------------------------------

DesignerWindow::DesignerWindow(Report& report, QWidget* parent) : Form(parent), m_report(report)
{
    setObjectName(QStringLiteral("DesignerWindow"));
    // The title shows only the file's name without its folders, or "(sin archivo)" while the
    // report has no file.
    const QString file = report.fileName().isEmpty() ? QStringLiteral("(sin archivo)") : QFileInfo(report.fileName()).fileName();
    setWindowTitle(QStringLiteral("Diseñador de reportes - %1").arg(file));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1250, 900); // shrunk to the screen when it opens

    // A tool bar, so that the buttons that do not fit a narrow window stay
    // within reach behind its extension button.
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbDesigner"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* saveButton = addNamedAction(*bar, "btnSave", QStringLiteral("Guardar"), QStringLiteral("Guardar la plantilla"));
    QAction* previewButton = addNamedAction(*bar, "btnPreview", QStringLiteral("Vista previa"),
                                            QStringLiteral("Ver la plantilla con datos de muestra"));
    bar->addSeparator();
    QAction* addText = addNamedAction(*bar, "btnAddText", QStringLiteral("Texto"), QStringLiteral("Agregar un texto a la banda"));
    QAction* addPicture = addNamedAction(*bar, "btnAddPicture", QStringLiteral("Imagen"), QStringLiteral("Agregar una imagen a la banda"));
    QAction* addLine = addNamedAction(*bar, "btnAddLine", QStringLiteral("Línea"), QStringLiteral("Agregar una línea a la banda"));
    QAction* addFrame = addNamedAction(*bar, "btnAddFrame", QStringLiteral("Marco"), QStringLiteral("Agregar un marco a la banda"));
    bar->addSeparator();
    // Each item keeps its band kind as an int in its item data; the add-band action reads it back
    // with currentData.
    m_newBandKind = new QComboBox(this);
    m_newBandKind->setObjectName(QStringLiteral("cbNewBand"));
    for (BandKind kind : allBandKinds())
        m_newBandKind->addItem(kindCaption(kind), int(kind));
    bar->addWidget(m_newBandKind);
    QAction* addBandButton = addNamedAction(*bar, "btnAddBand", QStringLiteral("Agregar banda"),
                                            QStringLiteral("Agregar una banda del tipo elegido"));
    QAction* remove = addNamedAction(*bar, "btnDelete", QStringLiteral("Borrar"), QStringLiteral("Borrar el objeto o la banda elegidos"));
    // An expanding empty widget that pushes the Close button to the far end of the bar.
    auto* spring = new QWidget(this);
    spring->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spring);
    QAction* close = addNamedAction(*bar, "btnClose", QStringLiteral("Cerrar"), QStringLiteral("Cerrar el diseñador"));

    // The canvas is sized by hand from sizeHint, because m_scroll is not set to resize its widget.
    // Every change that alters the bands' heights or count therefore resizes it again.
    m_canvas = new DesignCanvas(*this);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrollArea"));
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidget(m_canvas);
    m_canvas->resize(m_canvas->sizeHint());

    // Property panel.
    auto* panel = new QWidget;
    auto* panelLayout = new QVBoxLayout(panel);
    m_bandBox = new QGroupBox(QStringLiteral("Banda"), panel);
    auto* bandForm = new QFormLayout(m_bandBox);
    m_bandKind = new QComboBox(m_bandBox);
    m_bandKind->setObjectName(QStringLiteral("cbBandKind"));
    for (BandKind kind : allBandKinds())
        m_bandKind->addItem(kindCaption(kind), int(kind));
    m_bandHeight = mmBox(m_bandBox, "spBandHeight", 0);
    m_dataset = new QComboBox(m_bandBox);
    m_dataset->setObjectName(QStringLiteral("cbDataset"));
    // Editable, so a dataset name that no band uses yet can be typed in.
    m_dataset->setEditable(true);
    m_repeat = new QCheckBox(QStringLiteral("Repetir en cada página"), m_bandBox);
    m_repeat->setObjectName(QStringLiteral("ckRepeat"));
    bandForm->addRow(QStringLiteral("Tipo"), m_bandKind);
    bandForm->addRow(QStringLiteral("Alto"), m_bandHeight);
    bandForm->addRow(QStringLiteral("Datos"), m_dataset);
    bandForm->addRow(QString(), m_repeat);

    m_objectBox = new QGroupBox(QStringLiteral("Objeto"), panel);
    auto* form = new QFormLayout(m_objectBox);
    m_name = new QLineEdit(m_objectBox);
    m_name->setObjectName(QStringLiteral("edName"));
    m_text = new QPlainTextEdit(m_objectBox);
    m_text->setObjectName(QStringLiteral("edText"));
    m_text->setFixedHeight(90);
    m_x = mmBox(m_objectBox, "spX");
    m_y = mmBox(m_objectBox, "spY");
    m_w = mmBox(m_objectBox, "spW");
    m_h = mmBox(m_objectBox, "spH");
    m_font = new QFontComboBox(m_objectBox);
    m_font->setObjectName(QStringLiteral("cbFont"));
    m_fontSize = new QDoubleSpinBox(m_objectBox);
    m_fontSize->setObjectName(QStringLiteral("spFontSize"));
    m_fontSize->setRange(3, 96);
    m_fontSize->setDecimals(1);
    m_fontSize->setSuffix(QStringLiteral(" pt"));
    m_bold = new QCheckBox(QStringLiteral("Negrita"), m_objectBox);
    m_bold->setObjectName(QStringLiteral("ckBold"));
    m_italic = new QCheckBox(QStringLiteral("Cursiva"), m_objectBox);
    m_italic->setObjectName(QStringLiteral("ckItalic"));
    m_align = new QComboBox(m_objectBox);
    m_align->setObjectName(QStringLiteral("cbAlign"));
    m_align->addItem(QStringLiteral("Izquierda"), int(Qt::AlignLeft));
    m_align->addItem(QStringLiteral("Centro"), int(Qt::AlignHCenter));
    m_align->addItem(QStringLiteral("Derecha"), int(Qt::AlignRight));
    m_align->addItem(QStringLiteral("Justificado"), int(Qt::AlignJustify));
    m_vAlign = new QComboBox(m_objectBox);
    m_vAlign->setObjectName(QStringLiteral("cbVAlign"));
    m_vAlign->addItem(QStringLiteral("Arriba"), int(Qt::AlignTop));
    m_vAlign->addItem(QStringLiteral("Medio"), int(Qt::AlignVCenter));
    m_vAlign->addItem(QStringLiteral("Abajo"), int(Qt::AlignBottom));
    m_wrap = new QCheckBox(QStringLiteral("Ajustar líneas"), m_objectBox);
    m_wrap->setObjectName(QStringLiteral("ckWrap"));
    m_stretch = new QCheckBox(QStringLiteral("Estirar para mostrar todo"), m_objectBox);
    m_stretch->setObjectName(QStringLiteral("ckStretch"));
    m_borders = new QLineEdit(m_objectBox);
    m_borders->setObjectName(QStringLiteral("edBorders"));
    // The typed letters are handed as they stand to borders.setSides in applyProperties.
    m_borders->setPlaceholderText(QStringLiteral("LTRB"));
    m_picture = new QPushButton(QStringLiteral("Cargar imagen…"), m_objectBox);
    m_picture->setObjectName(QStringLiteral("btnPicture"));
    // Keeps the button from becoming the dialog's default button, which Enter in a panel field
    // would otherwise press.
    m_picture->setAutoDefault(false);
    form->addRow(QStringLiteral("Nombre"), m_name);
    form->addRow(QStringLiteral("Texto"), m_text);
    form->addRow(QStringLiteral("X"), m_x);
    form->addRow(QStringLiteral("Y"), m_y);
    form->addRow(QStringLiteral("Ancho"), m_w);
    form->addRow(QStringLiteral("Alto"), m_h);
    form->addRow(QStringLiteral("Letra"), m_font);
    form->addRow(QStringLiteral("Tamaño"), m_fontSize);
    form->addRow(QString(), m_bold);
    form->addRow(QString(), m_italic);
    form->addRow(QStringLiteral("Alineación"), m_align);
    form->addRow(QStringLiteral("Vertical"), m_vAlign);
    form->addRow(QString(), m_wrap);
    form->addRow(QString(), m_stretch);
    form->addRow(QStringLiteral("Bordes"), m_borders);
    form->addRow(QStringLiteral("Imagen"), m_picture);
    panelLayout->addWidget(m_bandBox);
    panelLayout->addWidget(m_objectBox);
    panelLayout->addStretch(1);
    auto* panelScroll = new QScrollArea(this);
    panelScroll->setWidget(panel);
    panelScroll->setWidgetResizable(true);
    panelScroll->setMinimumWidth(330);
    panelScroll->setFocusPolicy(Qt::NoFocus); // Tab goes on to its first field, which it scrolls into view

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_scroll);
    splitter->addWidget(panelScroll);
    // Only the canvas side grows when the window is widened; the panel keeps its width.
    splitter->setStretchFactor(0, 1);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(splitter, 1);
    layout->addWidget(m_status);

    // The tool bar's band kind, the page, then the panel top to bottom.
    setTabChain({m_newBandKind, m_scroll, m_bandKind, m_bandHeight, m_dataset, m_repeat, m_name, m_text, m_x, m_y, m_w,
                 m_h, m_font, m_fontSize, m_bold, m_italic, m_align, m_vAlign, m_wrap, m_stretch, m_borders, m_picture});

    on(saveButton, &DesignerWindow::btnSaveClick);
    on(previewButton, &DesignerWindow::preview);
    connect(addText, &QAction::triggered, this, [this] { addObject(ObjectType::Text); });
    connect(addPicture, &QAction::triggered, this, [this] { addObject(ObjectType::Picture); });
    connect(addLine, &QAction::triggered, this, [this] { addObject(ObjectType::Line); });
    connect(addFrame, &QAction::triggered, this, [this] { addObject(ObjectType::Frame); });
    connect(addBandButton, &QAction::triggered, this,
            [this] { addBand(BandKind(m_newBandKind->currentData().toInt())); });
    connect(remove, &QAction::triggered, this, &DesignerWindow::deleteSelection);
    // Closing accepts the dialog without saving and without checking m_modified.
    connect(close, &QAction::triggered, this, &QDialog::accept);
    on(m_picture, &DesignerWindow::loadPicture);

    // Every panel control calls applyProperties, which copies all the fields back at once. The
    // kind and alignment combos use activated, which fires only on the user's own choice, not when
    // showProperties sets the index.
    auto apply = [this] { applyProperties(); };
    connect(m_bandKind, &QComboBox::activated, this, apply);
    connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this, apply);
    connect(m_dataset, &QComboBox::currentTextChanged, this, apply);
    connect(m_repeat, &QCheckBox::toggled, this, apply);
    connect(m_name, &QLineEdit::textChanged, this, apply);
    connect(m_text, &QPlainTextEdit::textChanged, this, apply);
    for (QDoubleSpinBox* box : {m_x, m_y, m_w, m_h, m_fontSize})
        connect(box, &QDoubleSpinBox::valueChanged, this, apply);
    connect(m_font, &QFontComboBox::currentFontChanged, this, apply);
    for (QCheckBox* box : {m_bold, m_italic, m_wrap, m_stretch})
        connect(box, &QCheckBox::toggled, this, apply);
    connect(m_align, &QComboBox::activated, this, apply);
    connect(m_vAlign, &QComboBox::activated, this, apply);
    connect(m_borders, &QLineEdit::textChanged, this, apply);

    // Opens with the first band selected, or with nothing selected when the template has no bands.
    select(definition().bands.empty() ? -1 : 0);
}

Template& DesignerWindow::definition() { return m_report.definition(); }

// Returns null whenever m_band is out of range, for example -1 after select(-1) or an index left
// behind by a deletion.
Band* DesignerWindow::currentBand() const
{
    auto& bands = m_report.definition().bands;
    return m_band >= 0 && m_band < int(bands.size()) ? &bands[size_t(m_band)] : nullptr;
}

// Returns null unless both the band index and the object index fall inside their lists.
ReportObject* DesignerWindow::currentObject() const
{
    Band* band = currentBand();
    if (!band || m_object < 0 || m_object >= int(band->objects.size()))
        return nullptr;
    return band->objects[size_t(m_object)].get();
}

// Either index may be out of range; showProperties then disables the matching panel box.
void DesignerWindow::select(int band, int object)
{
    m_band = band;
    m_object = object;
    showProperties();
    m_canvas->update();
}

// Called by the canvas after each drag step and after a picture loads; it marks the design
// modified and refreshes both the panel and the canvas.
void DesignerWindow::objectChanged()
{
    m_modified = true;
    showProperties();
    m_canvas->update();
}

void DesignerWindow::showProperties()
{
    // While this is set, the setValue, setText and setChecked calls below return early in
    // applyProperties instead of writing a half-filled panel back into the template.
    m_updating = true;
    Band* band = currentBand();
    m_bandBox->setEnabled(band != nullptr);
    if (band) {
        m_bandKind->setCurrentIndex(m_bandKind->findData(int(band->kind)));
        m_bandHeight->setValue(band->height);
        // The dataset list is rebuilt each time from the names all bands use. std::set removes
        // duplicates and sorts them, and an empty first item stands for no dataset.
        m_dataset->clear();
        m_dataset->addItem(QString());
        std::set<QString> names;
        for (const Band& b : definition().bands)
            if (!b.dataset.isEmpty())
                names.insert(b.dataset);
        for (const QString& name : names)
            m_dataset->addItem(name);
        m_dataset->setCurrentText(band->dataset);
        m_repeat->setChecked(band->repeatOnEveryPage);
    }
    ReportObject* object = currentObject();
    m_objectBox->setEnabled(object != nullptr);
    if (object) {
        m_name->setText(object->name);
        m_x->setValue(object->rect.x());
        m_y->setValue(object->rect.y());
        m_w->setValue(object->rect.width());
        m_h->setValue(object->rect.height());
        auto* text = dynamic_cast<TextObject*>(object);
        for (QWidget* w : std::initializer_list<QWidget*>{m_text, m_font, m_fontSize, m_bold, m_italic, m_align, m_vAlign,
                                                          m_wrap, m_stretch, m_borders})
            w->setEnabled(text != nullptr);
        m_picture->setEnabled(object->type() == ObjectType::Picture);
        if (text) {
            // Left alone when the text already matches, because setPlainText would reset the
            // editor's cursor and undo history.
            if (m_text->toPlainText() != text->text)
                m_text->setPlainText(text->text);
            m_font->setCurrentFont(QFont(text->fontFamily));
            m_fontSize->setValue(text->fontSize);
            m_bold->setChecked(text->bold);
            m_italic->setChecked(text->italic);
            // findData gives -1 for an alignment not in the list; max(0, …) then falls back to the
            // first item.
            m_align->setCurrentIndex(std::max(0, m_align->findData(int(text->hAlign))));
            m_vAlign->setCurrentIndex(std::max(0, m_vAlign->findData(int(text->vAlign))));
            m_wrap->setChecked(text->wordWrap);
            m_stretch->setChecked(text->stretch);
            m_borders->setText(text->borders.sides());
        } else {
            // A non-text object shows an empty, disabled text box.
            m_text->clear();
        }
    }
    m_updating = false;
}

// Copies every panel value into the selected band and object, then resizes and repaints the
// canvas. It returns at once while showProperties is filling the panel.
void DesignerWindow::applyProperties()
{
    if (m_updating)
        return;
    if (Band* band = currentBand()) {
        const auto kind = BandKind(m_bandKind->currentData().toInt());
        band->height = m_bandHeight->value();
        band->dataset = m_dataset->currentText().trimmed();
        band->repeatOnEveryPage = m_repeat->isChecked();
        // A change of kind takes the band out of the list and adds it again through addBand, which
        // places it by kind.
        if (kind != band->kind) {
            // Bands print in the order of their kinds; keep the list in that order.
            Band moved = std::move(*band);
            moved.kind = kind;
            auto& bands = definition().bands;
            // The erase leaves the band pointer invalid; from here on the contents live only in
            // moved.
            bands.erase(bands.begin() + m_band);
            const int objectIndex = m_object;
            // addBand inserts an empty band of the new kind at its place, which then takes over
            // the moved contents. Its new index is found by comparing addresses.
            Band& placed = definition().addBand(kind);
            placed = std::move(moved);
            for (size_t i = 0; i < bands.size(); ++i)
                if (&bands[i] == &placed)
                    m_band = int(i);
            // The object index is restored, since the band's objects moved along with it.
            m_object = objectIndex;
        }
    }
    // Uses m_band as updated above, so a band that changed kind still finds its selected object.
    if (ReportObject* object = currentObject()) {
        object->name = m_name->text().trimmed();
        // The rect is rebuilt from the four boxes; a negative width or height is kept as typed,
        // and objectRect normalizes it for drawing.
        object->rect = QRectF(m_x->value(), m_y->value(), m_w->value(), m_h->value());
        if (auto* text = dynamic_cast<TextObject*>(object)) {
            text->text = m_text->toPlainText();
            text->fontFamily = m_font->currentFont().family();
            text->fontSize = m_fontSize->value();
            text->bold = m_bold->isChecked();
            text->italic = m_italic->isChecked();
            text->hAlign = Qt::Alignment(m_align->currentData().toInt());
            text->vAlign = Qt::Alignment(m_vAlign->currentData().toInt());
            text->wordWrap = m_wrap->isChecked();
            text->stretch = m_stretch->isChecked();
            text->borders.setSides(m_borders->text());
        }
    }
    m_modified = true;
    // The canvas is re-measured because the band height or order may have changed.
    m_canvas->updateGeometry();
    m_canvas->resize(m_canvas->sizeHint());
    m_canvas->update();
}

// Adds the object to the selected band. With no band selected it uses band 0, first creating a
// master data band when the template has none.
void DesignerWindow::addObject(ObjectType type)
{
    if (!currentBand()) {
        if (definition().bands.empty())
            definition().addBand(BandKind::MasterData);
        m_band = 0;
    }
    Band& band = *currentBand();
    std::unique_ptr<ReportObject> object;
    switch (type) {
    case ObjectType::Text: {
        auto text = std::make_unique<TextObject>();
        text->text = QStringLiteral("Texto");
        text->rect = QRectF(2, 1, 40, 5);
        object = std::move(text);
        break;
    }
    case ObjectType::Picture:
        object = std::make_unique<PictureObject>();
        object->rect = QRectF(2, 1, 25, 15);
        break;
    case ObjectType::Line:
        object = std::make_unique<LineObject>();
        object->rect = QRectF(2, 2, 50, 0);
        break;
    case ObjectType::Frame:
        object = std::make_unique<FrameObject>();
        object->rect = QRectF(2, 1, 40, 8);
        break;
    }
    // The band grows to leave 1 mm below the new object: a text at y 1 with height 5 ends at 6, so
    // the band becomes at least 7 mm high.
    if (band.height < object->rect.bottom() + 1)
        band.height = object->rect.bottom() + 1;
    band.objects.push_back(std::move(object));
    m_modified = true;
    // The new object is last in its band and becomes the selection, which fills the panel.
    select(m_band, int(band.objects.size()) - 1);
    m_canvas->resize(m_canvas->sizeHint());
}

// New bands start 10 mm high. Since addBand may insert the band anywhere in the list, its index is
// found by address.
void DesignerWindow::addBand(BandKind kind)
{
    Band& band = definition().addBand(kind);
    band.height = 10;
    auto& bands = definition().bands;
    for (size_t i = 0; i < bands.size(); ++i)
        if (&bands[i] == &band)
            m_band = int(i);
    m_modified = true;
    select(m_band);
    m_canvas->resize(m_canvas->sizeHint());
}

// Deletes the selected object if there is one, leaving its band selected; otherwise deletes the
// whole band with its objects and clears the selection.
void DesignerWindow::deleteSelection()
{
    Band* band = currentBand();
    if (!band)
        return;
    if (currentObject()) {
        band->objects.erase(band->objects.begin() + m_object);
        select(m_band);
    } else {
        auto& bands = definition().bands;
        bands.erase(bands.begin() + m_band);
        select(-1);
    }
    m_modified = true;
    m_canvas->resize(m_canvas->sizeHint());
}

// A report without a file name asks for one first, and cancelling returns false without saving.
// Errors from saveToFile go to the status line and a message box. m_modified is cleared only after
// a successful save.
bool DesignerWindow::save()
{
    QString fileName = m_report.fileName();
    if (fileName.isEmpty()) {
        FileRequest request;
        request.title = QStringLiteral("Guardar reporte");
        request.fileName = QStringLiteral("reporte.lrf");
        request.filter = QStringLiteral("Archivos de reporte|*.lrf|Todos los archivos|*.*");
        request.defaultExtension = QStringLiteral(".lrf");
        fileName = Prompts::instance().saveFile(this, request);
        if (fileName.isEmpty())
            return false;
    }
    try {
        m_report.saveToFile(fileName);
    } catch (const Error& e) {
        setStatus(e.message());
        Prompts::instance().showError(this, e);
        return false;
    }
    m_modified = false;
    setStatus(QStringLiteral("Guardado en %1").arg(fileName));
    return true;
}

void DesignerWindow::preview()
{
    // Every dataset and field the template names gets a few sample rows; a
    // dataset the program registered with rows is used as it is.
    struct Wanted {
        // Holds one format per field; the first format met for a field is kept.
        std::map<QString, QString> fields; // name -> format
        bool master = false;
    };
    std::map<QString, Wanted> wanted;
    const Template& t = definition();
    bool hasDetail = false;
    for (const Band& band : t.bands)
        hasDetail = hasDetail || band.kind == BandKind::DetailData;
    for (const Band& band : t.bands) {
        if (!band.dataset.isEmpty()) {
            // The dataset of a master data band gets a single sample row when the template also
            // has detail data, so the preview shows one master record.
            wanted[band.dataset].master = wanted[band.dataset].master || (band.kind == BandKind::MasterData && hasDetail);
        }
        for (const auto& object : band.objects) {
            if (object->type() != ObjectType::Text)
                continue;
            try {
                for (const TextPiece& piece : splitText(static_cast<const TextObject&>(*object).text)) {
                    if (!piece.isExpression)
                        continue;
                    const ExpressionRef ref = parseExpression(piece.text);
                    // Expressions of the Name kind refer to no dataset field, so they add nothing
                    // to the sample tables.
                    if (ref.kind == ExpressionRef::Kind::Name)
                        continue;
                    Wanted& w = wanted[ref.dataset];
                    if (!ref.field.isEmpty() && !w.fields.count(ref.field))
                        w.fields[ref.field] = piece.format;
                }
            } catch (const Error& e) {
                setStatus(e.message());
                return;
            }
        }
    }

    Report sample;
    // The sample report works on a copy of the template, so the preview cannot change the design.
    sample.definition() = t;
    sample.setMainDataset(m_report.mainDataset());
    // Keeps the invented tables alive while the preview runs.
    std::vector<std::unique_ptr<MemTable>> tables;
    for (const auto& [name, w] : wanted) {
        MemTable* real = m_report.dataset(name);
        // A registered dataset is used as it is only when it has rows; an empty one is replaced by
        // sample rows.
        if (real && real->rowCount() > 0) {
            sample.addDataset(name, real);
            continue;
        }
        auto table = std::make_unique<MemTable>(name);
        std::vector<FieldKind> kinds;
        // The field kind is guessed from the format. "dd/mm/yyyy" gives Date, "hh:nn" gives Time,
        // "#,##0.00" or "currency" gives Float, and a field with no format stays Memo. Date is
        // tested first, so "dd/mm/yyyy hh:nn" counts as a Date.
        for (const auto& [field, format] : w.fields) {
            FieldKind kind = FieldKind::Memo;
            const QString f = format.toLower();
            if (f.contains(QLatin1String("yy")) || f.contains(QLatin1String("dd")))
                kind = FieldKind::Date;
            else if (f.contains(QLatin1String("hh")))
                kind = FieldKind::Time;
            else if (f == QLatin1String("currency") || f.contains(QLatin1Char('0')) || f.contains(QLatin1Char('#')))
                kind = FieldKind::Float;
            table->addField(field, kind);
            kinds.push_back(kind);
        }
        // One row for a master dataset, five for every other.
        const int rows = w.master ? 1 : 5;
        for (int row = 0; row < rows; ++row) {
            table->append();
            int index = 0;
            // std::map visits fields in the same order both times, so index matches both the
            // column added above and its entry in kinds.
            for (const auto& [field, format] : w.fields) {
                // Row r gets today's date minus r days, 9:30 plus r × 10 minutes, 1234.5 × (r +
                // 1), or the field name followed by r + 1. For row 2 that is 9:50, 3703.5 and, for
                // a field "Nombre", "Nombre 3".
                switch (kinds[size_t(index)]) {
                case FieldKind::Date:
                    table->setValue(index, QDate::currentDate().addDays(-row));
                    break;
                case FieldKind::Time:
                    table->setValue(index, QTime(9, 30).addSecs(row * 600));
                    break;
                case FieldKind::Float:
                    table->setValue(index, 1234.5 * (row + 1));
                    break;
                default:
                    table->setValue(index, QStringLiteral("%1 %2").arg(field).arg(row + 1));
                    break;
                }
                ++index;
            }
            table->post();
        }
        sample.addDataset(name, table.get());
        tables.push_back(std::move(table));
    }
    // Every other value the report asks for by name shows as that name in angle brackets: "Titulo"
    // appears as "<Titulo>".
    sample.setGetValue([](const QString& name, QVariant& value) {
        value = QStringLiteral("<%1>").arg(name);
        return true;
    });
    try {
        // An error while running the preview goes only to the status line.
        sample.showReport(this);
    } catch (const Error& e) {
        setStatus(e.message());
    }
}

// Works only on a picture object; a cancelled dialog does nothing. A file that cannot be opened,
// or a load that throws, leaves its message on the status line and skips objectChanged, so the
// design is not marked modified.
void DesignerWindow::loadPicture()
{
    auto* picture = dynamic_cast<PictureObject*>(currentObject());
    if (!picture)
        return;
    FileRequest request;
    request.title = QStringLiteral("Cargar imagen");
    const QString fileName = Prompts::instance().openPicture(this, request);
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        setStatus(QStringLiteral("No se puede abrir \"%1\": %2").arg(fileName, file.errorString()));
        return;
    }
    try {
        picture->loadFromStream(file);
    } catch (const Error& e) {
        setStatus(e.message());
        return;
    }
    objectChanged();
}

// The last message set through setStatus, such as the save confirmation or an error.
QString DesignerWindow::statusText() const { return m_status->text(); }

void DesignerWindow::setStatus(const QString& text) { m_status->setText(text); }

} // namespace report
