/*
 * Builds the page setup dialog and keeps its paper list, width and height boxes and orientation
 * buttons in step. Three handlers share the m_updating flag: choosing a paper or turning the page
 * writes both size boxes with the flag set, so sizeEdited does not run on each half of the change,
 * while a size typed by hand goes through sizeEdited, which picks the matching paper and
 * orientation. pageSetup reads the boxes back, and accept refuses the result while the margins
 * leave no body.
 */
#include "pagesetupdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace report {

namespace {

// Sides are kept short then long, so one entry serves both orientations.
struct Paper {
    const char* name;
    double shortSide; // mm
    double longSide;
};

constexpr Paper kPapers[] = {
    {"A4 (210 × 297 mm)", 210, 297},
    {"Carta (216 × 279 mm)", 215.9, 279.4},
    {"Oficio (216 × 356 mm)", 215.9, 355.6},
    {"A5 (148 × 210 mm)", 148, 210},
};
// Index of the trailing "Otro tamaño" entry, added after the listed papers: 4 with the four papers
// here.
constexpr int kOtherPaper = int(std::size(kPapers));

// Spin box for a length in millimetres with one decimal place and steps of 1 mm; a value set
// outside minimum..maximum is held at the nearer end, so a 2000 mm page shows as 1000.
QDoubleSpinBox* mmBox(QWidget* parent, const char* name, double minimum, double maximum)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(minimum, maximum);
    box->setDecimals(1);
    box->setSingleStep(1);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

} // namespace

