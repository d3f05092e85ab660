// The settings dialog, driven through its controls.
#include "designerwindow.h"
#include "dmfixture.h"
#include "frm_configuracion.h"
#include "samplepictures.h"
#include "scriptedprompts.h"
#include "settingskeys.h"
#include "spinedit.h"
#include "windowdriver.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace samplepictures;

// Each slot gets a fresh DmFixture and fresh scripted prompts from init(), and cleanup() drops the
// fixture. Tests drive TfrmConfiguracion only through its named child controls, then check what
// ended up in the XML config with Settings::read or isModified.
class TestConfiguracion : public QObject {
    Q_OBJECT
    std::unique_ptr<DmFixture> fx;
    // Set anew by init() from ScriptedPrompts::install(). Tests use it to queue answers for file
    // and folder requests before opening the dialog, and to read back the errors and requests the
    // dialog produced.
    ScriptedPrompts* prompts = nullptr;

    // This is the XmlConfig the dialog reads when it opens and writes on OK.
    // absentKeysAreWrittenAsShown replaces it wholesale through this reference.
    XmlConfig& config() { return DM_General->configXML; }
    // Writes bytes to a file in the current directory and returns its full path. That path is what
    // the tests queue as the answer to the dialog's picture or template request.
    QString fileWith(const QString& name, const QByteArray& bytes)
    {
        QFile f(QDir::current().filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }
    // Stored pictures are base64 Latin-1 text of the file bytes. Comparing against this proves the
    // bytes were kept as read, not re-encoded.
    static QString base64(const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); }
    // Returns the size of the picture the label holds, or an invalid QSize() when it has none.
    // That lets "no picture" be compared as QSize().
    static QSize shownSize(const TfrmConfiguracion& w, const char* box)
    {
        const QPixmap p = driver::child<QLabel>(w, box)->pixmap();
        return p.isNull() ? QSize() : p.size();
    }
    // Opens the dialog, lets act drive it, and returns whether it closed with OK.
    bool open(std::function<void(TfrmConfiguracion&)> act)
    {
        // whenShown registers act before Editar opens the dialog. act therefore runs once the
        // dialog appears, and it must close the dialog for Editar to return.
        driver::whenShown<TfrmConfiguracion>(std::move(act));
        // The tests read this as true after btnOK and false after btnCancelar.
        return TfrmConfiguracion::Editar(nullptr);
    }

private slots:
    void init()
    {
        fx = std::make_unique<DmFixture>();
        // install() hands back a reference, and its address is kept so the slots can queue answers
        // and inspect results through prompts.
        prompts = &ScriptedPrompts::install();
        // Every key in the form the dialog writes, the floor past the starting one.
        Settings::write(config(), Settings::PATHBD, QStringLiteral("/datos/taller/"));
        Settings::write(config(), Settings::NAMEBD, QStringLiteral("velmora.db"));
        Settings::write(config(), Settings::NAMELIB, QStringLiteral("sqlite3.dll"));
        Settings::write(config(), Settings::ULTIMAORDENTRABAJO, 250);
        Settings::write(config(), Settings::CK_UPD, 0);
        // The logo is a 30 x 10 PNG, so later tests recognise the stored logo by a shown size of
        // 30 x 10.
        Settings::write(config(), Settings::LOGO_IMPRESION, base64(encoded(filled(30, 10), "PNG")));
        // "--" stands for no background picture. With it, the background box shows nothing
        // (QSize() in the first test).
        Settings::write(config(), Settings::IMG_FONDO, QStringLiteral("--"));
        // Flushed here so the later !isModified checks start from an unmodified config.
        config().flush();
    }
    void cleanup() { fx.reset(); }

