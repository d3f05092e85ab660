#pragma once

#include "sqlconnection.h"
#include "sqlscript.h"
#include "xmlconfig.h"

#include "form.h"

#include <QStringList>
#include <memory>

namespace Ui {
class TfrmMain;
}

// The version that a script's first line declares: the whole number between
// the first "[" and the first "]"; 0 when there is none or it is not a plain
// decimal number (leading blanks and a sign allowed, nothing after it).
qint32 declaredVersion(const QString& firstLine);

// The updater's one window: loads an upgrade script, checks the database's
// user_version against the version the script declares, runs the script and
// logs every step to the log memo and the log file.
class TfrmMain : public WidgetForm {
    Q_OBJECT
public:
    // Exit status of a run started from the command line.
    enum Status { Done = 0, Refused = 1, Failed = 2 };

    // arguments: the command line without the program's name; any argument
    // makes the run unattended. Raises ConfigError when "KVO.XML" is not well-formed.
    explicit TfrmMain(QStringList arguments, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Without a screen nobody can close a box: an unattended run then shows
    // none, writes its text to the error output and always ends by itself.
    // On by default for the offscreen and minimal platforms.
    static bool platformWithoutScreen();
    void setHeadless(bool headless) { m_headless = headless; }

    const QString& logFileName() const { return elArchivo; }
    // Refused or Failed after such a run, else Done.
    int exitStatus() const { return m_exitStatus; }

    // Event handlers, public so tests can call them like a click would.
    void FormShow() override;
    void btnCargarArchivoClick();
    void btnEjecutarArchivoClick();
    void btnSalirClick();

signals:
    // The program should end with this status (main connects it to the event loop).
    void terminateRequested(int status);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Inicializar();
    void ConectarBD();
    void EjecutarScript();
    bool ValidarPRAGMA();
    void PragmaBase();
    void PragmaArchivo();
    void Finalizar();

    // Puts the script of an unattended run into the memo, once.
    void showScript();
    void addLog(const QString& line);
    // The script between the failure dump's markers (see the definition).
    void logScript();
    // Raises Error when the log file cannot be written.
    void saveLog();
    // The box of a failed run; without a screen, only its text on the error output.
    void showFailure(const QString& text);

    std::unique_ptr<Ui::TfrmMain> ui;
    QStringList m_arguments;
    XmlConfig configXML;
    SqlConnection cnxBase;
    SqlScript ProcesadorScr;
    QString m_databasePath;

    QString elArchivo;
    qint32 PRAGMABASE_ = 0;
    qint32 PRAGMAARCHIVO_ = 0;

    // The log file's text (UTF-8, CR LF line ends), kept as lines are logged;
    // the log memo's own text instead once someone has typed in the memo.
    QByteArray m_log;
    bool m_logTyped = false;
    bool m_logging = false; // the program itself is adding to the memo
    bool m_scriptNotShown = false;
    bool m_headless = false;
    int m_exitStatus = Done;
};
