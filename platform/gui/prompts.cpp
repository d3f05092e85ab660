#include "prompts.h"

#include "errors.h"

#include <QApplication>
#include <QFileDialog>
#include <QImageReader>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <algorithm>

namespace {

std::unique_ptr<Prompts>& installed()
{
    static std::unique_ptr<Prompts> prompts;
    return prompts;
}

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

QString runFileDialog(QWidget* parent, const FileRequest& request, QFileDialog::AcceptMode accept,
                      QFileDialog::FileMode mode, const QString& objectName)
{
    QFileDialog dialog(parent, request.title, request.initialFolder);
    dialog.setObjectName(objectName);
    dialog.setAcceptMode(accept);
    dialog.setFileMode(mode);
    if (!request.filter.isEmpty())
        dialog.setNameFilters(Prompts::toQtFilter(request.filter).split(QStringLiteral(";;")));
    QString suffix = request.defaultExtension;
    while (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

Prompts::~Prompts() = default;

bool Prompts::runDialog(QDialog& dialog) { return dialog.exec() == QDialog::Accepted; }

Prompts& Prompts::instance()
{
    auto& p = installed();
    if (!p)
        p = std::make_unique<QtPrompts>();
    return *p;
}

std::unique_ptr<Prompts> Prompts::install(std::unique_ptr<Prompts> p)
{
    std::unique_ptr<Prompts> previous = std::move(installed());
    installed() = std::move(p);
    return previous;
}

void Prompts::showMessage(const QString& text)
{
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
        name.remove(shownPatterns);
        entries << QStringLiteral("%1 (%2)").arg(name, patterns.join(QLatin1Char(' ')));
    }
    if (parts.size() == 1 && !filter.isEmpty()) // patterns without a name
        entries << filter;
    return entries.join(QStringLiteral(";;"));
}

QString Prompts::pictureFilter()
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format).toLower();
    patterns.removeDuplicates();
    std::sort(patterns.begin(), patterns.end());
    QStringList parts;
    parts << QStringLiteral("Gráfico") << patterns.join(QLatin1Char(';'));
    for (const QString& pattern : patterns)
        parts << pattern.mid(2).toUpper() << pattern;
    parts << QStringLiteral("Todos los archivos") << QStringLiteral("*.*");
    return parts.join(QLatin1Char('|'));
}

void QtPrompts::message(QWidget* parent, const QString& caption, const QString& text, Icon icon)
{
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("promptMessage"));
    box.exec();
}

bool QtPrompts::question(QWidget* parent, const QString& caption, const QString& text, Icon icon, bool defaultNo)
{
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(QStringLiteral("promptQuestion"));
    box.setEscapeButton(QMessageBox::No);
    box.setDefaultButton(defaultNo ? QMessageBox::No : QMessageBox::Yes);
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
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Cancelar"));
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
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString QtPrompts::openPicture(QWidget* parent, const FileRequest& request)
{
    FileRequest r = request;
    if (r.filter.isEmpty())
        r.filter = pictureFilter();
    return runFileDialog(parent, r, QFileDialog::AcceptOpen, QFileDialog::ExistingFile,
                         QStringLiteral("promptOpenPicture"));
}

void QtPrompts::showError(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, applicationTitle(), text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("promptError"));
    box.exec();
}
