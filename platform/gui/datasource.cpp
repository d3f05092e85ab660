/*
 * Binds Qt input controls to fields of the current record of a MemTable. A DataSource owns one
 * FieldBinder per control and refreshes its binders from the table's signals. Each binder subclass
 * shows its field in its control (display) and writes it back (store). A user edit marks the
 * binder dirty and puts the table into edit. The value is stored by commit() when the focus moves
 * on within the window, at once on a checkbox click or combo choice, or through updateRecord().
 * During refresh, m_loading keeps the control's own change signals from counting as edits, and
 * m_startingEdit keeps a binder from being refreshed while its edit starts.
 */
#include "datasource.h"

#include "currencyedit.h"
#include "dateedit.h"
#include "dbimage.h"
#include "errors.h"
#include "guard.h"
#include "memtable.h"
#include "spinedit.h"
#include "timeedit.h"
#include "typing.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>

// ---- FieldBinder -------------------------------------------------------------

FieldBinder::FieldBinder(DataSource* source, QWidget* control, const QString& fieldName)
    : QObject(source), m_source(source), m_control(control), m_field(fieldName)
{
    // The filter catches the control's key presses and focus-outs for eventFilter; unbind removes
    // it before deleting the binder.
    control->installEventFilter(this);
}

// Null when there is no table or no current record (recNo() below 0), so display empties the
// control and the picture source yields no bytes.
MemTable* FieldBinder::recordTable() const
{
    MemTable* table = m_source->table();
    return table && table->recNo() >= 0 ? table : nullptr;
}

// -1 when there is no table or the table has no field of that name.
int FieldBinder::fieldIndex() const
{
    MemTable* table = m_source->table();
    return table ? table->fieldIndex(m_field) : -1;
}

// Clears the control when there is no record or no such field. m_loading is set around display
// because setText and setPlainText fire the same signals a user edit does. Anything typed and not
// committed is dropped, since m_dirty is cleared.
void FieldBinder::refresh()
{
    if (!m_control)
        return;
    MemTable* table = recordTable();
    const int field = fieldIndex();
    m_loading = true;
    display(table && field >= 0 ? table : nullptr, field);
    m_loading = false;
    m_dirty = false;
}

// Connected to each editable control's edit signal. Only a table in Browse state is switched into
// edit; a table already editing or inserting is left in its state.
void FieldBinder::userEdited()
{
    if (m_loading || !m_control)
        return;
    m_dirty = true;
    MemTable* table = m_source->table();
    if (!table || table->state() != MemTable::State::Browse)
        return;
    // Starting the edit may append a record to an empty table, which refreshes
    // every control; this one keeps what the user is typing.
    m_startingEdit = true;
    guarded(m_control->window(), [table] { table->edit(); });
    m_startingEdit = false;
}

// Used for controls whose one action is a whole value, a checkbox click or a combo choice: the
// binder is marked dirty, the edit starts, and the value is stored at once.
void FieldBinder::userEditedAndCommit()
{
    if (m_loading)
        return;
    userEdited();
    guarded(m_control ? m_control->window() : nullptr, [this] { commit(); });
}

void FieldBinder::commit()
{
    // Only a binder holding typed text stores anything; with no table, the typed text is dropped.
    if (!m_dirty || !m_control)
        return;
    MemTable* table = m_source->table();
    if (!table) {
        m_dirty = false;
        return;
    }
    const int field = table->fieldIndex(m_field);
    // The control is emptied first, so it does not keep text for a field the table lacks.
    if (field < 0) {
        refresh();
        table->field(m_field); // raises, naming the field
        return;
    }
    // store may raise FieldError. Only a refused value keeps the typed text. Any other field
    // error, or any other exception, puts the stored value back in the control before it is raised
    // again.
    try {
        store(*table, field);
    } catch (const FieldError& e) {
        if (!e.isRefusedValue()) {
            refresh();
            throw;
        }
        // The text stays as typed and the control gets the focus back, so the
        // user corrects it; the message names it as the window does.
        if (!m_leaving)
            bringBack(m_control);
        // With no label found, the error keeps its own wording.
        const QString label = labelOf(m_control);
        if (label.isEmpty())
            throw;
        throw e.renamed(label);
    } catch (...) {
        refresh();
        throw;
    }
    // Show the value as stored: cut to size, reformatted.
    refresh();
}

