#include "memtable.h"

#include "errors.h"
#include "names.h"
#include "sqlquery.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <limits>
#include <sqlite3.h>

namespace {

QString fieldText(const QVariant& v)
{
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    if (v.typeId() == QMetaType::QDate)
        return formatDate(v.toDate());
    if (v.typeId() == QMetaType::QTime)
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    if (v.typeId() == QMetaType::Double)
        return formatFloat(v.toDouble(), QString());
    return v.toString();
}

bool isWholeNumberType(int typeId)
{
    switch (typeId) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Cuts text to a fixed-text size without splitting a character that takes two
// UTF-16 units, which would be stored as a stray "?".
void cutToSize(QString& text, int size)
{
    if (size <= 0 || text.size() <= size)
        return;
    text.truncate(text.at(size - 1).isHighSurrogate() ? size - 1 : size);
}

// The value of a field read on demand that nobody has asked for yet.
struct Unread {
};

QVariant unread()
{
    return QVariant::fromValue(Unread());
}

bool isUnread(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<Unread>();
}

QTime parseTime(const QString& text)
{
    for (const char* format : {"H:mm:ss", "H:mm", "H:mm:ss.zzz"}) {
        const QTime t = QTime::fromString(text, QString::fromLatin1(format));
        if (t.isValid())
            return t;
    }
    return QTime();
}


// A ten-character date read straight from its characters (bytes of a column,
// or a QString's units): dd/mm/yyyy, and with iso also yyyy-mm-dd as dates are
// stored. False for any other shape; *date is then untouched. A date of that
// shape that does not exist is returned invalid.
template <class Char>
bool readTenCharacterDate(const Char* text, qsizetype length, bool iso, QDate* date)
{
    if (length != 10)
        return false;
    const auto digits = [text](std::initializer_list<int> at) {
        int n = 0;
        for (const int i : at) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            n = n * 10 + int(text[i] - '0');
        }
        return n;
    };
    int day = -1, month = -1, year = -1;
    if (text[2] == '/' && text[5] == '/') {
        day = digits({0, 1});
        month = digits({3, 4});
        year = digits({6, 7, 8, 9});
    } else if (iso && text[4] == '-' && text[7] == '-') {
        year = digits({0, 1, 2, 3});
        month = digits({5, 6});
        day = digits({8, 9});
    }
    if (day < 0 || month < 0 || year < 0)
        return false;
    *date = QDate(year, month, day);
    return true;
}

} // namespace

QString formatDate(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QDate parseDate(const QString& text)
{
    // Day first, always: the locale of the machine must never swap day and month.
    // The form the database statements produce, dd/mm/yyyy, is read straight
    // from the characters: a copy-in reads one date per row.
    QDate date;
    if (readTenCharacterDate(text.utf16(), text.size(), false, &date))
        return date;
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 3)
        return QDate();
    bool okDay = false, okMonth = false, okYear = false;
    const int day = parts[0].toInt(&okDay);
    const int month = parts[1].toInt(&okMonth);
    int year = parts[2].toInt(&okYear);
    if (!okDay || !okMonth || !okYear)
        return QDate();
    if (parts[2].size() <= 2)
        year += 2000;
    return QDate(year, month, day);
}

// ---- Field -----------------------------------------------------------------

const FieldDef& Field::def() const { return m_table->fieldDef(m_index); }
QVariant Field::value() const { return m_table->value(m_index); }

QString Field::asString() const
{
    const QVariant v = value();
    return v.isNull() ? QString() : fieldText(v);
}

int Field::asInteger() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Double)
        return int(std::lround(v.toDouble()));
    return v.toInt();
}

double Field::asFloat() const
{
    const QVariant v = value();
    return v.isNull() ? 0.0 : v.toDouble();
}

QDate Field::asDate() const
{
    const QVariant v = value();
    return v.typeId() == QMetaType::QDate ? v.toDate() : QDate();
}

QTime Field::asTime() const
{
    const QVariant v = value();
    return v.typeId() == QMetaType::QTime ? v.toTime() : QTime();
}

QByteArray Field::asBytes() const
{
    const QVariant v = value();
    if (v.isNull())
        return QByteArray();
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
}

QString Field::displayText() const
{
    return m_table->recNo() < 0 ? QString() : m_table->displayTextAt(m_table->recNo(), m_index);
}

