#pragma once

#include "model.h"
#include "prepared.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class MemTable;
class QPrinter;
class QWidget;

namespace report {

// A report: a template, the datasets its bands and expressions name, the
// program's answers to report variables, and the pages prepared from them.
class Report : public QObject {
    Q_OBJECT
public:
    explicit Report(QObject* parent = nullptr);
    ~Report() override;

    // The engine asks the program for a variable by name; the callback returns
    // true when it answered. Unanswered names print as empty text.
    using GetValue = std::function<bool(const QString& name, QVariant& value)>;

    Template& definition() { return m_template; }
    const Template& definition() const { return m_template; }

    // Replaces the template with the file's; raises ReportError when the file is
    // missing, unreadable or not a well-formed template (the report is left as it was).
    void loadFromFile(const QString& fileName);
    // Raises ReportError when the file cannot be written whole; the old file then stays as it was.
    void saveToFile(const QString& fileName) const;
    const QString& fileName() const { return m_fileName; }

    // The template's title; for pages read from a file, the title they were saved with.
    QString title() const { return m_preparedFromFile ? m_prepared.title : m_template.title; }

    // Datasets by name (without regard to case). A data band with no dataset of
    // its own repeats over the main dataset.
    void addDataset(const QString& name, MemTable* table);
    MemTable* dataset(const QString& name) const;
    void setMainDataset(const QString& name) { m_mainDataset = name; }
    const QString& mainDataset() const { return m_mainDataset; }

    void setGetValue(GetValue handler) { m_getValue = std::move(handler); }
    // The clock behind [Date] and [Time].
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // nullptr when no object has that name (without regard to case).
    ReportObject* findObject(const QString& name) const;
    // The named picture object, nullptr when absent; raises ReportError when the
    // object exists but is not a picture.
    PictureObject* findPicture(const QString& name) const;

    // Lays the bands out over the datasets into pages. True when pages were
    // prepared; false for a template without bands. Raises ReportError for an
    // expression that names an unknown dataset or field.
    bool prepareReport();
    const PreparedReport& prepared() const { return m_prepared; }
    const std::vector<PreparedPage>& preparedPages() const { return m_prepared.pages; }
    int pageCount() const { return int(m_prepared.pages.size()); }
    // The texts of the last preparation that did not fit their boxes.
    const std::vector<TextOverflow>& overflows() const { return m_overflows; }

    // The prepared pages in the engine's own file, and back: a report read
    // from a file shows and prints exactly as it was saved, though its pages
    // no longer come from its template and datasets. Both raise ReportError;
    // a failed read leaves the report as it was.
    void savePreparedReport(const QString& fileName) const;
    void loadPreparedReport(const QString& fileName);
    bool preparedFromFile() const { return m_preparedFromFile; }

    // Prepares the report and shows it in the modal preview window; returns when it closes.
    void showReport(QWidget* parent = nullptr);
    void showPreparedReport(QWidget* parent = nullptr);

    // Prints the prepared pages (an empty list: every page; numbers from 1) on the
    // default printer without a dialog. Raises ReportError when no printer is
    // configured, nothing is prepared, or the printer refuses the job.
    void printPreparedReport(const QList<int>& pageNumbers = {}, int copies = 1);
    // The same on a printer set up by the caller.
    void printPreparedReport(QPrinter& printer, const QList<int>& pageNumbers = {}, int copies = 1);
    // Writes the prepared pages to a PDF file whose text stays text. Raises
    // ReportError when nothing is prepared or the file cannot be written.
    void exportToPdf(const QString& fileName);

    // Opens the modal designer on the loaded template; it saves to fileName().
    void designReport(QWidget* parent = nullptr);

    // Name of the default printer, empty when none is configured.
    static QString defaultPrinterName();

private:
    friend class Preparer;

    Template m_template;
    QString m_fileName;
    std::vector<std::pair<QString, MemTable*>> m_datasets;
    QString m_mainDataset;
    GetValue m_getValue;
    std::function<QDateTime()> m_clock;
    PreparedReport m_prepared;
    std::vector<TextOverflow> m_overflows;
    bool m_preparedFromFile = false;
};

} // namespace report