// True only for Integer and Float fields; false with no table or no such field.
bool FieldBinder::holdsNumber() const
{
    MemTable* table = m_source->table();
    const int field = fieldIndex();
    if (!table || field < 0)
        return false;
    const FieldKind kind = table->fieldDef(field).kind;
    return kind == FieldKind::Integer || kind == FieldKind::Float;
}

bool FieldBinder::eventFilter(QObject* watched, QEvent* event)
{
    // Events of any other object pass to the base filter untouched.
    if (watched != m_control)
        return QObject::eventFilter(watched, event);
    // A key taken by keypadDecimalAsComma is consumed, so the control never receives it; this
    // applies only to numeric fields.
    if (event->type() == QEvent::KeyPress && holdsNumber()
        && keypadDecimalAsComma(m_control, static_cast<QKeyEvent*>(event)))
        return true;
    // A focus-out with nothing typed passes through without a commit.
    if (event->type() == QEvent::FocusOut && m_dirty) {
        // A popup (the date edit's own calendar, a context menu) or another window
        // taking the focus is no end of editing: only moving on within the window is.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return QObject::eventFilter(watched, event);
        // m_leaving is set for the whole commit, so commit leaves any bringBack to this filter.
        m_leaving = true;
        if (!m_control->isVisible() || isWindowAction(QApplication::focusWidget())) {
            // Towards a button, or away with its page: a value that is refused
            // waits, as typed, for the window's action to hand it over ("OK" does,
            // says why it cannot, and brings the page back); "Cancelar" must not
            // be held up by a value it throws away.
            guarded(m_control->window(), [this] {
                try {
                    commit();
                } catch (const FieldError& e) {
                    if (!e.isRefusedValue())
                        throw;
                }
            });
        } else if (!guarded(m_control->window(), [this] { commit(); }) && m_dirty && m_control) {
            m_leaving = false;
            // Back to the refused text; the control never saw itself left.
            bringBack(m_control);
            return true;
        }
        // Reset on every path that did not return early.
        m_leaving = false;
    }
    return QObject::eventFilter(watched, event);
}

namespace {

// Callers reach this only with a non-null table and a field index that refresh has already
// checked.
Field fieldOf(MemTable* table, int field)
{
    return table->field(field);
}

// Keeps the edit's own maxLength from before binding. Each display can then cap it to a FixedText
// field's size, and the destructor can give it back.
class LineEditBinder : public FieldBinder {
public:
    LineEditBinder(DataSource* s, QLineEdit* edit, const QString& f)
        : FieldBinder(s, edit, f), m_edit(edit), m_maxLength(edit->maxLength())
    {
        connect(edit, &QLineEdit::textEdited, this, &LineEditBinder::userEdited);
    }
    // The cap belongs to the field: the control bound elsewhere gets its own back.
    ~LineEditBinder() override
    {
        // Skipped when control() is null, as it is once the source has cleared m_control for a
        // control being destroyed.
        if (control())
            m_edit->setMaxLength(m_maxLength);
    }

protected:
    void display(MemTable* table, int field) override
    {
        // The cap is read from the source's table, not from the table argument, which is null when
        // there is no current record. For example, the default maxLength of 32767 and a FixedText
        // field of size 40 give 40.
        MemTable* any = source()->table();
        int cap = m_maxLength;
        if (any && field >= 0) {
            const FieldDef& def = any->fieldDef(field);
            if (def.kind == FieldKind::FixedText && def.size > 0)
                cap = qMin(cap, def.size);
        }
        m_edit->setMaxLength(cap);
        m_edit->setText(table ? editText(*table, field) : QString());
        // Long text is shown from its start, not scrolled to its end.
        m_edit->setCursorPosition(0);
    }
    // The field's setAsString judges the text; a refusal reaches commit as a FieldError.
    void store(MemTable& table, int field) override { table.field(field).setAsString(m_edit->text()); }

private:
    // Money reads as everywhere else on screen ("1.234,50"); the rest as stored.
    static QString editText(MemTable& table, int field)
    {
        const FieldDef& def = table.fieldDef(field);
        const QVariant value = table.field(field).value();
        // A null money value falls through to asString instead of formatAmountWhole.
        if (def.kind == FieldKind::Float && def.currency && !value.isNull())
            return formatAmountWhole(value.toDouble());
        return table.field(field).asString();
    }