void Field::setValue(const QVariant& v) { m_table->setValue(m_index, v); }
void Field::setAsString(const QString& text) { m_table->setValue(m_index, QVariant(text)); }
void Field::clear() { m_table->setValue(m_index, QVariant()); }

// ---- MemTable --------------------------------------------------------------

MemTable::MemTable(const QString& name, QObject* parent) : QObject(parent), m_name(name)
{
}

MemTable::~MemTable() = default;

FieldDef& MemTable::addField(const QString& name, FieldKind kind, int size)
{
    clear();
    FieldDef def;
    def.name = name;
    def.kind = kind;
    def.size = size;
    m_fields.push_back(def);
    return m_fields.back();
}

int MemTable::fieldIndex(const QString& name) const
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (sameName(m_fields[i].name, name))
            return int(i);
    return -1;
}

int MemTable::requireField(const QString& name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw FieldError(QStringLiteral("%1: no existe el campo %2").arg(m_name, name));
    return index;
}

Field MemTable::field(const QString& name)
{
    return Field(this, requireField(name));
}

void MemTable::requireRecord() const
{
    if (m_current < 0)
        throw FieldError(QStringLiteral("%1: no hay un registro actual").arg(m_name));
}

void MemTable::setCurrent(int row)
{
    if (m_current != row) {
        m_current = row;
        emit currentChanged(row);
    }
}

void MemTable::setState(State state)
{
    if (m_state != state) {
        m_state = state;
        emit stateChanged(state);
    }
}

// Leaving a record keeps it when something was changed and drops an untouched
// new record, as a data-aware table does.
static void leaveRecord(MemTable& table)
{
    if (table.state() == MemTable::State::Browse)
        return;
    if (table.isModified() || table.state() == MemTable::State::Edit)
        table.post();
    else
        table.cancel();
}

void MemTable::first()
{
    leaveRecord(*this);
    setCurrent(m_rows.empty() ? -1 : 0);
    m_bof = true;
    m_eof = m_rows.empty();
}

void MemTable::last()
{
    leaveRecord(*this);
    setCurrent(int(m_rows.size()) - 1);
    m_eof = true;
    m_bof = m_rows.empty();
}

void MemTable::next()
{
    leaveRecord(*this);
    m_bof = m_rows.empty(); // an empty table is at both ends
    if (m_current + 1 < int(m_rows.size())) {
        setCurrent(m_current + 1);
        m_eof = false;
    } else {
        m_eof = true;
    }
}

void MemTable::prior()
{
    leaveRecord(*this);
    m_eof = m_rows.empty();
    if (m_current > 0) {
        setCurrent(m_current - 1);
        m_bof = false;
    } else {
        m_bof = true;
    }
}

void MemTable::moveTo(int row)
{
    leaveRecord(*this);
    if (m_rows.empty())
        return;
    row = std::clamp(row, 0, int(m_rows.size()) - 1);
    setCurrent(row);
    m_bof = m_eof = false;
}

void MemTable::moveToNone()
{
    leaveRecord(*this);
    setCurrent(-1);
    m_bof = m_eof = true;
}

void MemTable::append()
{
    // As any move: a pending record is kept when changed, an untouched new one dropped.
    leaveRecord(*this);
    addRecord(int(m_rows.size()));
}

void MemTable::insert()
{
    leaveRecord(*this);
    addRecord(m_current < 0 ? int(m_rows.size()) : m_current);
}

void MemTable::addRecord(int row)
{
    m_rows.emplace(m_rows.begin() + row, m_fields.size());
    m_modified = false;
    m_snapshot.clear();
    emit recordInserted(row);
    m_current = -1; // the record at that place is another one now: tell the views
    setCurrent(row);
    m_bof = m_eof = false;
    setState(State::Insert);
    if (m_afterInsert)
        m_afterInsert(*this);
}

void MemTable::edit()
{
    if (m_rows.empty()) {
        append();
        return;
    }
    if (m_state != State::Browse || m_current < 0)
        return;
    m_snapshot = m_rows[size_t(m_current)];
    m_modified = false;
    setState(State::Edit);
}

void MemTable::post()
{
    m_modified = false;
    m_snapshot.clear();
    setState(State::Browse);
}

