/*
 * Stands in for the program's dialogs in tests. Once installed, every message, error, question,
 * input box, file chooser and modal dialog is recorded and answered from a queue that tests fill
 * beforehand. A prompt takes the front answer only if its kind fits. A missing or mismatched
 * answer fails the running test, and the prompt then returns its cancel value. Messages and errors
 * consume no answer, and tests read back what was shown by kind.
 */
#include "scriptedprompts.h"

#include <QDialog>
#include <QTest>

ScriptedPrompts& ScriptedPrompts::install()
{
    // Ownership passes to Prompts::install; the returned reference stays usable only while that
    // installed object lives.
    auto prompts = std::make_unique<ScriptedPrompts>();
    ScriptedPrompts& ref = *prompts;
    Prompts::install(std::move(prompts));
    return ref;
}

void ScriptedPrompts::answerYes() { m_answers.push_back({Kind::Yes, QString()}); }
void ScriptedPrompts::answerNo() { m_answers.push_back({Kind::No, QString()}); }
void ScriptedPrompts::answerFile(const QString& path) { m_answers.push_back({Kind::File, path}); }
void ScriptedPrompts::answerText(const QString& text) { m_answers.push_back({Kind::Text, text}); }
void ScriptedPrompts::answerCancel() { m_answers.push_back({Kind::Cancel, QString()}); }
void ScriptedPrompts::answerDialog(std::function<void(QDialog&)> steps)
{
    m_answers.push_back({Kind::Dialog, QString(), std::move(steps)});
}

QList<ScriptedPrompts::Shown> ScriptedPrompts::shown(const QString& kind) const
{
    QList<Shown> result;
    for (const Shown& s : m_shown)
        if (s.kind == kind)
            result << s;
    return result;
}

QStringList ScriptedPrompts::errors() const
{
    QStringList texts;
    for (const Shown& s : shown(QStringLiteral("error")))
        texts << s.text;
    return texts;
}

QStringList ScriptedPrompts::messages() const
{
    QStringList texts;
    for (const Shown& s : shown(QStringLiteral("message")))
        texts << s.text;
    return texts;
}

ScriptedPrompts::Shown ScriptedPrompts::last() const
{
    // An empty record when nothing was shown, so callers need not check first.
    return m_shown.isEmpty() ? Shown() : m_shown.constLast();
}

void ScriptedPrompts::fail(const QString& what)
{
    ++m_unanswered;
    const QByteArray message = what.toUtf8();
    qCritical("ScriptedPrompts: %s", message.constData());
    // Marks the running test function as failed even from deep inside a handler.
    QTest::qFail(message.constData(), __FILE__, __LINE__);
}

void ScriptedPrompts::message(QWidget*, const QString& caption, const QString& text, Icon icon)
{
    m_shown << Shown{QStringLiteral("message"), caption, text, icon, {}, false, {}};
}

void ScriptedPrompts::showError(QWidget*, const QString& text)
{
    m_shown << Shown{QStringLiteral("error"), applicationTitle(), text, Icon::Critical, {}, false, {}};
}

bool ScriptedPrompts::runDialog(QDialog& dialog)
{
    m_shown << Shown{QStringLiteral("dialog"), dialog.windowTitle(), QString(), Icon::None, {}, false, {}};
    // File and Text answers belong to choosers and input boxes, so meeting one here is a scripting
    // error; Yes, No, Cancel and Dialog answers all fit a dialog.
    if (m_answers.empty() || m_answers.front().kind == Kind::File || m_answers.front().kind == Kind::Text) {
        fail(QStringLiteral("no answer scripted for the dialog \"%1\"").arg(dialog.windowTitle()));
        return false;
    }
    const Answer answer = m_answers.front();
    m_answers.pop_front();
    dialog.show(); // as the user sees it: some dialogs take their settings when shown
    if (answer.kind == Kind::No || answer.kind == Kind::Cancel) {
        // No and Cancel both reject the dialog without running any scripted steps.
        dialog.reject();
        return false;
    }
    if (answer.steps)
        answer.steps(dialog);
    dialog.accept(); // a dialog may refuse what it was given and stay open
    // The result, not the accept call, decides the return value, so a dialog that refused its
    // input reports false.
    const bool accepted = dialog.result() == QDialog::Accepted;
    dialog.hide();
    return accepted;
}

bool ScriptedPrompts::question(QWidget*, const QString& caption, const QString& text, Icon icon, bool defaultNo)
{
    m_shown << Shown{QStringLiteral("question"), caption, text, icon, {}, defaultNo, {}};
    // Only Yes or No fit a question; a queued Cancel here is a scripting error.
    if (m_answers.empty() || (m_answers.front().kind != Kind::Yes && m_answers.front().kind != Kind::No)) {
        fail(QStringLiteral("no Yes/No answer scripted for the question \"%1\" (%2)").arg(text, caption));
        return false;
    }
    const bool yes = m_answers.front().kind == Kind::Yes;
    m_answers.pop_front();
    return yes;
}

std::optional<QString> ScriptedPrompts::inputText(QWidget*, const QString& caption, const QString& prompt,
                                                 const QString& initial)
{
    m_shown << Shown{QStringLiteral("input"), caption, prompt, Icon::None, {}, false, initial};
    if (m_answers.empty() || (m_answers.front().kind != Kind::Text && m_answers.front().kind != Kind::Cancel)) {
        fail(QStringLiteral("no text answer scripted for the input box \"%1\" (%2)").arg(prompt, caption));
        return std::nullopt;
    }
    const Answer answer = m_answers.front();
    m_answers.pop_front();
    if (answer.kind == Kind::Cancel)
        return std::nullopt;
    // The text rides in the answer's path field, which file and text answers share.
    return answer.path;
}

QString ScriptedPrompts::fileAnswer(const QString& kind, const FileRequest& request)
{
    m_shown << Shown{kind, request.title, QString(), Icon::None, request, false, {}};
    if (m_answers.empty() || (m_answers.front().kind != Kind::File && m_answers.front().kind != Kind::Cancel)) {
        fail(QStringLiteral("no file answer scripted for the %1 dialog \"%2\"").arg(kind, request.title));
        return QString();
    }
    const Answer answer = m_answers.front();
    m_answers.pop_front();
    // Cancel yields an empty path, as a chooser closed without a choice would.
    return answer.kind == Kind::File ? answer.path : QString();
}

QString ScriptedPrompts::openFile(QWidget*, const FileRequest& request)
{
    return fileAnswer(QStringLiteral("openFile"), request);
}

QString ScriptedPrompts::saveFile(QWidget*, const FileRequest& request)
{
    return fileAnswer(QStringLiteral("saveFile"), request);
}

QString ScriptedPrompts::chooseFolder(QWidget*, const QString& title, const QString& initialFolder)
{
    // The folder chooser reuses the file path with a request holding only the title and starting
    // folder, so it is recorded under the kind folder.
    FileRequest request;
    request.title = title;
    request.initialFolder = initialFolder;
    return fileAnswer(QStringLiteral("folder"), request);
}

QString ScriptedPrompts::openPicture(QWidget*, const FileRequest& request)
{
    return fileAnswer(QStringLiteral("picture"), request);
}
