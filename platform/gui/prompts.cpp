/*
 * Puts every modal dialog behind one replaceable Prompts object: instance() builds the real
 * QtPrompts on first use, and install() swaps in another (a scripted answerer in tests) and hands
 * back the old one. QtPrompts builds each box or dialog on the stack, names it with an objectName,
 * runs it with exec() and turns the result into a plain value: a bool, an optional text, or a path
 * that is empty when cancelled. The open, save and picture dialogs share runFileDialog, which
 * turns the "Name|patterns" filter into Qt's form through toQtFilter. The picture dialog also adds
 * a preview that decodes through pictures::decode under its size limit, and message boxes get a
 * strut so a long caption fits.
 */
#include "prompts.h"

#include "errors.h"
#include "pictures.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <algorithm>
#include <functional>

namespace {

// Holds the installed prompts for the whole program; a function-local static, so it exists on
// first call, and both instance() and install() reach it only through here.
std::unique_ptr<Prompts>& installed()
{
    static std::unique_ptr<Prompts> prompts;
    return prompts;
}

// Icon::None, and any value outside the listed cases, gives a box without an icon.
QMessageBox::Icon boxIcon(Prompts::Icon icon)
{
    switch (icon) {
    case Prompts::Icon::Information:
        return QMessageBox::Information;
    case Prompts::Icon::Warning:
        return QMessageBox::Warning;
    case Prompts::Icon::Critical:
        return QMessageBox::Critical;
    case Prompts::Icon::Question:
        return QMessageBox::Question;
    case Prompts::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// adjust runs right after the dialog is made, before the modes, filters, suffix and selected file
// are set.
QString runFileDialog(QWidget* parent, const FileRequest& request, QFileDialog::AcceptMode accept,
                      QFileDialog::FileMode mode, const QString& objectName,
                      const std::function<void(QFileDialog&)>& adjust = {})
{
    QFileDialog dialog(parent, request.title, request.initialFolder);
    dialog.setObjectName(objectName);
    if (adjust)
        adjust(dialog);
    dialog.setAcceptMode(accept);
    dialog.setFileMode(mode);
    // setNameFilters takes a list, so the ";;"-joined result is split again; an empty filter keeps
    // the dialog's own default.
    if (!request.filter.isEmpty())
        dialog.setNameFilters(Prompts::toQtFilter(request.filter).split(QStringLiteral(";;")));
    // The dialog wants the suffix without a dot: ".db" and "db" both become "db".
    QString suffix = request.defaultExtension;
    while (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    // Cancelling and accepting with nothing selected both give an empty text, which callers read
    // as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

// The picture of the file under the cursor, beside the dialog's list, scaled down
// to fit; nothing for a file that holds no readable picture.
void addPicturePreview(QFileDialog& dialog)
{
    // Only a dialog laid out on a grid gets a preview; any other layout leaves the dialog
    // unchanged.
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid)
        return;
    auto* preview = new QLabel(&dialog);
    preview->setObjectName(QStringLiteral("promptPicturePreview"));
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameShape(QFrame::StyledPanel);
    preview->setMinimumSize(180, 180);
    // A new column to the right of the existing ones, spanning all their rows.
    grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview, [preview](const QString& path) {
        // Larger files are not read just to be looked at.
        constexpr qint64 kMaxBytes = 64 * 1024 * 1024;
        QImage picture;
        QFile file(path);
        // Folders are skipped, and the size is checked before the file is opened or read.
        if (QFileInfo(path).isFile() && file.size() <= kMaxBytes && file.open(QIODevice::ReadOnly)) {
            // Before the label is laid out its contents may be smaller; the minimum keeps the fit
            // area at least 180 x 180.
            const QSize area = preview->contentsRect().size().expandedTo(preview->minimumSize());
            try {
                picture = pictures::decode(file.readAll(), path, area);
            } catch (const Error&) {
                // no readable picture: the preview stays empty
            }
        }
        // A null picture gives an empty pixmap, so the previous file's picture does not linger.
        preview->setPixmap(QPixmap::fromImage(picture));
    });
}

// Width the window needs for its whole caption in the title bar: the text (title
// bars use a bold face) and room for the window's icon and its three buttons.
int captionWidth(const QString& caption)
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // Seven line heights stand for the icon and the three buttons: a 300-pixel caption at a line
    // height of 16 asks for 412 pixels.
    return metrics.horizontalAdvance(caption) + 7 * metrics.height();
}

// A message box sizes itself on every show, leaving too little room for a long
// caption over a short text; an invisible strut across its grid widens it.
void fitCaption(QMessageBox& box)
{
    // A zero-height item in a new bottom row across every column, so only its width counts.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(captionWidth(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

// Characters an input box shows at least.
constexpr int kInputChars = 40;

} // namespace

Prompts::~Prompts() = default;

// Plain modal run; a replacement can answer without showing anything.
bool Prompts::runDialog(QDialog& dialog) { return dialog.exec() == QDialog::Accepted; }

Prompts& Prompts::instance()
{
    auto& p = installed();
    // Also rebuilt after install(nullptr) has cleared the slot.
    if (!p)
        p = std::make_unique<QtPrompts>();
    return *p;
}

std::unique_ptr<Prompts> Prompts::install(std::unique_ptr<Prompts> p)
{
    // The caller keeps the previous prompts and can install it again to restore it.
    std::unique_ptr<Prompts> previous = std::move(installed());
    installed() = std::move(p);
    return previous;
}

void Prompts::showMessage(const QString& text)
{
    // With no active window the box has no parent.
    message(QApplication::activeWindow(), applicationTitle(), text, Icon::None);
}

void Prompts::showError(QWidget* parent, const std::exception& error)
{
    showError(parent, errorText(error));
}

QString Prompts::applicationTitle()
{
    const QString title = QGuiApplication::applicationDisplayName();
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

QString Prompts::errorText(const std::exception& error)
{
    // An Error gives its own message; any other exception gives what(), read as UTF-8.
    if (const auto* e = dynamic_cast<const Error*>(&error))
        return e->message();
    return QString::fromUtf8(error.what());
}

QString Prompts::toQtFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i].trimmed();
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*"); // a file without extension is still a file
        }
        // A name that already shows its patterns would show them twice.
        static const QRegularExpression shownPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
        // "Texto (*.txt)|*.txt" thus gives "Texto (*.txt)", not "Texto (*.txt) (*.txt)".
        name.remove(shownPatterns);
        entries << QStringLiteral("%1 (%2)").arg(name, patterns.join(QLatin1Char(' ')));
    }
    // A filter with no "|", such as "*.png", passes through unchanged.
    if (parts.size() == 1 && !filter.isEmpty()) // patterns without a name
        entries << filter;
    return entries.join(QStringLiteral(";;"));
}

