// Prompts (real and scripted) and the error guard.
#include "errors.h"
#include "guard.h"
#include "prompts.h"
#include "scriptedprompts.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <stdexcept>

namespace {

// Waits for a modal widget of type W named name and hands it to act.
template <typename W, typename Fn>
void whenShown(const QString& name, Fn act)
{
    // The zero-delay timer runs the lookup once the test is inside the modal dialog's event loop.
    // The prompt call that follows blocks until act closes the dialog.
    QTimer::singleShot(0, [name, act] {
        W* found = nullptr;
        // Polls for up to 5000 ms, since the dialog may not be the active modal widget on the
        // first pass. The name tells apart prompts of the same class. On timeout a failure is
        // recorded and act is not called.
        QTRY_VERIFY_WITH_TIMEOUT((found = qobject_cast<W*>(QApplication::activeModalWidget())) != nullptr
                                     && found->objectName() == name,
                                 5000);
        act(found);
    });
}

// An object whose event handler raises, as a handler without its own guard would.
class Thrower : public QObject {
public:
    // Throws FieldError only for User events and hands every other event to QObject, so one sent
    // event shows whether the application catches what a handler raises.
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw FieldError(QStringLiteral("valor rechazado"));
        return QObject::event(e);
    }
};

} // namespace

// init installs scripted prompts before each test, so any prompt a tested function shows is
// answered from a queue and recorded. The tests of real prompts build their own QtPrompts and
// answer its dialogs through whenShown.
class TestPrompts : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void toQtFilter_data();
    void toQtFilter();
    void pictureFilterOffersReadableFormats();

    void realQuestionIsTrueOnlyForYes_data();
    void realQuestionIsTrueOnlyForYes();
    void realMessageShowsCaptionTextAndIcon();
    void realErrorDialogIsCriticalWithTheText();
    void realPromptsShowTheirWholeCaption_data();
    void realPromptsShowTheirWholeCaption();
    void realInputShowsFortyCharactersOfText();
    void realOpenFileReturnsChosenFileOrEmpty();
    void realSaveFileAddsDefaultExtension();
    void realOpenPictureListsDetailsAndPreviewsThePicture();

    void scriptedAnswersComeInOrderAndAreRecorded();
    void scriptedQuestionWithoutAnswerFailsTheTest();
    void scriptedFileQuestionRefusesAYesNoAnswer();

    void guardedShowsErrorsAndGoesOn_data();
    void guardedShowsErrorsAndGoesOn();
    void guardedSlotKeepsTheSignalAlive();
    void applicationBackstopCatchesWhatEscapes();

private:
    // Set by init and cleared by cleanup, so it points at the installed scripted prompts only
    // while a test function runs.
    ScriptedPrompts* scripted = nullptr;
};

void TestPrompts::init()
{
    // init runs for every data row, and the exact error lists checked below show that each row
    // starts with empty records.
    scripted = &ScriptedPrompts::install();
}

void TestPrompts::cleanup()
{
    // Removes the scripted prompts after each test; the next init installs them again.
    Prompts::install(nullptr);
    scripted = nullptr;
}

void TestPrompts::toQtFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");
    // The filter is a list of description and pattern pairs separated by '|'. Qt wants each pair
    // as "description (patterns)", with pairs joined by ";;". *.* becomes *, and ';' between
    // patterns becomes a space.
    QTest::newRow("database") << "Base de Datos|*.db|Todos los archivos|*.*"
                              << "Base de Datos (*.db);;Todos los archivos (*)";
    QTest::newRow("several patterns") << "JPEG Files (*.jpeg;*.jpg)|*.jpeg;*.jpg"
                                      << "JPEG Files (*.jpeg *.jpg)";
    QTest::newRow("report") << "Archivos de reporte|*.lrf|Todos los archivos|*.*"
                            << "Archivos de reporte (*.lrf);;Todos los archivos (*)";
    // An empty filter converts to an empty string, not to an all-files entry.
    QTest::newRow("empty") << "" << "";
}

void TestPrompts::toQtFilter()
{
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    QCOMPARE(Prompts::toQtFilter(filter), expected);
}

