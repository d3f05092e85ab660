#pragma once

#include "dbgrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>

// Helpers to drive windows as a user does: find controls by their names, type
// into them, and act inside a modal window once it is open.
namespace driver {

// The named child of a window; fails the running test when there is none.
template <class T = QWidget>
T* child(const QWidget& window, const QString& name)
{
    T* found = window.findChild<T*>(name);
    if (!found)
        QTest::qFail(qPrintable(QStringLiteral("%1 has no %2").arg(window.objectName(), name)), __FILE__, __LINE__);
    return found;
}

template <class T = QWidget>
T* at(const QWidget& window, const char* name)
{
    return child<T>(window, QString::fromLatin1(name));
}

// The visible top-level window of that type, or null.
template <class W>
W* shown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<W*>(w); window && window->isVisible())
            return window;
    return nullptr;
}

// Runs act on the window of type W as soon as it is shown (typically inside the
// modal loop that the code under test is about to start). Fails the running
// test when no such window shows within 30 seconds (a loaded machine is slow).
// When a check inside act fails, the window is closed, so the modal loop ends
// and the test goes on.
template <class W>
void whenShown(std::function<void(W&)> act)
{
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [clock, poll, act] {
        if (W* window = shown<W>()) {
            act(*window);
            if (QTest::currentTestFailed() && window->isVisible()) {
                if (auto* dialog = qobject_cast<QDialog*>(window))
                    dialog->reject();
                else
                    window->close();
            }
            *poll = nullptr; // breaks the cycle of shared pointers
            return;
        }
        if (clock->elapsed() > 30000) {
            QTest::qFail("the expected window did not open", __FILE__, __LINE__);
            *poll = nullptr;
            return;
        }
        QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}

inline bool isAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 0x7e)
            return false;
    return true;
}

// Replaces the text of an edit as typing would (the data source sees a user
// edit). Key events carry ASCII text only; other text arrives as one edit.
inline void type(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    edit->del();
    if (isAscii(text)) {
        QTest::keyClicks(edit, text);
    } else {
        edit->insert(text);
        Q_EMIT edit->textEdited(edit->text());
    }
}
inline void type(QPlainTextEdit* memo, const QString& text)
{
    memo->selectAll();
    memo->textCursor().removeSelectedText();
    if (isAscii(text))
        QTest::keyClicks(memo, text);
    else
        memo->insertPlainText(text);
}

// The text that a named label, edit or memo of the window shows; fails the
// running test for any other control.
inline QString text(const QWidget& window, const QString& name)
{
    QWidget* control = child(window, name);
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
        return memo->toPlainText();
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    if (control)
        QTest::qFail(qPrintable(QStringLiteral("%1 shows no text").arg(name)), __FILE__, __LINE__);
    return QString();
}

inline void click(const QWidget& window, const QString& buttonName)
{
    if (auto* button = child<QAbstractButton>(window, buttonName))
        button->click();
}

// The first column the grid shows (a user may have hidden some).
inline int firstShownColumn(const DBGrid* grid)
{
    int column = 0;
    while (column + 1 < grid->model()->columnCount() && grid->isColumnHidden(column))
        ++column;
    return column;
}

// Clicks the grid's row (in the order shown), as a user makes it current.
inline void clickRow(DBGrid* grid, int row)
{
    const QRect cell = grid->visualRect(grid->model()->index(row, firstShownColumn(grid)));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// Clicks the row whose field holds the key, as a user picks it; nothing when no row does.
inline void clickRowWith(DBGrid* grid, const QString& field, int key)
{
    const QList<int> rows = grid->visibleRecords();
    const int index = grid->table()->fieldIndex(field);
    for (int shown = 0; shown < rows.size(); ++shown)
        if (grid->table()->valueAt(rows[shown], index).toInt() == key)
            clickRow(grid, shown);
}

// Double-clicks the grid's row (in the order shown), as a user picks it.
inline void doubleClickRow(DBGrid* grid, int row)
{
    clickRow(grid, row);
    const QRect cell = grid->visualRect(grid->model()->index(row, firstShownColumn(grid)));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

inline void pressEnter(QWidget* control)
{
    QTest::keyClick(control, Qt::Key_Return);
}

// The names of the controls Tab visits from the focused one once round its
// window, back to that one (60 steps at the most); `atEach` runs on each
// control before the Tab that leaves it.
inline QStringList tabRound(const std::function<void(QWidget*)>& atEach = {})
{
    const QWidget* first = QApplication::focusWidget();
    QStringList seen;
    for (int step = 0; step < 60 && (step == 0 || QApplication::focusWidget() != first); ++step) {
        QWidget* now = QApplication::focusWidget();
        seen << (now ? now->objectName() : QStringLiteral("(none)"));
        if (!now)
            break;
        if (atEach)
            atEach(now);
        QTest::keyClick(now, Qt::Key_Tab);
    }
    return seen;
}

// The values of a whole-number field (a key) of the grid's rows, in the order shown.
inline QList<int> keysShown(const DBGrid* grid, const QString& field)
{
    QList<int> keys;
    const int index = grid->table()->fieldIndex(field);
    for (int row : grid->visibleRecords())
        keys << grid->table()->valueAt(row, index).toInt();
    return keys;
}

// The same keys in ascending order, for lists whose order is not the point.
inline QList<int> keysListed(const DBGrid* grid, const QString& field)
{
    QList<int> keys = keysShown(grid, field);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The texts of one column of the grid, in the order shown.
inline QStringList columnShown(const DBGrid* grid, int column)
{
    QStringList texts;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        texts << grid->model()->index(row, column).data().toString();
    return texts;
}

// Chooses the item with that text in a selector, as a user picks it from the list;
// fails the running test when there is none.
inline void choose(QComboBox* combo, const QString& text)
{
    const int index = combo->findText(text);
    if (index < 0) {
        QTest::qFail(qPrintable(QStringLiteral("%1 does not offer %2").arg(combo->objectName(), text)), __FILE__,
                     __LINE__);
        return;
    }
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

} // namespace driver
