#include "busycursor.h"
#include "errors.h"
#include "frm_main.h"
#include "guard.h"
#include "prompts.h"
#include "translation.h"

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    GuardedApplication app(argc, argv);
    loadToolkitTranslation();
    installBusyCursor();

    std::unique_ptr<TfrmMain> frmMain;
    try {
        frmMain = std::make_unique<TfrmMain>(QCoreApplication::arguments().mid(1));
    } catch (const std::exception& e) {
        // The settings file could not be read: nothing can work without it.
        const QString text = Prompts::errorText(e);
        std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
        if (!TfrmMain::platformWithoutScreen())
            Prompts::instance().showError(nullptr, text);
        return TfrmMain::Failed;
    }

    // Queued: an unattended run asks to end from inside show(), before the loop runs.
    QObject::connect(
        frmMain.get(), &TfrmMain::terminateRequested, &app, [](int status) { QCoreApplication::exit(status); },
        Qt::QueuedConnection);
    frmMain->show();
    return app.exec();
}