    QLineEdit* m_edit;
    int m_maxLength;
};

class PlainMemoBinder : public FieldBinder {
public:
    PlainMemoBinder(DataSource* s, QPlainTextEdit* memo, const QString& f) : FieldBinder(s, memo, f), m_memo(memo)
    {
        // setPlainText in display fires textChanged as well; m_loading keeps that call from
        // marking the binder dirty.
        connect(memo, &QPlainTextEdit::textChanged, this, &PlainMemoBinder::userEdited);
    }

protected:
    void display(MemTable* table, int field) override
    {
        m_memo->setPlainText(table ? fieldOf(table, field).asString() : QString());
    }
    void store(MemTable& table, int field) override { table.field(field).setAsString(m_memo->toPlainText()); }

private:
    QPlainTextEdit* m_memo;
};

// Binds a QTextEdit as plain text: formatting typed into it is not stored, because store reads
// toPlainText.
class TextMemoBinder : public FieldBinder {
public:
    TextMemoBinder(DataSource* s, QTextEdit* memo, const QString& f) : FieldBinder(s, memo, f), m_memo(memo)
    {
        connect(memo, &QTextEdit::textChanged, this, &TextMemoBinder::userEdited);
    }

protected:
    void display(MemTable* table, int field) override
    {
        m_memo->setPlainText(table ? fieldOf(table, field).asString() : QString());
    }
    void store(MemTable& table, int field) override { table.field(field).setAsString(m_memo->toPlainText()); }

private:
    QTextEdit* m_memo;
};

class CheckBoxBinder : public FieldBinder {
public:
    // Only a user click reaches the field; setChecked in display does not emit clicked.
    CheckBoxBinder(DataSource* s, QCheckBox* box, const QString& f) : FieldBinder(s, box, f), m_box(box)
    {
        // A tick is a whole value: it goes to the field at once.
        connect(box, &QCheckBox::clicked, this, &CheckBoxBinder::userEditedAndCommit);
    }

protected:
    void display(MemTable* table, int field) override
    {
        // Only a value of exactly 1 ticks the box; any other integer, 2 for example, shows
        // unticked. store writes back only 1 or 0.
        m_box->setChecked(table && fieldOf(table, field).asInteger() == 1);
    }
    void store(MemTable& table, int field) override { table.field(field).setValue(m_box->isChecked() ? 1 : 0); }

private:
    QCheckBox* m_box;
};

// A read-only binder: no edit signal is connected and store does nothing, so it never becomes
// dirty and commit never writes through it.
class LabelBinder : public FieldBinder {
public:
    LabelBinder(DataSource* s, QLabel* label, const QString& f) : FieldBinder(s, label, f), m_label(label) {}

protected:
    void display(MemTable* table, int field) override
    {
        m_label->setText(table ? fieldOf(table, field).displayText() : QString());
    }
    void store(MemTable&, int) override {}

private:
    QLabel* m_label;
};

class DateEditBinder : public FieldBinder {
public:
    DateEditBinder(DataSource* s, DateEdit* edit, const QString& f) : FieldBinder(s, edit, f), m_edit(edit)
    {
        connect(edit, &DateEdit::dateEdited, this, &DateEditBinder::userEdited);
    }

protected:
    void display(MemTable* table, int field) override
    {
        if (!table) {
            m_edit->setDate(QDate());
            return;
        }
        const Field f = fieldOf(table, field);
        // A Date field is shown as a date. Any other kind is parsed from its text with parseDate.
        m_edit->setDate(f.kind() == FieldKind::Date ? f.asDate() : parseDate(f.asString()));
    }
    // The field's own conversion judges the text: "" is null, "31/02/2024" is refused.
    void store(MemTable& table, int field) override { table.field(field).setAsString(m_edit->dateText()); }

private:
    DateEdit* m_edit;
};

class TimeEditBinder : public FieldBinder {
public:
    TimeEditBinder(DataSource* s, TimeEdit* edit, const QString& f) : FieldBinder(s, edit, f), m_edit(edit)
    {
        connect(edit, &TimeEdit::timeEdited, this, &TimeEditBinder::userEdited);
    }

protected:
    void display(MemTable* table, int field) override
    {
        if (!table) {
            m_edit->setTime(QTime());
            return;
        }
        const Field f = fieldOf(table, field);
        // A field that is not a Time is read from its text as H:mm:ss, for example "9:05:00". A
        // text in another form gives an invalid QTime.
        m_edit->setTime(f.kind() == FieldKind::Time ? f.asTime()
                                                    : QTime::fromString(f.asString(), QStringLiteral("H:mm:ss")));
    }
    void store(MemTable& table, int field) override { table.field(field).setAsString(m_edit->timeText()); }

private:
    TimeEdit* m_edit;
};

class CurrencyEditBinder : public FieldBinder {
public:
    CurrencyEditBinder(DataSource* s, CurrencyEdit* edit, const QString& f) : FieldBinder(s, edit, f), m_edit(edit)
    {
        connect(edit, &CurrencyEdit::valueEdited, this, &CurrencyEditBinder::userEdited);
    }

protected:
    void display(MemTable* table, int field) override
    {
        // A null amount shows as an empty edit, not as 0, so an empty field stays distinct from a
        // zero one.
        if (!table || fieldOf(table, field).isNull())
            m_edit->clear();
        else
            m_edit->setValue(fieldOf(table, field).asFloat());
    }
    void store(MemTable& table, int field) override
    {
        // The money field's own conversion judges the text.
        Field f = table.field(field);
        // An empty edit makes the field null. SpinEditBinder instead stores 0 for an empty edit.
        if (m_edit->isEmpty())
            f.clear();
        else
            f.setAsString(m_edit->text().trimmed());
    }

private:
    CurrencyEdit* m_edit;
};

class SpinEditBinder : public FieldBinder {
public:
    SpinEditBinder(DataSource* s, SpinEdit* edit, const QString& f) : FieldBinder(s, edit, f), m_edit(edit)
    {
        connect(edit, &SpinEdit::valueEdited, this, &SpinEditBinder::userEdited);
    }

protected:
    void display(MemTable* table, int field) override
    {
        if (!table || fieldOf(table, field).isNull())
            m_edit->clearText();
        else
            m_edit->setValue(fieldOf(table, field).asInteger());
    }
    // The field's own conversion reads the text: a text that is no whole number is refused.
    void store(MemTable& table, int field) override
    {
        // An empty edit stores 0 rather than a null value.
        if (m_edit->isEmpty())
            table.field(field).setValue(0);
        else
            table.field(field).setAsString(m_edit->cleanText());
    }

private:
    SpinEdit* m_edit;
};

class PictureBinder : public FieldBinder {
public:
    // Nothing is ever stored from the picture: store does nothing and no edit signal is connected.
    PictureBinder(DataSource* s, DBImage* picture, const QString& f) : FieldBinder(s, picture, f), m_picture(picture) {}

protected:
    void display(MemTable* table, int) override
    {
        if (!table) {
            m_picture->setPictureData(QByteArray());
            return;
        }
        // The bytes are read when the picture is painted, from the record current
        // then: a picture on a page nobody opens is never read.
        m_picture->setPictureSource([binder = QPointer<PictureBinder>(this)] {
            MemTable* current = binder ? binder->recordTable() : nullptr;
            const int f = binder ? binder->fieldIndex() : -1;
            return current && f >= 0 ? current->field(f).asBytes() : QByteArray();
        });
    }
    void store(MemTable&, int) override {}

private:
    DBImage* m_picture;
};

class LookupComboBinder : public FieldBinder {
public:
    LookupComboBinder(DataSource* s, QComboBox* combo, const QString& f, MemTable* list, const QString& keyField,
                      const QString& listField)
        : FieldBinder(s, combo, f), m_combo(combo), m_list(list), m_keyField(keyField), m_listField(listField)
    {
        // activated is emitted only for a user's choice, not for setCurrentIndex in display or
        // fill.
        connect(combo, &QComboBox::activated, this, &LookupComboBinder::userEditedAndCommit);
        if (list) {
            // The list may be filled after binding, or reloaded.
            connect(list, &MemTable::dataReset, this, [this] { fill(); });
            connect(list, &MemTable::recordInserted, this, [this] { fill(); });
            connect(list, &MemTable::recordRemoved, this, [this] { fill(); });
            connect(list, &MemTable::valueChanged, this, [this] { fill(); });
        }
        // The first fill also selects the current record's key through refresh.
        fill();
    }

protected:
    void display(MemTable* table, int field) override
    {
        // With no current record the key is null, so nothing is selected (index -1).
        const QVariant key = table ? table->value(field) : QVariant();
        int found = -1;
        if (!key.isNull())
            for (int i = 0; i < m_combo->count() && found < 0; ++i)
                if (sameKey(m_combo->itemData(i), key))
                    found = i;
        m_combo->setCurrentIndex(found);
    }
    void store(MemTable& table, int field) override
    {
        const QVariant key = m_combo->currentData();
        // With no item selected, the field gets a null QVariant rather than the data of some item.
        table.field(field).setValue(m_combo->currentIndex() < 0 ? QVariant() : key);
    }

private:
    // Keys are compared as integers when both convert, so 5 and "5" match; otherwise they are
    // compared as text.
    static bool sameKey(const QVariant& a, const QVariant& b)
    {
        bool okA = false, okB = false;
        const qlonglong x = a.toLongLong(&okA), y = b.toLongLong(&okB);
        return okA && okB ? x == y : a.toString() == b.toString();
    }