void MemTable::dropRecord(int row)
{
    // While the views are told, the table stands on no record and edits none, so
    // whatever they do then (move, post, cancel) cannot reach the record going.
    const bool wasEditing = m_state != State::Browse;
    m_current = -1;
    m_modified = false;
    m_snapshot.clear();
    m_state = State::Browse;
    m_rows.erase(m_rows.begin() + row);
    emit recordRemoved(row);
    m_current = -1; // whatever a view did while told, the record goes to its neighbour
    setCurrent(std::min(row, int(m_rows.size()) - 1));
    if (m_rows.empty())
        m_bof = m_eof = true;
    if (wasEditing)
        emit stateChanged(m_state);
}

void MemTable::remove()
{
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_current < 0)
        return;
    // An edit in progress goes with its record.
    m_modified = false;
    m_snapshot.clear();
    setState(State::Browse);
    dropRecord(m_current);
}

void MemTable::cancel()
{
    if (m_state == State::Insert) {
        dropRecord(m_current);
    } else if (m_state == State::Edit && !m_snapshot.empty()) {
        m_rows[size_t(m_current)] = m_snapshot;
        for (int f = 0; f < fieldCount(); ++f)
            emit valueChanged(m_current, f);
    }
    m_modified = false;
    m_snapshot.clear();
    setState(State::Browse);
}

void MemTable::clear()
{
    if (m_state != State::Browse)
        post();
    m_rows.clear();
    m_current = -1;
    m_bof = m_eof = true;
    emit dataReset();
    emit currentChanged(-1);
}

QVariant MemTable::value(int field) const
{
    if (m_current < 0 || field < 0 || field >= fieldCount())
        return QVariant();
    return valueAt(m_current, field);
}

QVariant MemTable::valueAt(int row, int field) const
{
    const QVariant& v = m_rows[size_t(row)][size_t(field)];
    return isUnread(v) ? convert(field, m_fields[size_t(field)].readOnDemand(*this, row)) : v;
}

QVariant MemTable::value(const QString& name) const
{
    return value(requireField(name));
}

void MemTable::setValue(const QString& name, const QVariant& v)
{
    setValue(requireField(name), v);
}

void MemTable::setValue(int field, const QVariant& v)
{
    if (field < 0 || field >= fieldCount())
        throw FieldError(QStringLiteral("%1: campo fuera de rango").arg(m_name));
    QVariant converted = convert(field, v);
    if (m_state == State::Browse)
        edit();
    requireRecord();
    storeValue(field, std::move(converted));
}

void MemTable::storeValue(int field, QVariant v)
{
    m_rows[size_t(m_current)][size_t(field)] = std::move(v);
    m_modified = true;
    // A copy-in blocks the signals while the after-insert handler sets every
    // default of every row; skip building a signal that goes nowhere.
    if (!signalsBlocked())
        emit valueChanged(m_current, field);
}

