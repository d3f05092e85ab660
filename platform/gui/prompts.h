#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <memory>
#include <optional>

class QDialog;
class QWidget;

// What a file dialog is asked for. The filter is written as pairs of
// "Name|patterns" joined by "|", patterns separated by ";":
// "Base de Datos|*.db|Todos los archivos|*.*".
struct FileRequest {
    QString title;
    QString initialFolder;
    QString fileName;         // proposed name, selected when the dialog opens
    QString filter;
    QString defaultExtension; // ".db" or "db": added to a name typed without one
};

// The one door to modal questions. Windows never open message boxes or file
// dialogs themselves: they ask Prompts::instance(), which tests replace with a
// scripted answerer.
class Prompts {
public:
    enum class Icon { None, Information, Warning, Critical, Question };

    virtual ~Prompts();

    // The installed prompts; the real Qt dialogs until something else is installed.
    static Prompts& instance();
    // Puts p in place (null restores the real dialogs) and hands back the previous one.
    static std::unique_ptr<Prompts> install(std::unique_ptr<Prompts> p);

    // A message box with one OK button.
    virtual void message(QWidget* parent, const QString& caption, const QString& text, Icon icon) = 0;
    // Yes/No box; true only for Yes (closing the box counts as No). With defaultNo
    // the box opens with "No" as its default button.
    virtual bool question(QWidget* parent, const QString& caption, const QString& text, Icon icon,
                          bool defaultNo) = 0;
    bool question(QWidget* parent, const QString& caption, const QString& text, Icon icon)
    {
        return question(parent, caption, text, icon, false);
    }
    // A one-line text box with OK and Cancel, starting from initial; nothing when cancelled.
    virtual std::optional<QString> inputText(QWidget* parent, const QString& caption, const QString& prompt,
                                             const QString& initial) = 0;
    // The chosen file's path, or an empty text when cancelled.
    virtual QString openFile(QWidget* parent, const FileRequest& request) = 0;
    virtual QString saveFile(QWidget* parent, const FileRequest& request) = 0;
    // A folder (hidden folders not offered), or an empty text when cancelled.
    virtual QString chooseFolder(QWidget* parent, const QString& title, const QString& initialFolder) = 0;
    // An existing picture file in a format the image reader knows, or an empty text.
    // An empty request filter offers pictureFilter(). The dialog lists the files
    // with their details and previews the picture under the cursor.
    virtual QString openPicture(QWidget* parent, const FileRequest& request) = 0;
    // The default error dialog: a critical box with the error's text.
    virtual void showError(QWidget* parent, const QString& text) = 0;
    // A dialog the caller has set up (the print dialog, a page set-up dialog),
    // shown modally; true when the user accepted it.
    virtual bool runDialog(QDialog& dialog);

    // Conveniences over the calls above.
    void showMessage(const QString& text); // plain box captioned with the application's title
    void showError(QWidget* parent, const std::exception& error);

    // The application's title, the caption of plain messages and of the error dialog.
    static QString applicationTitle();
    // "Name|*.a;*.b|..." to Qt's "Name (*.a *.b);;..."; "*.*" means every file.
    static QString toQtFilter(const QString& filter);
    // Every format the image reader knows, as a "Name|patterns" filter with an
    // all-pictures entry first and "Todos los archivos|*.*" last.
    static QString pictureFilter();
    // The message an exception carries: Error::message() or what().
    static QString errorText(const std::exception& error);
};

// The real dialogs.
class QtPrompts : public Prompts {
public:
    void message(QWidget* parent, const QString& caption, const QString& text, Icon icon) override;
    bool question(QWidget* parent, const QString& caption, const QString& text, Icon icon, bool defaultNo) override;
    using Prompts::question;
    std::optional<QString> inputText(QWidget* parent, const QString& caption, const QString& prompt,
                                     const QString& initial) override;
    QString openFile(QWidget* parent, const FileRequest& request) override;
    QString saveFile(QWidget* parent, const FileRequest& request) override;
    QString chooseFolder(QWidget* parent, const QString& title, const QString& initialFolder) override;
    QString openPicture(QWidget* parent, const FileRequest& request) override;
    void showError(QWidget* parent, const QString& text) override;
    using Prompts::showError;
};
