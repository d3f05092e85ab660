#pragma once

#include "form.h"

#include "model.h"

#include <QDialog>
#include <QPointF>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

namespace report {

class Report;
class DesignerWindow;

// The page of the template as it prints, bands stacked under captions; the
// mouse selects, moves and resizes objects and bands.
class DesignCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DesignCanvas(DesignerWindow& designer);

    double pxPerMm() const;
    // Where an object of a band, or a band's body, lies on the canvas.
    QRectF objectRect(int band, int object) const;
    QRectF bandBody(int band) const;
    QSize sizeHint() const override;
    static constexpr double kCaption = 5; // mm
    static constexpr double kGap = 1.5;   // mm

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Drag { None, Move, Resize, BandHeight };
    double bandTop(int band) const; // mm, top of the band's caption
    QPointF toMm(const QPointF& pixels) const;

    DesignerWindow& m_designer;
    Drag m_drag = Drag::None;
    QPointF m_pressMm;
    QRectF m_startRect;
    double m_startHeight = 0;
};

// The report designer: edits the loaded template and saves it to its file.
class DesignerWindow : public Form {
    Q_OBJECT
public:
    DesignerWindow(Report& report, QWidget* parent = nullptr);

    Template& definition();
    int selectedBand() const { return m_band; }
    int selectedObject() const { return m_object; }
    ReportObject* currentObject() const;
    Band* currentBand() const;
    void select(int band, int object = -1);
    bool isModified() const { return m_modified; }
    DesignCanvas* canvas() const { return m_canvas; }
    QString statusText() const;

    // Tool-bar handlers.
    void addObject(ObjectType type);
    void addBand(BandKind kind);
    void deleteSelection();
    bool save();
    void btnSaveClick() { save(); }
    void preview();
    void loadPicture();

    // The canvas reports edits made with the mouse.
    void objectChanged();

private:
    void showProperties();
    void applyProperties();
    void setStatus(const QString& text);

    Report& m_report;
    int m_band = -1;
    int m_object = -1;
    bool m_modified = false;
    bool m_updating = false;

    DesignCanvas* m_canvas;
    QScrollArea* m_scroll;
    QLabel* m_status;
    QComboBox* m_newBandKind;

    QGroupBox* m_bandBox;
    QComboBox* m_bandKind;
    QDoubleSpinBox* m_bandHeight;
    QComboBox* m_dataset;
    QCheckBox* m_repeat;

    QGroupBox* m_objectBox;
    QLineEdit* m_name;
    QPlainTextEdit* m_text;
    QDoubleSpinBox* m_x;
    QDoubleSpinBox* m_y;
    QDoubleSpinBox* m_w;
    QDoubleSpinBox* m_h;
    QFontComboBox* m_font;
    QDoubleSpinBox* m_fontSize;
    QCheckBox* m_bold;
    QCheckBox* m_italic;
    QComboBox* m_align;
    QComboBox* m_vAlign;
    QCheckBox* m_wrap;
    QCheckBox* m_stretch;
    QLineEdit* m_borders;
    QPushButton* m_picture;
};

} // namespace report