void TestPrompts::pictureFilterOffersReadableFormats()
{
    const QString filter = Prompts::pictureFilter();
    const QStringList parts = filter.split(QLatin1Char('|'));
    // An even count of parts means the filter is made of whole description and pattern pairs.
    QCOMPARE(parts.size() % 2, 0);
    QCOMPARE(parts.first(), QStringLiteral("Gráfico"));
    // The first pair's patterns list every readable format. The last pattern, *.*, is the
    // all-files entry.
    const QStringList all = parts[1].split(QLatin1Char(';'));
    for (const char* format : {"*.png", "*.jpg", "*.bmp", "*.gif"})
        QVERIFY2(all.contains(QLatin1String(format)), format);
    QCOMPARE(parts.last(), QStringLiteral("*.*"));
}

void TestPrompts::realQuestionIsTrueOnlyForYes_data()
{
    QTest::addColumn<int>("button"); // QMessageBox::StandardButton, or 0 for Escape
    QTest::addColumn<bool>("expected");
    QTest::newRow("yes") << int(QMessageBox::Yes) << true;
    QTest::newRow("no") << int(QMessageBox::No) << false;
    // Escape closes the box without pressing Yes, so it counts as false.
    QTest::newRow("escape") << 0 << false;
}

void TestPrompts::realQuestionIsTrueOnlyForYes()
{
    QFETCH(int, button);
    QFETCH(bool, expected);
    QtPrompts prompts;
    QString caption, text;
    // button is captured by value, and the other locals by reference. They are still alive when
    // the timer runs the lambda, because question does not return until the lambda has closed the
    // box.
    whenShown<QMessageBox>(QStringLiteral("promptQuestion"), [&, button](QMessageBox* box) {
        caption = box->windowTitle();
        text = box->text();
        if (button == 0)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(QMessageBox::StandardButton(button))->click();
    });
    // question blocks in the box's event loop until the lambda clicks a button or presses Escape.
    // The captured caption and text are checked after it returns.
    QCOMPARE(prompts.question(nullptr, QStringLiteral("Confirmación"), QStringLiteral("¿Elimino: Corsa?"),
                              Prompts::Icon::Information),
             expected);
    QCOMPARE(caption, QStringLiteral("Confirmación"));
    QCOMPARE(text, QStringLiteral("¿Elimino: Corsa?"));
}

void TestPrompts::realMessageShowsCaptionTextAndIcon()
{
    QtPrompts prompts;
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    whenShown<QMessageBox>(QStringLiteral("promptMessage"), [&](QMessageBox* box) {
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        box->button(QMessageBox::Ok)->click();
    });
    // Prompts::Icon::Warning must map to QMessageBox::Warning.
    prompts.message(nullptr, QStringLiteral("Atención"), QStringLiteral("Falta el cliente"), Prompts::Icon::Warning);
    QCOMPARE(caption, QStringLiteral("Atención"));
    QCOMPARE(text, QStringLiteral("Falta el cliente"));
    QCOMPARE(icon, QMessageBox::Warning);
}

void TestPrompts::realErrorDialogIsCriticalWithTheText()
{
    QtPrompts prompts;
    // The error box takes its title from the application display name, not from the error.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Gestión del taller"));
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    whenShown<QMessageBox>(QStringLiteral("promptError"), [&](QMessageBox* box) {
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        box->button(QMessageBox::Ok)->click();
    });
    // The box shows the error's message unchanged and with the Critical icon.
    prompts.showError(nullptr, DatabaseError(QStringLiteral("Error Grabar Datos - UNIQUE constraint failed")));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(text, QStringLiteral("Error Grabar Datos - UNIQUE constraint failed"));
    QCOMPARE(caption, QStringLiteral("Gestión del taller"));
}

void TestPrompts::realPromptsShowTheirWholeCaption_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    // Three input captions and one row for each other prompt kind. The error prompt has no caption
    // argument, so its row relies on the display name being set to caption.
    QTest::newRow("input, fiscal conditions") << "input" << "Condiciones fiscales";
    QTest::newRow("input, price list") << "input" << "Lista de Precios";
    QTest::newRow("input, contact types") << "input" << "Formas de contacto";
    QTest::newRow("short message") << "message" << "Gestión del taller";
    QTest::newRow("question") << "question" << "Borrar Condición fiscal";
    QTest::newRow("error") << "error" << "Gestión del taller";
}

