/*
 * Runs the command-line PDF tools pdftotext, pdfinfo and pdfimages so tests can check a produced
 * PDF. Each public function builds the tool's arguments, runs it through run and reads what it
 * printed. A failed run comes back as an empty string or -1.
 */
#include "pdftools.h"

#include <QProcess>
#include <QRegularExpression>

namespace pdftools {

namespace {

QString run(const QString& program, const QStringList& arguments)
{
    // Waits at most 60 s; a timeout, a crash or a nonzero exit code all return an empty string,
    // which each caller treats as failure.
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

QString text(const QString& pdf, int first, int last)
{
    QStringList arguments{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    // Zero or negative bounds leave the page range open, so text(pdf) reads every page.
    if (first > 0)
        arguments << QStringLiteral("-f") << QString::number(first);
    if (last > 0)
        arguments << QStringLiteral("-l") << QString::number(last);
    // The trailing "-" makes pdftotext write to standard output, where run collects it.
    arguments << pdf << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), arguments);
}

int pages(const QString& pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    // MultilineOption lets ^ match the start of the Pages line anywhere in pdfinfo's output; no
    // match, including after a failed run, gives -1.
    const auto match = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption).match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

int images(const QString& pdf)
{
    const QString list = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    if (list.isEmpty())
        return -1;
    // Two heading lines, then one line per picture.
    return std::max(0, int(list.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size()) - 2);
}

} // namespace pdftools