QVariant MemTable::convert(int field, const QVariant& v) const
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    const FieldDef& def = m_fields[size_t(field)];
    const int type = v.typeId();
    auto refuse = [&](const QString& what, const QString& hint = QString()) {
        return FieldError(QStringLiteral("\"%1\" no es %2").arg(fieldText(v), what), def.name, hint);
    };

    switch (def.kind) {
    case FieldKind::Integer: {
        qint64 n = 0;
        if (isWholeNumberType(type)) {
            n = v.toLongLong();
        } else if (type == QMetaType::Double || type == QMetaType::Float) {
            const double d = v.toDouble();
            if (d != std::floor(d) || !std::isfinite(d))
                throw refuse(QStringLiteral("un número entero válido"), wholeNumberHint());
            if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
                throw refuse(QStringLiteral("un número entero de 32 bits"));
            n = qint64(d);
        } else {
            // Text is read as the program writes numbers: "1.000" is a thousand.
            const QString text = fieldText(v).trimmed();
            if (text.isEmpty())
                return QVariant();
            if (!readWholeNumber(text, &n) || n < std::numeric_limits<int>::min()
                || n > std::numeric_limits<int>::max()) {
                if (wholeNumberTooLarge(text, std::numeric_limits<int>::max()))
                    throw FieldError(tooLargeProblem(text), def.name,
                                     largestWholeHint(std::numeric_limits<int>::max()));
                throw refuse(QStringLiteral("un número entero válido"), wholeNumberHint());
            }
        }
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            throw refuse(QStringLiteral("un número entero de 32 bits"));
        return QVariant(int(n));
    }
    case FieldKind::Float: {
        if (isWholeNumberType(type) || type == QMetaType::Double || type == QMetaType::Float)
            return QVariant(v.toDouble());
        const QString text = fieldText(v).trimmed();
        if (text.isEmpty())
            return QVariant();
        double d = 0;
        if (def.currency) {
            // Money is typed as it is shown: cents at most, and no larger than
            // the program keeps and prints whole, whatever edit shows it.
            switch (readAmount(text, &d)) {
            case AmountText::Valid:
                return QVariant(d);
            case AmountText::TooLarge:
                throw FieldError(tooLargeProblem(text), def.name, largestHint(formatAmount(kLargestAmount)));
            case AmountText::Invalid:
                break;
            }
            throw refuse(QStringLiteral("un importe válido"), amountHint());
        }
        int decimals = 0;
        if (!readNumber(text, &d, &decimals))
            throw refuse(QStringLiteral("un número válido"), numberHint());
        // No more decimals than the display format shows ("###.###": three), so
        // what is typed is what is shown and stored.
        const qsizetype point = def.displayFormat.indexOf(QLatin1Char('.'));
        const int allowed = point < 0 ? -1 : int(def.displayFormat.size() - point - 1);
        if (allowed >= 0 && decimals > allowed)
            throw refuse(QStringLiteral("un número válido"), decimalsHint(allowed));
        return QVariant(d);
    }
    case FieldKind::Date: {
        if (type == QMetaType::QDate)
            return v.toDate().isValid() ? v : QVariant();
        if (type == QMetaType::QDateTime)
            return QVariant(v.toDateTime().date());
        const QString text = fieldText(v).trimmed();
        if (text.isEmpty())
            return QVariant();
        QDate d = parseDate(text);
        if (!d.isValid())
            d = QDate::fromString(text.left(10), Qt::ISODate);
        if (!d.isValid())
            throw refuse(QStringLiteral("una fecha válida (dd/mm/aaaa)"));
        return QVariant(d);
    }
    case FieldKind::Time: {
        if (type == QMetaType::QTime)
            return v.toTime().isValid() ? v : QVariant();
        if (type == QMetaType::QDateTime)
            return QVariant(v.toDateTime().time());
        const QString text = fieldText(v).trimmed();
        if (text.isEmpty())
            return QVariant();
        const QTime t = parseTime(text);
        if (!t.isValid())
            throw refuse(QStringLiteral("una hora válida (hh:mm)"));
        return QVariant(t);
    }
    case FieldKind::FixedText: {
        QString text = fieldText(v);
        cutToSize(text, def.size);
        return QVariant(text);
    }
    case FieldKind::Memo:
        return type == QMetaType::QString ? v : QVariant(fieldText(v));
    case FieldKind::Blob:
        return type == QMetaType::QByteArray ? v : QVariant(fieldText(v).toUtf8());
    }
    return QVariant();
}

QString MemTable::displayTextAt(int row, int field) const
{
    const QVariant v = valueAt(row, field);
    if (v.isNull())
        return QString();
    const FieldDef& def = m_fields[size_t(field)];
    switch (def.kind) {
    case FieldKind::Float:
        return def.currency ? formatCurrency(v.toDouble()) : formatFloat(v.toDouble(), def.displayFormat);
    case FieldKind::Blob:
        return QStringLiteral("(BLOB)");
    default:
        return fieldText(v);
    }
}