PageSetupDialog::PageSetupDialog(const PageSetup& page, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PageSetupDialog"));
    setWindowTitle(QStringLiteral("Configurar página"));

    auto* paperBox = new QGroupBox(QStringLiteral("Papel"), this);
    auto* paperForm = new QFormLayout(paperBox);
    m_paper = new QComboBox(paperBox);
    m_paper->setObjectName(QStringLiteral("cbPaper"));
    for (const Paper& paper : kPapers)
        m_paper->addItem(QString::fromUtf8(paper.name));
    m_paper->addItem(QStringLiteral("Otro tamaño"));
    m_width = mmBox(paperBox, "spWidth", 50, 1000);
    m_height = mmBox(paperBox, "spHeight", 50, 1000);
    paperForm->addRow(QStringLiteral("Tamaño"), m_paper);
    paperForm->addRow(QStringLiteral("Ancho"), m_width);
    paperForm->addRow(QStringLiteral("Alto"), m_height);

    auto* turnBox = new QGroupBox(QStringLiteral("Orientación"), this);
    auto* turnLayout = new QHBoxLayout(turnBox);
    m_portrait = new QRadioButton(QStringLiteral("Vertical"), turnBox);
    m_portrait->setObjectName(QStringLiteral("rbPortrait"));
    m_landscape = new QRadioButton(QStringLiteral("Horizontal"), turnBox);
    m_landscape->setObjectName(QStringLiteral("rbLandscape"));
    turnLayout->addWidget(m_portrait);
    turnLayout->addWidget(m_landscape);

    auto* marginBox = new QGroupBox(QStringLiteral("Márgenes"), this);
    auto* marginGrid = new QGridLayout(marginBox);
    m_top = mmBox(marginBox, "spTop", 0, 200);
    m_left = mmBox(marginBox, "spLeft", 0, 200);
    m_right = mmBox(marginBox, "spRight", 0, 200);
    m_bottom = mmBox(marginBox, "spBottom", 0, 200);
    marginGrid->addWidget(new QLabel(QStringLiteral("Superior"), marginBox), 0, 0);
    marginGrid->addWidget(m_top, 0, 1);
    marginGrid->addWidget(new QLabel(QStringLiteral("Inferior"), marginBox), 0, 2);
    marginGrid->addWidget(m_bottom, 0, 3);
    marginGrid->addWidget(new QLabel(QStringLiteral("Izquierdo"), marginBox), 1, 0);
    marginGrid->addWidget(m_left, 1, 1);
    marginGrid->addWidget(new QLabel(QStringLiteral("Derecho"), marginBox), 1, 2);
    marginGrid->addWidget(m_right, 1, 3);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("lblError"));
    m_error->setStyleSheet(QStringLiteral("color: #b00020"));

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("btnOK"));
    buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btnCancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(paperBox);
    layout->addWidget(turnBox);
    layout->addWidget(marginBox);
    layout->addWidget(m_error);
    layout->addWidget(buttons);

    // The boxes are filled before any signal is connected, so no handler runs during setup;
    // sizeEdited is then called once by hand to pick the paper and orientation for the loaded
    // size.
    m_width->setValue(page.width);
    m_height->setValue(page.height);
    m_left->setValue(page.marginLeft);
    m_top->setValue(page.marginTop);
    m_right->setValue(page.marginRight);
    m_bottom->setValue(page.marginBottom);
    (page.width > page.height ? m_landscape : m_portrait)->setChecked(true);
    sizeEdited();

    // activated fires only for a choice by the user, so sizeEdited setting the index does not loop
    // back into paperChosen.
    connect(m_paper, &QComboBox::activated, this, &PageSetupDialog::paperChosen);
    // Only the landscape button is connected: the two buttons share a parent and exclude each
    // other, so choosing portrait also toggles landscape off.
    connect(m_landscape, &QRadioButton::toggled, this, &PageSetupDialog::turned);
    connect(m_width, &QDoubleSpinBox::valueChanged, this, &PageSetupDialog::sizeEdited);
    connect(m_height, &QDoubleSpinBox::valueChanged, this, &PageSetupDialog::sizeEdited);
    connect(buttons, &QDialogButtonBox::accepted, this, &PageSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Margins are taken as typed; nothing checks them until accept.
PageSetup PageSetupDialog::pageSetup() const
{
    PageSetup page;
    page.width = m_width->value();
    page.height = m_height->value();
    page.marginLeft = m_left->value();
    page.marginTop = m_top->value();
    page.marginRight = m_right->value();
    page.marginBottom = m_bottom->value();
    return page;
}

void PageSetupDialog::accept()
{
    const PageSetup page = pageSetup();
    // Example: width 210 with left 110 and right 100 gives a body width of 0 and is refused; the
    // dialog stays open showing the message.
    if (page.bodyWidth() <= 0 || page.bodyHeight() <= 0) {
        m_error->setText(QStringLiteral("Los márgenes no dejan lugar en la página"));
        return;
    }
    QDialog::accept();
}

void PageSetupDialog::paperChosen()
{
    const int index = m_paper->currentIndex();
    // The last entry, or no entry, leaves the typed sizes alone.
    if (index < 0 || index >= kOtherPaper)
        return; // another size: typed in the boxes
    const Paper& paper = kPapers[index];
    // The listed paper is laid out in the orientation now chosen: Carta while landscape gives
    // 279.4 × 215.9.
    const bool landscape = m_landscape->isChecked();
    // With m_updating set, the two valueChanged signals do not reach sizeEdited; the combo already
    // shows the chosen paper and the orientation stays as it is.
    m_updating = true;
    m_width->setValue(landscape ? paper.longSide : paper.shortSide);
    m_height->setValue(landscape ? paper.shortSide : paper.longSide);
    m_updating = false;
}

void PageSetupDialog::turned(bool landscape)
{
    const double width = m_width->value();
    const double height = m_height->value();
    // Returns when the sizes already match the new orientation; otherwise width and height trade
    // places, keeping the same paper: 210 × 297 turned landscape becomes 297 × 210.
    if ((width > height) == landscape)
        return;
    m_updating = true;
    m_width->setValue(height);
    m_height->setValue(width);
    m_updating = false;
}

void PageSetupDialog::sizeEdited()
{
    // Skips the intermediate values written by paperChosen and turned.
    if (m_updating)
        return;
    // The paper is matched on its short and long sides, each within 0.5 mm, so orientation does
    // not matter: 216 × 279 and 279 × 216 both match Carta (215.9 × 279.4). No match selects "Otro
    // tamaño".
    const double shortSide = std::min(m_width->value(), m_height->value());
    const double longSide = std::max(m_width->value(), m_height->value());
    int found = kOtherPaper;
    for (int i = 0; i < kOtherPaper; ++i)
        if (std::abs(kPapers[i].shortSide - shortSide) < 0.5 && std::abs(kPapers[i].longSide - longSide) < 0.5)
            found = i;
    m_paper->setCurrentIndex(found);
    // The blocker keeps setChecked from reaching turned, which would swap the sizes just typed.
    const QSignalBlocker blocker(m_landscape);
    m_landscape->setChecked(m_width->value() > m_height->value());
    m_portrait->setChecked(m_width->value() <= m_height->value());
}

} // namespace report