    void fill()
    {
        // The combo's signals are blocked while it is emptied and refilled. The refresh at the end
        // selects the current key among the new items.
        const QSignalBlocker blocker(m_combo);
        m_combo->clear();
        if (m_list) {
            const int key = m_list->fieldIndex(m_keyField);
            const int shown = m_list->fieldIndex(m_listField);
            // A list lacking either field leaves the combo empty.
            if (key >= 0 && shown >= 0)
                for (int row = 0; row < m_list->rowCount(); ++row)
                    m_combo->addItem(m_list->displayTextAt(row, shown), m_list->valueAt(row, key));
        }
        refresh();
    }

    QComboBox* m_combo;
    // Becomes null when the list is destroyed, and fill then leaves the combo empty.
    QPointer<MemTable> m_list;
    QString m_keyField;
    QString m_listField;
};

} // namespace

// ---- DataSource --------------------------------------------------------------

DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::DataSource(MemTable* table, QObject* parent) : QObject(parent)
{
    setTable(table);
}

DataSource::~DataSource()
{
    // Binders are QObject children of the source, so they go with it. Only the table connections
    // need dropping.
    for (const auto& c : m_connections)
        disconnect(c);
}

void DataSource::setTable(MemTable* table)
{
    // Connections to the previous table are dropped first, so its signals no longer refresh these
    // controls.
    for (const auto& c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_table = table;
    if (table) {
        // Record-level changes refresh every binder. A single value change goes to refreshField,
        // which refreshes only the binders of that field.
        m_connections = {
            connect(table, &MemTable::dataReset, this, &DataSource::refreshAll),
            connect(table, &MemTable::currentChanged, this, &DataSource::refreshAll),
            connect(table, &MemTable::recordInserted, this, &DataSource::refreshAll),
            connect(table, &MemTable::recordRemoved, this, &DataSource::refreshAll),
            connect(table, &MemTable::valueChanged, this, &DataSource::refreshField),
            // The table's members are gone by now: forget it before the controls look.
            connect(table, &QObject::destroyed, this, [this] {
                m_table = nullptr;
                refreshAll();
            }),
        };
    }
    // Runs for a null table too, emptying every control, and tableReplaced is emitted in that case
    // as well.
    refreshAll();
    emit tableReplaced(table);
}

FieldBinder* DataSource::add(QWidget* control, const std::function<FieldBinder*()>& make)
{
    // The old binder goes first, so the new one sees the control as the window left it.
    unbind(control);
    // The binder is kept in m_binders. It is deleted either by unbind or by the lambda below when
    // its control is destroyed.
    FieldBinder* binder = make();
    m_binders.push_back(binder);
    connect(control, &QObject::destroyed, this, [this, binder] {
        // The binder is looked up first, so one that is no longer in m_binders is never deleted
        // here.
        auto it = std::find(m_binders.begin(), m_binders.end(), binder);
        if (it != m_binders.end()) {
            m_binders.erase(it);
            // Half destroyed already (QWidget announces it early): the binder must not touch it.
            binder->m_control = nullptr;
            delete binder;
        }
    });
    // First display of the current record in the newly bound control.
    binder->refresh();
    return binder;
}

FieldBinder* DataSource::bind(QLineEdit* edit, const QString& field)
{
    // The lambda captures by reference; add calls it before bind returns.
    return add(edit, [&] { return new LineEditBinder(this, edit, field); });
}

FieldBinder* DataSource::bind(QPlainTextEdit* memo, const QString& field)
{
    return add(memo, [&] { return new PlainMemoBinder(this, memo, field); });
}

FieldBinder* DataSource::bind(QTextEdit* memo, const QString& field)
{
    return add(memo, [&] { return new TextMemoBinder(this, memo, field); });
}

FieldBinder* DataSource::bind(QCheckBox* box, const QString& field)
{
    return add(box, [&] { return new CheckBoxBinder(this, box, field); });
}

FieldBinder* DataSource::bind(QLabel* label, const QString& field)
{
    return add(label, [&] { return new LabelBinder(this, label, field); });
}

FieldBinder* DataSource::bind(DateEdit* edit, const QString& field)
{
    return add(edit, [&] { return new DateEditBinder(this, edit, field); });
}

FieldBinder* DataSource::bind(TimeEdit* edit, const QString& field)
{
    return add(edit, [&] { return new TimeEditBinder(this, edit, field); });
}

FieldBinder* DataSource::bind(CurrencyEdit* edit, const QString& field)
{
    return add(edit, [&] { return new CurrencyEditBinder(this, edit, field); });
}

FieldBinder* DataSource::bind(SpinEdit* edit, const QString& field)
{
    return add(edit, [&] { return new SpinEditBinder(this, edit, field); });
}

FieldBinder* DataSource::bind(DBImage* picture, const QString& field)
{
    return add(picture, [&] { return new PictureBinder(this, picture, field); });
}

FieldBinder* DataSource::bindLookup(QComboBox* combo, const QString& field, MemTable* list, const QString& keyField,
                                    const QString& listField)
{
    return add(combo, [&] { return new LookupComboBinder(this, combo, field, list, keyField, listField); });
}

void DataSource::unbind(QWidget* control)
{
    // No binder on the control makes unbind a no-op.
    auto it = std::find_if(m_binders.begin(), m_binders.end(),
                           [control](FieldBinder* b) { return b->control() == control; });
    if (it == m_binders.end())
        return;
    FieldBinder* binder = *it;
    m_binders.erase(it);
    if (control)
        control->removeEventFilter(binder);
    // Drops the destroyed connection that add made, so the deleted binder is not looked up again
    // when the control dies.
    disconnect(control, &QObject::destroyed, this, nullptr);
    // Deleting the binder runs its destructor, which for a line edit gives the edit its own
    // maxLength back.
    delete binder;
}

FieldBinder* DataSource::binderOf(const QWidget* control) const
{
    // A linear search that returns the first binder of the control, or null.
    for (FieldBinder* b : m_binders)
        if (b->control() == control)
            return b;
    return nullptr;
}

void DataSource::updateRecord()
{
    // A copy: a refused value may make a window drop controls.
    const std::vector<FieldBinder*> binders = m_binders;
    // Each dirty binder commits in turn. The first one that raises stops the loop, and the binders
    // after it stay dirty.
    for (FieldBinder* b : binders)
        if (b->isDirty())
            b->commit();
}

void DataSource::refresh()
{
    refreshAll();
}

void DataSource::refreshAll()
{
    // The binder whose edit is starting is skipped, so the refresh that table->edit() may cause
    // does not overwrite the text being typed.
    for (FieldBinder* b : m_binders)
        if (!b->m_startingEdit)
            b->refresh();
}

void DataSource::refreshField(int row, int field)
{
    // Only a change to the current record is shown; changes to other rows are ignored.
    if (!m_table || row != m_table->recNo())
        return;
    const QString& name = m_table->fieldDef(field).name;
    // Field names are matched without regard to case, so a binder on "total" is refreshed for a
    // field named "TOTAL".
    for (FieldBinder* b : m_binders)
        if (!b->m_startingEdit && b->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            b->refresh();
}