// The window is as wide as its caption in a bold title-bar face, with room
// beside it for a window icon and three title-bar buttons.
void TestPrompts::realPromptsShowTheirWholeCaption()
{
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QtPrompts prompts;
    QGuiApplication::setApplicationDisplayName(caption);
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // For example, a caption 150 px wide in a font 16 px high needs 150 + 96 = 246 px.
    const int needed = metrics.horizontalAdvance(caption) + 6 * metrics.height();
    int width = 0;
    const auto measure = [&width](QDialog* box) {
        width = box->width();
        // reject closes either kind of dialog and ends the blocking prompt call.
        box->reject();
    };
    if (kind == QLatin1String("input")) {
        whenShown<QDialog>(QStringLiteral("promptInput"), measure);
        prompts.inputText(nullptr, caption, QStringLiteral("Nombre"), QString());
    } else if (kind == QLatin1String("message")) {
        whenShown<QMessageBox>(QStringLiteral("promptMessage"), measure);
        prompts.message(nullptr, caption, QStringLiteral("Listo"), Prompts::Icon::None);
    } else if (kind == QLatin1String("question")) {
        whenShown<QMessageBox>(QStringLiteral("promptQuestion"), measure);
        prompts.question(nullptr, caption, QStringLiteral("¿Sí?"), Prompts::Icon::Information);
    } else {
        whenShown<QMessageBox>(QStringLiteral("promptError"), measure);
        // This showError overload takes plain text instead of an error object.
        prompts.showError(nullptr, QStringLiteral("Falla"));
    }
    QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 px for %2 px").arg(width).arg(needed)));
}

void TestPrompts::realInputShowsFortyCharactersOfText()
{
    QtPrompts prompts;
    const QString forty = QStringLiteral("Paragolpes delantero con rayones y golpe"); // 40 characters
    QCOMPARE(forty.size(), 40);
    bool whole = false;
    whenShown<QDialog>(QStringLiteral("promptInput"), [&](QDialog* box) {
        auto* edit = box->findChild<QLineEdit*>();
        edit->setText(forty);
        // With the cursor at the end, a line edit too narrow for 40 characters would scroll the
        // start of the text out of view.
        edit->setCursorPosition(forty.size());
        // Nothing scrolled out at the left: the end shows where the whole text ends.
        const int textEnd = edit->fontMetrics().horizontalAdvance(forty);
        const QRect cursor = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // A cursor centre at or past the text's advance means nothing scrolled out. A right edge
        // inside the widget means the end of the text is visible.
        whole = cursor.center().x() >= textEnd && cursor.right() < edit->width();
        box->reject();
    });
    prompts.inputText(nullptr, QStringLiteral("Imagenes"), QStringLiteral("Ingrese descripción de la imagen"), QString());
    QVERIFY(whole);
}

