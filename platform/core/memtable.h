#pragma once

#include "numbertext.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QTime>
#include <QVariant>
#include <functional>
#include <vector>

class SqlQuery;
class MemTable;
struct sqlite3_stmt;

enum class FieldKind { Integer, FixedText, Memo, Blob, Float, Date, Time };

// Static description of one field of a memory table.
struct FieldDef {
    QString name;
    FieldKind kind = FieldKind::Memo;
    int size = 0;          // fixed text: maximum characters kept
    QString displayFormat; // floats: "###.##" style; dates: "dd/mm/yyyy" style
    bool currency = false; // floats shown as money
    int displayWidth = 0;
    // Blob fields kept elsewhere (a picture in the database): reads the value of
    // one record. With it, a copy-in whose statement leaves the field out leaves
    // the value unread, and every read of it (value(), valueAt(), a save) reads
    // it afresh without keeping it, so a list holds none of its pictures.
    std::function<QVariant(const MemTable& table, int row)> readOnDemand;
};

// A handle on one field of a memory table's current record.
class Field {
public:
    Field() = default; // bound to no table: assign one from MemTable::field() before use
    Field(MemTable* table, int index) : m_table(table), m_index(index) {}

    const FieldDef& def() const;
    const QString& name() const { return def().name; }
    FieldKind kind() const { return def().kind; }
    int index() const { return m_index; }

    QVariant value() const;
    bool isNull() const { return value().isNull(); }
    QString asString() const;   // "" for null; dates dd/mm/yyyy, times hh:mm:ss
    int asInteger() const;      // 0 for null
    double asFloat() const;     // 0 for null
    QDate asDate() const;
    QTime asTime() const;
    QByteArray asBytes() const;
    QString displayText() const; // with the field's display format

    // Raise FieldError when the value does not fit the field's kind.
    void setValue(const QVariant& value);
    void setAsString(const QString& text); // "" gives null for numbers, dates and times
    void clear();                          // null

private:
    MemTable* m_table = nullptr;
    int m_index = -1;
};

// An in-memory dataset: typed fields, a list of records, a current record and
// the browse/edit/insert states of a data-aware table. Values put into a field
// follow the copy-in rules: numbers convert, text is cut to a fixed-text size,
// dates are read day first (dd/mm/yyyy) whatever the system locale.
class MemTable : public QObject {
    Q_OBJECT
public:
    enum class State { Browse, Edit, Insert };

    explicit MemTable(const QString& name = QString(), QObject* parent = nullptr);
    ~MemTable() override;

    const QString& name() const { return m_name; }

    // Structure. Adding fields empties the table.
    FieldDef& addField(const QString& name, FieldKind kind, int size = 0);
    int fieldCount() const { return int(m_fields.size()); }
    const FieldDef& fieldDef(int index) const { return m_fields[size_t(index)]; }
    int fieldIndex(const QString& name) const; // without regard to case; -1 when absent
    // Raises FieldError naming the field when absent.
    Field field(const QString& name);
    Field field(int index) { return Field(this, index); }
    Field operator[](const QString& name) { return field(name); }

    // Sets the defaults of every appended record. A copy-in runs it once and
    // gives each copied record the values it set where the statement brings none.
    void setAfterInsert(std::function<void(MemTable&)> handler) { m_afterInsert = std::move(handler); }

    // Navigation. Moving posts a pending edit or insert first.
    // Posted records: a new record still in insert mode is not counted.
    int recordCount() const { return int(m_rows.size()) - (m_state == State::Insert ? 1 : 0); }
    // Every record held, a new one in insert mode included (what a grid shows).
    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    int recNo() const { return m_current; } // 0-based; -1 when empty or moved to none
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int row);
    // No record is current afterwards, as in an empty table: values read null,
    // and nothing is edited or removed until a move. A pending edit or insert
    // is left first, as any move leaves it.
    void moveToNone();

    // States.
    State state() const { return m_state; }
    void append();         // new record at the end, in insert mode, defaults set
    void insert();         // new record before the current one (at the end when empty), likewise
    // Deletes the current record: a new one not yet posted is dropped as cancel() drops it;
    // the record after it becomes current (the last when it was the last). Nothing on an empty table.
    void remove();
    void edit();           // an empty table appends instead; nothing without a current record
    void post();
    void cancel();         // an inserted record disappears; an edit is undone
    bool isModified() const { return m_modified; } // since the edit or insert began

    // Empties the table (after posting a pending edit), as closing and reopening does.
    void clear();

    // Appends every row of an open query, copying columns into the fields of
    // the same name (case ignored); unknown columns are skipped. Closes nothing;
    // leaves the table on its first record, in browse mode.
    // Raises FieldError when a value does not fit its field; the rows copied
    // before that one stay. A number held as text is read as the program
    // writes numbers, without the limits on decimals and size of a typed one.
    void loadFrom(SqlQuery& query);

    // Values of the current record (set* puts a browsing table into edit mode).
    QVariant value(int field) const;
    QVariant value(const QString& name) const;
    void setValue(int field, const QVariant& value);
    void setValue(const QString& name, const QVariant& value);

    // Any record, for grids and reports.
    QVariant valueAt(int row, int field) const;
    QString displayTextAt(int row, int field) const;
    // The value as held, for reading a whole column fast: a field read on
    // demand holds a mark instead (use valueAt for those).
    const QVariant& storedAt(int row, int field) const { return m_rows[size_t(row)][size_t(field)]; }

    // The value a field would hold after the copy-in rules; raises FieldError.
    QVariant convert(int field, const QVariant& value) const;

signals:
    void dataReset();                     // cleared, loaded, or records moved wholesale
    void recordInserted(int row);
    void recordRemoved(int row);
    void valueChanged(int row, int field);
    void currentChanged(int row);
    void stateChanged(MemTable::State state);

private:
    void setCurrent(int row);
    void addRecord(int row);
    void dropRecord(int row);
    void setState(State state);
    void storeValue(int field, QVariant value);
    int requireField(const QString& name) const;
    void requireRecord() const;
    // One column of a copy-in and the field it fills.
    struct ColumnCopy {
        int column;
        int field;
        FieldKind kind;
        int size;
    };
    QVariant copyCell(sqlite3_stmt* stmt, const ColumnCopy& copy, const SqlQuery& query) const;

    QString m_name;
    std::vector<FieldDef> m_fields;
    std::vector<std::vector<QVariant>> m_rows;
    std::vector<QVariant> m_snapshot; // the record as it was when the edit began
    std::function<void(MemTable&)> m_afterInsert;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    State m_state = State::Browse;
    bool m_modified = false;
};

// Dates shared by grids, labels and reports (numbers: numbertext.h).
QString formatDate(const QDate& date); // dd/MM/yyyy
QDate parseDate(const QString& text);  // d/m/yyyy; invalid QDate on failure