    // With the values from init(), every control shows its stored setting. OK with nothing touched
    // leaves the config unmodified.
    void showsTheSettingsAndOkAtOnceChangesNothing()
    {
        QVERIFY(open([](TfrmConfiguracion& w) {
            QCOMPARE(w.windowTitle(), QStringLiteral("Configuración"));
            QCOMPARE(driver::child<QLineEdit>(w, "edRutaBD")->text(), QStringLiteral("/datos/taller/"));
            QCOMPARE(driver::child<QLineEdit>(w, "edNombreBD")->text(), QStringLiteral("velmora.db"));
            QCOMPARE(driver::child<QLineEdit>(w, "edNombreLib")->text(), QStringLiteral("sqlite3.dll"));
            QCOMPARE(driver::child<SpinEdit>(w, "edUltOrdenTrabajo")->value(), 250);
            QVERIFY(!driver::child<QCheckBox>(w, "ckUpd")->isChecked());
            QCOMPARE(shownSize(w, "ImagenLogo"), QSize(30, 10));
            QCOMPARE(shownSize(w, "ImagenFondo"), QSize());
            // The two picture boxes side by side, equally tall.
            QCOMPARE(driver::child<QLabel>(w, "ImagenFondo")->height(),
                     driver::child<QLabel>(w, "ImagenLogo")->height());
            driver::click(w, "btnOK");
        }));
        // OK with unchanged values must not mark the config modified, so nothing differing was
        // written.
        QVERIFY(!config().isModified());
    }

    void okStoresWhatWasTyped()
    {
        QVERIFY(open([](TfrmConfiguracion& w) {
            driver::type(driver::child<QLineEdit>(w, "edRutaBD"), QStringLiteral("/otra/carpeta"));
            driver::type(driver::child<QLineEdit>(w, "edNombreBD"), QStringLiteral("taller.db"));
            driver::child<SpinEdit>(w, "edUltOrdenTrabajo")->clearText(); // empty counts as 0
            // ckUpd starts unchecked because CK_UPD is 0. One click checks it, and OK stores it as
            // 1.
            driver::child<QCheckBox>(w, "ckUpd")->click();
            driver::click(w, "btnOK");
        }));
        QCOMPARE(Settings::read(config(), Settings::PATHBD), QStringLiteral("/otra/carpeta")); // as typed
        QCOMPARE(Settings::read(config(), Settings::NAMEBD), QStringLiteral("taller.db"));
        // The cleared spin text reaches the config as 0.
        QCOMPARE(Settings::read(config(), Settings::ULTIMAORDENTRABAJO), 0);
        QCOMPARE(Settings::read(config(), Settings::CK_UPD), 1);
    }

    // The order floor is read as the program writes numbers; a text that is no
    // whole number stays as typed and OK refuses it, naming its label, before
    // any setting is written.
    void theOrderFloorIsAWholeNumberAsTheProgramWritesIt()
    {
        QVERIFY(open([this](TfrmConfiguracion& w) {
            auto* piso = driver::child<SpinEdit>(w, "edUltOrdenTrabajo");
            driver::type(driver::child<QLineEdit>(w, "edNombreBD"), QStringLiteral("taller.db"));
            piso->selectAll();
            // "1.500,5" has a decimal part after the comma, so it is no whole number.
            QTest::keyClicks(piso, QStringLiteral("1.500,5"));
            driver::click(w, "btnOK");
            // One refused OK gives exactly one error. Its text starts with the typed value and the
            // field's label.
            QCOMPARE(prompts->errors().size(), 1);
            QVERIFY2(prompts->errors().first().startsWith(
                         QStringLiteral("\"1.500,5\" no es un número entero válido en el campo \"Ultima Orden Trabajo\".")),
                     qPrintable(prompts->errors().first()));
            // After the refusal the dialog stays open, keeps the text as typed and has written
            // nothing.
            QVERIFY(w.isVisible());
            QCOMPARE(piso->text(), QStringLiteral("1.500,5"));
            QVERIFY(!config().isModified());
            piso->selectAll();
            // With the point taken as a thousands separator, "1.500" is the whole number 1500.
            QTest::keyClicks(piso, QStringLiteral("1.500"));
            driver::click(w, "btnOK");
        }));
        QCOMPARE(Settings::read(config(), Settings::ULTIMAORDENTRABAJO), 1500);
        // The database name typed before the refused OK is still stored by the second OK, so the
        // refusal discarded no other edit.
        QCOMPARE(Settings::read(config(), Settings::NAMEBD), QStringLiteral("taller.db"));
    }