void TestPrompts::realOpenFileReturnsChosenFileOrEmpty()
{
    QTemporaryDir dir;
    // An empty file is enough, because the dialog only has to find it when accepting.
    QFile file(dir.filePath(QStringLiteral("velmora.db")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    QtPrompts prompts;
    FileRequest request;
    request.title = QStringLiteral("Abrir Base de Datos");
    request.initialFolder = dir.path();
    request.fileName = QStringLiteral("velmora.db");
    request.filter = QStringLiteral("Base de Datos|*.db|Todos los archivos|*.*");
    request.defaultExtension = QStringLiteral(".db");

    QStringList filters;
    QString title;
    whenShown<QFileDialog>(QStringLiteral("promptOpenFile"), [&](QFileDialog* dialog) {
        filters = dialog->nameFilters();
        title = dialog->windowTitle();
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog's own accept() checks the name
    });
    // canonicalFilePath resolves links in the temporary path, so both sides compare equal even
    // when dir.path() goes through a symlink.
    QCOMPARE(QFileInfo(prompts.openFile(nullptr, request)).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
    QCOMPARE(title, request.title);
    // The converted filter reaches the dialog as two entries, in order.
    QCOMPARE(filters, (QStringList{QStringLiteral("Base de Datos (*.db)"), QStringLiteral("Todos los archivos (*)")}));

    whenShown<QFileDialog>(QStringLiteral("promptOpenFile"), [](QFileDialog* dialog) { dialog->reject(); });
    // Rejecting the dialog gives an empty path.
    QCOMPARE(prompts.openFile(nullptr, request), QString());
}

void TestPrompts::realSaveFileAddsDefaultExtension()
{
    QTemporaryDir dir;
    QtPrompts prompts;
    FileRequest request;
    request.title = QStringLiteral("Guardar PDF");
    request.initialFolder = dir.path();
    request.fileName = QStringLiteral("OT_20240305");
    request.filter = QStringLiteral("PDF|*.pdf");
    request.defaultExtension = QStringLiteral(".pdf");
    whenShown<QFileDialog>(QStringLiteral("promptSaveFile"),
                           [](QFileDialog* dialog) { static_cast<QDialog*>(dialog)->accept(); });
    // Accepting the preset name returns it with the default extension appended.
    QCOMPARE(QFileInfo(prompts.saveFile(nullptr, request)).fileName(), QStringLiteral("OT_20240305.pdf"));
}

void TestPrompts::realOpenPictureListsDetailsAndPreviewsThePicture()
{
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("frente.png"));
    // A 2:1 picture lets the test check that the preview keeps the proportions.
    QImage wide(600, 300, QImage::Format_RGB32);
    wide.fill(Qt::red);
    QVERIFY(wide.save(photo));
    const QString notAPicture = dir.filePath(QStringLiteral("notas.png"));
    QFile notes(notAPicture);
    // A .png name with text inside shows that the preview goes by the file's content, not its
    // name.
    QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("no es una foto") > 0);
    notes.close();

    QtPrompts prompts;
    FileRequest request;
    request.initialFolder = dir.path();
    QFileDialog::ViewMode view = QFileDialog::List;
    QSize shown, afterNotes;
    whenShown<QFileDialog>(QStringLiteral("promptOpenPicture"), [&](QFileDialog* dialog) {
        view = dialog->viewMode();
        auto* preview = dialog->findChild<QLabel*>(QStringLiteral("promptPicturePreview"));
        QVERIFY(preview && preview->isVisible());
        // Emitting currentChanged directly runs the preview as selecting the file would, without
        // any clicks in the dialog.
        Q_EMIT dialog->currentChanged(photo);
        shown = preview->pixmap().size();
        Q_EMIT dialog->currentChanged(notAPicture);
        afterNotes = preview->pixmap().size();
        dialog->reject();
    });
    QCOMPARE(prompts.openPicture(nullptr, request), QString());
    // The picture dialog opens in the detail view.
    QCOMPARE(view, QFileDialog::Detail);
    // Scaled down into the preview, proportions kept; nothing for a file that is no picture.
    QVERIFY2(!shown.isEmpty() && shown.width() < 600 && shown.width() == 2 * shown.height(),
             qPrintable(QStringLiteral("%1x%2").arg(shown.width()).arg(shown.height())));
    QVERIFY(afterNotes.isEmpty());
}

void TestPrompts::scriptedAnswersComeInOrderAndAreRecorded()
{
    // Each prompt that needs an answer takes the one at the front of the queue, and it has to be
    // of the prompt's kind.
    scripted->answerYes();
    scripted->answerFile(QStringLiteral("/tmp/a.db"));
    scripted->answerNo();
    // The Cancel serves the saveFile call, which then returns an empty path.
    scripted->answerCancel();

    Prompts& p = Prompts::instance();
    QVERIFY(p.question(nullptr, QStringLiteral("Borrar monto"), QStringLiteral("¿Elimino el renglón seleccionado?"),
                       Prompts::Icon::Information));
    FileRequest open;
    open.title = QStringLiteral("Abrir Base de Datos");
    open.defaultExtension = QStringLiteral(".db");
    QCOMPARE(p.openFile(nullptr, open), QStringLiteral("/tmp/a.db"));
    QVERIFY(!p.question(nullptr, QStringLiteral("Confirmación"), QStringLiteral("¿Elimino?"),
                        Prompts::Icon::Question));
    QCOMPARE(p.saveFile(nullptr, FileRequest{}), QString());
    // message and showError take no queued answer; they are only recorded.
    p.message(nullptr, QStringLiteral("Aviso"), QStringLiteral("Listo"), Prompts::Icon::Information);
    // For a std::exception, the text of what() is what gets recorded as the error.
    p.showError(nullptr, std::runtime_error("disco lleno"));

    QCOMPARE(scripted->pendingAnswers(), 0);
    QCOMPARE(scripted->unanswered(), 0);
    const auto shown = scripted->shown();
    // Six prompts were shown: two questions, two file dialogs, one message and one error.
    QCOMPARE(shown.size(), 6);
    QCOMPARE(shown[0].kind, QStringLiteral("question"));
    QCOMPARE(shown[0].caption, QStringLiteral("Borrar monto"));
    QCOMPARE(shown[0].icon, Prompts::Icon::Information);
    // shown[1] is the openFile call, recorded with the request it was given.
    QCOMPARE(shown[1].request.defaultExtension, QStringLiteral(".db"));
    QCOMPARE(scripted->messages(), QStringList{QStringLiteral("Listo")});
    QCOMPARE(scripted->errors(), QStringList{QStringLiteral("disco lleno")});
    // The error is recorded with the Critical icon, although showError takes no icon.
    QCOMPARE(scripted->last().icon, Prompts::Icon::Critical);
}

void TestPrompts::scriptedQuestionWithoutAnswerFailsTheTest()
{
    // ignoreMessage expects the critical message the scripted prompts log for a question with no
    // answer. QEXPECT_FAIL lets the failure they record count as expected.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("no Yes/No answer scripted")));
    QEXPECT_FAIL("", "a question nobody scripted must fail the running test", Continue);
    const bool answer = Prompts::instance().question(nullptr, QStringLiteral("Confirmación"),
                                                     QStringLiteral("¿Elimino?"), Prompts::Icon::Question);
    // With no answer queued, the question returns false and is counted as unanswered.
    QVERIFY(!answer);
    QCOMPARE(scripted->unanswered(), 1);
}

void TestPrompts::scriptedFileQuestionRefusesAYesNoAnswer()
{
    scripted->answerYes();
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("no file answer scripted")));
    QEXPECT_FAIL("", "a Yes queued for a file dialog is a script error", Continue);
    // The Yes at the front does not fit a file dialog, so openFile returns empty and leaves the
    // Yes queued.
    QCOMPARE(Prompts::instance().openFile(nullptr, FileRequest{}), QString());
    QCOMPARE(scripted->unanswered(), 1);
    QCOMPARE(scripted->pendingAnswers(), 1); // the Yes waits for its question
}

