#pragma once

#include "memtable.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTextEdit;
class QWidget;
class DateEdit;
class TimeEdit;
class CurrencyEdit;
class SpinEdit;
class DBImage;
class DataSource;

// Ties one control to one field of a data source's table: the control shows
// the current record's value; a value the user edits goes back to the field
// when the focus moves on to another control of the window (or when the data
// source is asked to updateRecord()). The first edit puts the table into edit mode.
class FieldBinder : public QObject {
    Q_OBJECT
public:
    FieldBinder(DataSource* source, QWidget* control, const QString& fieldName);

    const QString& fieldName() const { return m_field; }
    QWidget* control() const { return m_control; }
    DataSource* source() const { return m_source; }
    // The user changed the control since it last showed the field.
    bool isDirty() const { return m_dirty; }

    // Shows the field of the current record again, dropping an edit in progress.
    void refresh();
    // Hands an edited value to the field. When the field refuses it, the control
    // keeps the text as typed and gets the focus back, and the FieldError is
    // raised naming the control by its label (the label whose buddy it is).
    void commit();

protected:
    // The table's current record, or null when there is no table or no record.
    MemTable* recordTable() const;
    int fieldIndex() const;
    // Show the value (table and field index valid, or table null for "no value").
    virtual void display(MemTable* table, int field) = 0;
    // Put the control's value into the field.
    virtual void store(MemTable& table, int field) = 0;
    // Subclasses call this from the control's user-change signals.
    void userEdited();
    // Controls that commit as soon as they change (check boxes).
    void userEditedAndCommit();
    // The field is a number (the keypad's decimal key then types ",").
    bool holdsNumber() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DataSource* m_source;
    QPointer<QWidget> m_control;
    QString m_field;
    bool m_dirty = false;
    bool m_loading = false;
    bool m_startingEdit = false;
    bool m_leaving = false; // committing because the focus leaves the control

    friend class DataSource;
};

// A memory table as seen by a window's controls. Windows point it at a table
// when they create their data modules, bind their controls to fields, and call
// updateRecord() before anything reads or saves the record.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr);
    explicit DataSource(MemTable* table, QObject* parent = nullptr);
    ~DataSource() override;

    MemTable* table() const { return m_table; }
    void setTable(MemTable* table);

    // One binder per control; binding a control again replaces its binder.
    FieldBinder* bind(QLineEdit* edit, const QString& field);    // the field's text; fixed text caps the length
    FieldBinder* bind(QPlainTextEdit* memo, const QString& field);
    FieldBinder* bind(QTextEdit* memo, const QString& field);     // plain text
    FieldBinder* bind(QCheckBox* box, const QString& field);      // ticked = 1, cleared = 0
    FieldBinder* bind(QLabel* label, const QString& field);       // display text, read-only
    FieldBinder* bind(DateEdit* edit, const QString& field);      // empty = null
    FieldBinder* bind(TimeEdit* edit, const QString& field);      // empty = null
    FieldBinder* bind(CurrencyEdit* edit, const QString& field);  // empty = null
    FieldBinder* bind(SpinEdit* edit, const QString& field);      // empty = 0
    FieldBinder* bind(DBImage* picture, const QString& field);    // the picture in a blob, read-only
    // A lookup selector: lists listField of every record of list, and stores the
    // chosen record's keyField into field. A value with no list record shows an
    // empty selector and stays stored until the user chooses.
    FieldBinder* bindLookup(QComboBox* combo, const QString& field, MemTable* list, const QString& keyField,
                            const QString& listField);
    void unbind(QWidget* control);
    FieldBinder* binderOf(const QWidget* control) const;

    // Hands every pending control value to the table. Raises FieldError for the
    // first value refused (that control keeps its text and gets the focus).
    void updateRecord();
    // Every control shows the current record again.
    void refresh();

signals:
    void tableReplaced(MemTable* table);

private:
    FieldBinder* add(QWidget* control, const std::function<FieldBinder*()>& make);
    void refreshField(int row, int field);
    void refreshAll();

    QPointer<MemTable> m_table;
    std::vector<FieldBinder*> m_binders;
    std::vector<QMetaObject::Connection> m_connections;
};