QVariant MemTable::copyCell(sqlite3_stmt* stmt, const ColumnCopy& copy, const SqlQuery& query) const
{
    const int c = copy.column;
    switch (sqlite3_column_type(stmt, c)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER: {
        const qint64 n = sqlite3_column_int64(stmt, c);
        if (copy.kind == FieldKind::Integer && n >= std::numeric_limits<int>::min()
            && n <= std::numeric_limits<int>::max())
            return QVariant(int(n));
        if (copy.kind == FieldKind::Float)
            return QVariant(double(n));
        return convert(copy.field, QVariant(n));
    }
    case SQLITE_FLOAT:
        if (copy.kind == FieldKind::Float)
            return QVariant(sqlite3_column_double(stmt, c));
        return convert(copy.field, QVariant(sqlite3_column_double(stmt, c)));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        const int length = sqlite3_column_bytes(stmt, c);
        QDate date;
        switch (copy.kind) {
        case FieldKind::Memo:
            return QVariant(QString::fromUtf8(text, length));
        case FieldKind::FixedText: {
            QString s = QString::fromUtf8(text, length);
            cutToSize(s, copy.size);
            return QVariant(std::move(s));
        }
        case FieldKind::Date:
            // An impossible date goes through convert(), which refuses it.
            if (readTenCharacterDate(text, length, true, &date) && date.isValid())
                return QVariant(date);
            break;
        case FieldKind::Float: {
            // A stored number is read as numbers are written, but not refused
            // for its decimals or size as a typed one is: what the database
            // holds is listed as it is.
            const QString number = QString::fromUtf8(text, length).trimmed();
            double d = 0;
            if (number.isEmpty())
                return QVariant();
            if (readNumber(number, &d))
                return QVariant(d);
            throw FieldError(QStringLiteral("\"%1\" no es un número válido").arg(number),
                             m_fields[size_t(copy.field)].name, numberHint());
        }
        default:
            break;
        }
        return convert(copy.field, QVariant(QString::fromUtf8(text, length)));
    }
    default:
        return convert(copy.field, query.value(c));
    }
}

void MemTable::loadFrom(SqlQuery& query)
{
    sqlite3_stmt* stmt = query.statement();
    if (!query.isOpen() || !stmt)
        return;
    leaveRecord(*this);

    // Map columns to fields once; with two columns of one name the later one wins.
    const int columns = query.columnCount();
    std::vector<int> target(size_t(columns), -1);
    for (int c = 0; c < columns; ++c)
        target[size_t(c)] = fieldIndex(query.columnName(c));
    // How each copied column becomes its field's value, decided once per load.
    std::vector<ColumnCopy> plan;
    for (int c = 0; c < columns; ++c) {
        const int f = target[size_t(c)];
        if (f < 0)
            continue;
        const FieldDef& def = m_fields[size_t(f)];
        plan.push_back({c, f, def.kind, def.size});
    }
    // Fields read on demand that the statement does not bring stay unread.
    std::vector<size_t> later;
    for (size_t f = 0; f < m_fields.size(); ++f)
        if (m_fields[f].readOnDemand && std::find(target.begin(), target.end(), int(f)) == target.end())
            later.push_back(f);

    QSignalBlocker blocker(this);
    const size_t width = m_fields.size();
    // Leaves the table on its first record, browsing, with the views told.
    auto finish = [&] {
        m_modified = false;
        m_state = State::Browse;
        m_current = m_rows.empty() ? -1 : 0;
        m_bof = true;
        m_eof = m_rows.empty();
        blocker.unblock();
        emit dataReset();
        emit currentChanged(m_current);
    };
    bool partial = false; // a record is appended but not filled yet
    try {
        // The defaults handler sees a new empty record, the same for every row:
        // it runs once per load, and the fields it set that the statement does
        // not bring are copied into each row (its name lookups, clock readings
        // or queries are not paid per row).
        std::vector<std::pair<size_t, QVariant>> defaults;
        if (m_afterInsert && !query.eof()) {
            m_rows.emplace_back(width);
            partial = true;
            m_current = int(m_rows.size()) - 1;
            m_state = State::Insert;
            m_afterInsert(*this);
            m_state = State::Browse;
            std::vector<QVariant> blank = std::move(m_rows.back());
            m_rows.pop_back();
            partial = false;
            for (size_t f = 0; f < width; ++f)
                if (!blank[f].isNull() && std::find(target.begin(), target.end(), int(f)) == target.end())
                    defaults.emplace_back(f, std::move(blank[f]));
        }
        while (!query.eof()) {
            m_rows.emplace_back(width);
            partial = true;
            std::vector<QVariant>& row = m_rows.back();
            for (const auto& [f, value] : defaults)
                row[f] = value;
            for (const ColumnCopy& copy : plan)
                row[size_t(copy.field)] = copyCell(stmt, copy, query);
            for (const size_t f : later)
                row[f] = unread();
            partial = false;
            query.next();
        }
    } catch (...) {
        // A value that does not fit drops the half-copied record; the rows
        // copied before it stay, and the table stays usable.
        if (partial)
            m_rows.pop_back();
        finish();
        throw;
    }
    finish();
}
