#pragma once

#include "prompts.h"

#include <QList>
#include <QString>
#include <deque>
#include <functional>

// Prompts for tests: answers are queued before the window asks, in the order
// the questions will come; every message, question and error shown is recorded.
// A question that finds no answer of its kind fails the running test at once.
class ScriptedPrompts : public Prompts {
public:
    // What the window showed or asked.
    struct Shown {
        QString kind; // "message", "question", "input", "error", "openFile", "saveFile", "folder", "picture", "dialog"
        QString caption;
        QString text;
        Icon icon = Icon::None;
        FileRequest request; // the file dialogs' request
        bool defaultNo = false; // questions: "No" was the default button
        QString initial;        // input boxes: the text they started from
    };

    // Installs a fresh instance in place of the current prompts and returns it.
    static ScriptedPrompts& install();

    void answerYes();
    void answerNo();
    void answerFile(const QString& path); // open, save, folder and picture dialogs
    void answerText(const QString& text); // the next input box is confirmed with this text
    void answerCancel();                  // the next file dialog or input box is cancelled
    // A dialog shown through runDialog: Yes accepts it as it opened, No or
    // Cancel rejects it; answerDialog first runs `steps` on it, as the user
    // changing its settings, then accepts it (the dialog may refuse).
    void answerDialog(std::function<void(QDialog&)> steps);

    // Answers not yet taken.
    int pendingAnswers() const { return int(m_answers.size()); }
    // Questions that came without a scripted answer (each also failed the test).
    int unanswered() const { return m_unanswered; }

    const QList<Shown>& shown() const { return m_shown; }
    QList<Shown> shown(const QString& kind) const;
    QStringList errors() const;   // texts of the error dialogs
    QStringList messages() const; // texts of the plain messages
    Shown last() const;           // the last thing shown; empty when nothing was
    void forget() { m_shown.clear(); }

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
    bool runDialog(QDialog& dialog) override;
    using Prompts::showError;

private:
    enum class Kind { Yes, No, File, Text, Cancel, Dialog };
    struct Answer {
        Kind kind;
        QString path;
        std::function<void(QDialog&)> steps = {};
    };
    QString fileAnswer(const QString& kind, const FileRequest& request);
    void fail(const QString& what);

    std::deque<Answer> m_answers;
    QList<Shown> m_shown;
    int m_unanswered = 0;
};