QString Prompts::pictureFilter()
{
    QStringList patterns;
    // Formats the reader lists more than once come out equal after lowercasing, so they are
    // removed before sorting.
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format).toLower();
    patterns.removeDuplicates();
    std::sort(patterns.begin(), patterns.end());
    QStringList parts;
    parts << QStringLiteral("Gráfico") << patterns.join(QLatin1Char(';'));
    // Each extension also gets its own entry named in capitals: "*.png" becomes "PNG|*.png".
    for (const QString& pattern : patterns)
        parts << pattern.mid(2).toUpper() << pattern;
    parts << QStringLiteral("Todos los archivos") << QStringLiteral("*.*");
    return parts.join(QLatin1Char('|'));
}

void QtPrompts::message(QWidget* parent, const QString& caption, const QString& text, Icon icon)
{
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("promptMessage"));
    fitCaption(box);
    box.exec();
}

bool QtPrompts::question(QWidget* parent, const QString& caption, const QString& text, Icon icon, bool defaultNo)
{
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(QStringLiteral("promptQuestion"));
    // Escape and closing the box both answer No.
    box.setEscapeButton(QMessageBox::No);
    box.setDefaultButton(defaultNo ? QMessageBox::No : QMessageBox::Yes);
    fitCaption(box);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtPrompts::inputText(QWidget* parent, const QString& caption, const QString& prompt,
                                            const QString& initial)
{
    QInputDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("promptInput"));
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(initial);
    // Both button texts are set here rather than left to the toolkit's translation.
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Cancelar"));
    // Room for a name or a description to be read whole, and for the caption.
    if (auto* edit = dialog.findChild<QLineEdit*>()) {
        // Measured on a letter of middle width, with the edit's frame and its cursor's room.
        const QMargins frame = edit->textMargins() + edit->contentsMargins();
        // Forty middle-width letters, so the edit shows about kInputChars characters whatever the
        // font.
        const int text = edit->fontMetrics().horizontalAdvance(QString(kInputChars, QLatin1Char('n')));
        edit->setMinimumWidth(text + frame.left() + frame.right() + 2 * edit->fontMetrics().height());
    }
    // The whole dialog is at least as wide as its caption needs in the title bar.
    dialog.setMinimumWidth(captionWidth(caption));
    // An accepted empty text is returned as an empty string, unlike a cancel, which returns
    // nothing.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

QString QtPrompts::openFile(QWidget* parent, const FileRequest& request)
{
    return runFileDialog(parent, request, QFileDialog::AcceptOpen, QFileDialog::ExistingFile,
                         QStringLiteral("promptOpenFile"));
}

QString QtPrompts::saveFile(QWidget* parent, const FileRequest& request)
{
    return runFileDialog(parent, request, QFileDialog::AcceptSave, QFileDialog::AnyFile,
                         QStringLiteral("promptSaveFile"));
}

QString QtPrompts::chooseFolder(QWidget* parent, const QString& title, const QString& initialFolder)
{
    QFileDialog dialog(parent, title, initialFolder);
    dialog.setObjectName(QStringLiteral("promptFolder"));
    dialog.setFileMode(QFileDialog::Directory);
    // Only folders are listed, so a file cannot be picked.
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString QtPrompts::openPicture(QWidget* parent, const FileRequest& request)
{
    // A copy, so the caller's request keeps its empty filter.
    FileRequest r = request;
    if (r.filter.isEmpty())
        r.filter = pictureFilter();
    // A detailed list with a preview of the picture under the cursor; the
    // system's own dialog has no room for the preview.
    return runFileDialog(parent, r, QFileDialog::AcceptOpen, QFileDialog::ExistingFile,
                         QStringLiteral("promptOpenPicture"), [](QFileDialog& dialog) {
                             dialog.setOption(QFileDialog::DontUseNativeDialog);
                             dialog.setViewMode(QFileDialog::Detail);
                             addPicturePreview(dialog);
                             // At least 860 x 500, which leaves room for the detail columns beside
                             // the preview.
                             dialog.resize(dialog.sizeHint().expandedTo(QSize(860, 500)));
                         });
}

void QtPrompts::showError(QWidget* parent, const QString& text)
{
    // Always captioned with the application's title, unlike message(), which takes its caption
    // from the caller.
    QMessageBox box(QMessageBox::Critical, applicationTitle(), text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("promptError"));
    fitCaption(box);
    box.exec();
}
