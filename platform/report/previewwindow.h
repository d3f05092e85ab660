#pragma once

#include "form.h"

#include "prepared.h"

#include <QDialog>
#include <QRectF>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QScrollArea;
class QSpinBox;

namespace report {

class Report;

// Draws one prepared page at a zoom, with an optional highlighted box.
class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);
    void setPage(const PreparedReport* report, const PreparedPage* page);
    void setScale(double scale);
    double scale() const { return m_scale; }
    void setHighlight(const QRectF& rectMm);
    QSize sizeHint() const override;
    QSizeF pagePixels(double scale) const; // page size in widget pixels at a zoom
    static constexpr int kMargin = 12;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const PreparedReport* m_report = nullptr;
    const PreparedPage* m_page = nullptr;
    double m_scale = 1;
    QRectF m_highlight;
};

// The modal preview of a prepared report: zoom, pages, find, open and save
// the prepared report, PDF, print, the print dialog, page set-up, help, close.
// It opens zoomed to the page width, within the available screen area.
class PreviewWindow : public Form {
    Q_OBJECT
public:
    enum class ZoomMode { PageWidth, WholePage, Fixed };

    PreviewWindow(Report& report, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    int currentPage() const { return m_page; } // 0-based
    int pageCount() const;
    void goToPage(int index);
    ZoomMode zoomMode() const { return m_zoomMode; }
    double zoom() const;
    void setZoom(ZoomMode mode, double scale = 1.0);

    // Finds the next text containing `text` (case ignored) after the last match,
    // going round to the first page; shows its page and highlights it.
    bool findNext(const QString& text);
    QRectF highlight() const { return m_highlight; }

    // The printer the print dialog and the page set-up work on: the default
    // one until the print dialog chooses another.
    QPrinter& printer();

    // Handlers of the tool buttons.
    void btnOpenClick();
    void btnSaveClick();
    void btnPdfClick();
    void btnPrintClick();
    void btnPrintSetupClick();
    void btnPageSetupClick();
    void btnFindClick();
    void btnHelpClick();

    QString statusText() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The pages changed wholesale (opened from a file, prepared again): back to the first.
    void pagesReplaced();
    void refresh();
    void applyZoom();
    void setStatus(const QString& text);
    void showError(const Error& error);
    // Asks where to write the pages, proposing the report's title; a name typed
    // without extension gets `extension`. Empty when cancelled.
    QString chooseOutput(const QString& title, const QString& filter, const QString& extension);

    Report& m_report;
    std::unique_ptr<QPrinter> m_printer;
    bool m_printerChosen = false;
    int m_page = 0;
    ZoomMode m_zoomMode = ZoomMode::PageWidth;
    double m_fixedScale = 1.0;
    int m_findPage = 0;
    int m_findItem = -1;
    QString m_findText;
    QRectF m_highlight;

    QComboBox* m_zoomBox;
    QSpinBox* m_pageBox;
    QLabel* m_pagesLabel;
    QLineEdit* m_findEdit;
    QAction* m_pageSetup;
    QScrollArea* m_scroll;
    PageView* m_view;
    QLabel* m_status;
};

} // namespace report
