#include "frm_main.h"

#include "guard.h"
#include "prompts.h"
#include "translation.h"

#include <csignal>
#include <cstdio>
#include <memory>

namespace {

// The real dialogs; the default error dialog's text also goes to standard error.
class PromptsConEco : public QtPrompts {
public:
    using QtPrompts::showError;
    void showError(QWidget* parent, const QString& text) override
    {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        std::fflush(stderr);
        QtPrompts::showError(parent, text);
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Quimbral may hand us a pipe it never reads; a closed one must not kill the check.
    std::signal(SIGPIPE, SIG_IGN);
    GuardedApplication app(argc, argv);
    loadToolkitTranslation();
    Prompts::install(std::make_unique<PromptsConEco>());

    std::unique_ptr<TForm1> Form1;
    if (!guarded(nullptr, [&] { Form1 = std::make_unique<TForm1>(); }))
        return 1;
    // Each report line also goes to standard output, for whoever started us.
    QObject::connect(Form1.get(), &TForm1::lineaAgregada, [](const QString& linea) {
        std::fprintf(stdout, "%s\n", linea.toUtf8().constData());
        std::fflush(stdout);
    });
    Form1->show();
    return app.exec();
}