    // Moving on to another box refuses what the order floor cannot hold then,
    // as every other field does, with the focus back in it; a whole number
    // beyond the field says so and gives the largest.
    void theOrderFloorIsRefusedWhenTheFocusMovesOn_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("a fraction")
            << "1.500,5"
            << "\"1.500,5\" no es un número entero válido en el campo \"Ultima Orden Trabajo\".\n"
               "Se escribe un número entero, sin decimales; los miles pueden separarse con punto: 1.234";
        // 12345678901 exceeds the int maximum 2147483647. The message prints that maximum with
        // points as thousands separators.
        QTest::newRow("beyond the field")
            << "12345678901"
            << "\"12345678901\" es demasiado grande en el campo \"Ultima Orden Trabajo\".\nEl mayor es 2.147.483.647";
    }
    void theOrderFloorIsRefusedWhenTheFocusMovesOn()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        // Closed with btnCancelar, so open() returns false.
        QVERIFY(!open([&](TfrmConfiguracion& w) {
            auto* piso = driver::child<SpinEdit>(w, "edUltOrdenTrabajo");
            piso->setFocus();
            // The check runs when focus leaves the field, so focus must really be in piso before
            // typing. QTRY_VERIFY waits until it is.
            QTRY_VERIFY(piso->hasFocus());
            piso->selectAll();
            QTest::keyClicks(piso, typed);
            driver::child<QLineEdit>(w, "edNombreBD")->setFocus(Qt::TabFocusReason);
            QCOMPARE(prompts->errors(), QStringList{message});
            QVERIFY(piso->hasFocus());
            QCOMPARE(piso->text(), typed);
            driver::click(w, "btnCancelar");
        }));
        // Cancelling after the refusal raises no second error.
        QCOMPARE(prompts->errors().size(), 1);
    }

    void anUpdateSwitchOtherThanOneShowsClearedAndStoresZero()
    {
        // Replaces the 0 from init with 5 to show that any value other than 1 reads as unchecked.
        Settings::write(config(), Settings::CK_UPD, 5);
        QVERIFY(open([](TfrmConfiguracion& w) {
            QVERIFY(!driver::child<QCheckBox>(w, "ckUpd")->isChecked());
            driver::click(w, "btnOK");
        }));
        // OK then stores the checkbox state, 0, not the 5 it read.
        QCOMPARE(Settings::read(config(), Settings::CK_UPD), 0);
    }

    void absentKeysAreWrittenAsShown()
    {
        // A config backed by vacio.xml has none of the keys init() wrote, so every control starts
        // from the absent case.
        config() = XmlConfig(QDir::current().filePath(QStringLiteral("vacio.xml")), QStringLiteral("Varendal"));
        QVERIFY(open([](TfrmConfiguracion& w) {
            QCOMPARE(driver::child<QLineEdit>(w, "edNombreLib")->text(), QString()); // not the designed text
            QVERIFY(driver::child<QCheckBox>(w, "ckUpd")->isChecked());
            driver::click(w, "btnOK");
        }));
        // Reading with the fallback "ausente" and getting an empty string shows NAMELIB was
        // written as empty, not left absent.
        QCOMPARE(config().getValue(QStringLiteral("NAMELIB"), QStringLiteral("ausente")), QString());
        // Absent pictures are written back as "--".
        QCOMPARE(Settings::read(config(), Settings::LOGO_IMPRESION), QStringLiteral("--"));
        QCOMPARE(Settings::read(config(), Settings::IMG_FONDO), QStringLiteral("--"));
        QCOMPARE(Settings::read(config(), Settings::CK_UPD), 1);
    }

    void aLoadedPictureIsStoredAsTheFileBytes()
    {
        // The stored value must equal the file's own JPEG bytes, not a fresh encoding of the
        // decoded image.
        const QByteArray jpeg = encoded(filled(64, 48, Qt::red), "JPEG", 90);
        prompts->answerFile(fileWith(QStringLiteral("fondo.jpg"), jpeg));
        QVERIFY(open([](TfrmConfiguracion& w) {
            driver::click(w, "btnImagenFondo");
            QCOMPARE(shownSize(w, "ImagenFondo"), QSize(64, 48));
            driver::click(w, "btnOK");
        }));
        QCOMPARE(Settings::read(config(), Settings::IMG_FONDO), base64(jpeg));
        // The picture request's filter begins with the description "Gráfico (".
        QCOMPARE(prompts->shown("picture").first().request.filter.left(9), QStringLiteral("Gráfico ("));
    }

    // Pictures of any shape are stretched into their boxes: loading them moves nothing.
    void loadingPicturesKeepsTheLayout()
    {
        // Answers are used in order: the 1600 x 300 file goes to btnImagenFondo and the 20 x 900
        // file to btnImagenLogo. Both shapes are far from the boxes' own.
        prompts->answerFile(fileWith(QStringLiteral("fondo.png"), encoded(filled(1600, 300), "PNG")));
        prompts->answerFile(fileWith(QStringLiteral("logo.png"), encoded(filled(20, 900), "PNG")));
        QVERIFY(!open([](TfrmConfiguracion& w) {
            // Records the dialog's size, then each named control's rectangle mapped into dialog
            // coordinates. Any move or resize between the two calls shows up as a difference.
            const auto layout = [&w] {
                QList<QRect> places{QRect(QPoint(), w.size())};
                for (const char* name : {"ImagenFondo", "ImagenLogo", "GroupBox2", "GroupBox1", "btnOK"}) {
                    const QWidget* control = driver::child<QWidget>(w, name);
                    places << QRect(control->mapTo(&w, QPoint()), control->size());
                }
                return places;
            };
            const QList<QRect> before = layout();
            driver::click(w, "btnImagenFondo");
            driver::click(w, "btnImagenLogo");
            QCOMPARE(shownSize(w, "ImagenFondo"), QSize(1600, 300));
            // Delivers pending layout requests first, so a relayout caused by the new pixmaps
            // would already have happened before comparing.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCOMPARE(layout(), before);
            driver::click(w, "btnCancelar");
        }));
    }

    void cancelAfterLoadingALogoStoresNothing()
    {
        // The logo stored by init(), kept to show that Cancel leaves it untouched.
        const QString stored = Settings::read(config(), Settings::LOGO_IMPRESION);
        prompts->answerFile(fileWith(QStringLiteral("logo.png"), encoded(filled(50, 50), "PNG")));
        QVERIFY(!open([](TfrmConfiguracion& w) {
            driver::click(w, "btnImagenLogo");
            QCOMPARE(shownSize(w, "ImagenLogo"), QSize(50, 50));
            driver::click(w, "btnCancelar");
        }));
        QCOMPARE(Settings::read(config(), Settings::LOGO_IMPRESION), stored);
        QVERIFY(!config().isModified());
        // Reopening shows the stored 30 x 10 logo again, so the cancelled 50 x 50 picture survives
        // nowhere.
        QVERIFY(!open([](TfrmConfiguracion& w) {
            QCOMPARE(shownSize(w, "ImagenLogo"), QSize(30, 10)); // the stored logo again
            driver::click(w, "btnCancelar");
        }));
    }

    void aPictureFileThatCannotBeReadKeepsTheOldPicture_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not a picture") << QByteArray("texto plano");
        // Per the row name, a PNG whose header claims 50000 x 50000, which the dialog fails to
        // read.
        QTest::newRow("claims 50000 x 50000") << pngClaiming(50000, 50000);
    }
    void aPictureFileThatCannotBeReadKeepsTheOldPicture()
    {
        QFETCH(QByteArray, bytes);
        const QString stored = Settings::read(config(), Settings::LOGO_IMPRESION);
        prompts->answerFile(fileWith(QStringLiteral("logo.png"), bytes));
        // After the error the dialog stays open with the old picture, and OK closes it, so open()
        // returns true.
        QVERIFY(open([](TfrmConfiguracion& w) {
            driver::click(w, "btnImagenLogo");
            QVERIFY(w.isVisible());
            QCOMPARE(shownSize(w, "ImagenLogo"), QSize(30, 10));
            driver::click(w, "btnOK");
        }));
        // Exactly one error, naming the file by its base name.
        QCOMPARE(prompts->errors().size(), 1);
        QVERIFY2(prompts->errors().first().startsWith(QStringLiteral("No se pudo leer la imagen \"logo.png\"")),
                 qPrintable(prompts->errors().first()));
        QCOMPARE(Settings::read(config(), Settings::LOGO_IMPRESION), stored);
    }

    void aStoredPictureThatDoesNotDecodeIsReportedAndKept()
    {
        // Base64 of plain text, so the stored background cannot be decoded as a picture when the
        // dialog opens.
        const QString broken = base64("no es una imagen");
        Settings::write(config(), Settings::IMG_FONDO, broken);
        QVERIFY(open([](TfrmConfiguracion& w) {
            // The other controls show their values all the same.
            QCOMPARE(driver::child<QLineEdit>(w, "edNombreBD")->text(), QStringLiteral("velmora.db"));
            QCOMPARE(shownSize(w, "ImagenLogo"), QSize(30, 10));
            driver::click(w, "btnOK");
        }));
        // Opening reports exactly this one error text.
        QCOMPARE(prompts->errors(), QStringList{QStringLiteral("Unknown picture format")});
        // OK writes the undecodable value back unchanged.
        QCOMPARE(Settings::read(config(), Settings::IMG_FONDO), broken);
    }

    void theFolderButtonChoosesTheDatabaseFolder()
    {
        // Folder requests take their answers from the same file-answer queue.
        prompts->answerFile(QStringLiteral("/srv/taller"));
        QVERIFY(open([](TfrmConfiguracion& w) {
            // btnRutaBD is an action, not a button, so it is triggered rather than clicked.
            w.findChild<QAction*>(QStringLiteral("btnRutaBD"))->trigger();
            QCOMPARE(driver::child<QLineEdit>(w, "edRutaBD")->text(), QStringLiteral("/srv/taller"));
            driver::click(w, "btnOK");
        }));
        // The folder request starts at the stored PATHBD, and OK stores the chosen folder as
        // returned.
        QCOMPARE(prompts->shown("folder").first().request.initialFolder, QStringLiteral("/datos/taller/"));
        QCOMPARE(Settings::read(config(), Settings::PATHBD), QStringLiteral("/srv/taller"));
    }

    void editarReporteOpensTheDesignerOnTheChosenTemplate()
    {
        const QString plantilla = QDir::current().filePath(QStringLiteral("ot_ingreso.lrf"));
        // A template copied from the source tree's report data gives the designer a file it can
        // load.
        QVERIFY(QFile::copy(TestDatabase::sourceDir() + QStringLiteral("/data/reports/ot_ingreso.lrf"), plantilla));
        prompts->answerFile(plantilla);
        bool designed = false;
        QVERIFY(!open([&designed](TfrmConfiguracion& w) {
            // Registered inside act, before btnEditarRPT is clicked, so the handler is ready when
            // the designer appears. Rejecting it returns control to the settings dialog.
            driver::whenShown<report::DesignerWindow>([&designed](report::DesignerWindow& designer) {
                designed = true;
                designer.reject();
            });
            driver::click(w, "btnEditarRPT");
            driver::click(w, "btnCancelar");
        }));
        // designed is set only by the designer handler, so it proves the designer opened.
        QVERIFY(designed);
        const auto asked = prompts->shown("openFile").first().request;
        // The filter is written as description|pattern pairs.
        QCOMPARE(asked.filter, QStringLiteral("Archivos de reporte|*.lrf|Todos los archivos|*.*"));
        QCOMPARE(asked.defaultExtension, QStringLiteral(".lrf"));
        QVERIFY(asked.initialFolder.endsWith(QLatin1Char('/')));
    }

    void aTemplateThatCannotBeLoadedOpensNoDesigner()
    {
        // Unclosed markup that the designer cannot load.
        prompts->answerFile(fileWith(QStringLiteral("roto.lrf"), "<report><band>"));
        QVERIFY(!open([](TfrmConfiguracion& w) {
            driver::click(w, "btnEditarRPT");
            // A template that fails to load must leave no designer on screen.
            QVERIFY(!driver::shown<report::DesignerWindow>());
            driver::click(w, "btnCancelar");
        }));
        QCOMPARE(prompts->errors().size(), 1);
        // Exactly one error, and it names the file.
        QVERIFY2(prompts->errors().first().contains(QStringLiteral("roto.lrf")), qPrintable(prompts->errors().first()));
    }
};

QTEST_MAIN(TestConfiguracion)
#include "test_configuracion.moc"