void TestPrompts::guardedShowsErrorsAndGoesOn_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("shown");
    // Kind 0 returns normally, 1 throws the program's own Error, and 2 throws a standard
    // exception. In both throwing cases guarded returns false and shows the message.
    QTest::newRow("no error") << 0 << true << QString();
    QTest::newRow("Error") << 1 << false << QStringLiteral("Error Grabar Datos - sin espacio");
    QTest::newRow("std::exception") << 2 << false << QStringLiteral("vector::at");
}

void TestPrompts::guardedShowsErrorsAndGoesOn()
{
    QFETCH(int, kind);
    QFETCH(bool, ok);
    QFETCH(QString, shown);
    bool after = false;
    const bool result = guarded(nullptr, [&] {
        if (kind == 1)
            throw DatabaseError(QStringLiteral("Error Grabar Datos - sin espacio"));
        if (kind == 2)
            throw std::out_of_range("vector::at");
        // Stays false when a throw happens first, showing that the function stopped at the throw.
        after = true;
    });
    QCOMPARE(result, ok);
    QCOMPARE(after, ok);
    // Each throwing row leaves exactly one shown error, and the row without an error leaves none.
    QCOMPARE(scripted->errors(), shown.isEmpty() ? QStringList() : QStringList{shown});
}

void TestPrompts::guardedSlotKeepsTheSignalAlive()
{
    QPushButton button;
    int runs = 0;
    // The lambda is wrapped so that its exception is shown instead of escaping the signal
    // emission. The button as context ties the connection to the button's lifetime.
    QObject::connect(&button, &QPushButton::clicked, &button, guardedSlot(&button, [&] {
                         ++runs;
                         throw Error(QStringLiteral("Antes de Grabar, hay seleccionar al cliente"));
                     }));
    button.click();
    button.click();
    // Both clicks ran the slot, so the first throw did not break the connection.
    QCOMPARE(runs, 2);
    QCOMPARE(scripted->errors().size(), 2);
    QCOMPARE(scripted->errors().first(), QStringLiteral("Antes de Grabar, hay seleccionar al cliente"));
}

void TestPrompts::applicationBackstopCatchesWhatEscapes()
{
    // The backstop belongs to the application class, so main has to create a GuardedApplication.
    QVERIFY(qobject_cast<GuardedApplication*>(qApp));
    Thrower thrower;
    QEvent event(QEvent::User);
    // sendEvent returns false: the throw was caught outside Thrower, the event counts as not
    // handled, and the message went to the error prompt.
    QCOMPARE(QCoreApplication::sendEvent(&thrower, &event), false);
    QCOMPARE(scripted->errors(), QStringList{QStringLiteral("valor rechazado")});
}

int main(int argc, char** argv)
{
    // main is written by hand instead of using QTEST_MAIN, so that qApp is a GuardedApplication
    // for applicationBackstopCatchesWhatEscapes.
    GuardedApplication app(argc, argv);
    TestPrompts test;
    // Gives the test library the path of this source file, so it can resolve paths relative to the
    // source.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_prompts.moc"
