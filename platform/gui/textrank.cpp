#include "textrank.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <numeric>
#include <string>
#include <utility>
#include <unicode/ucol.h>
#include <unicode/uset.h>

// The engine behind QCollator, opened with the same settings, because its
// collation keys are bytes that can be packed and radix sorted (QCollator's
// keys can only be compared). Its keys order texts as its comparison does.
struct TextRanker::Engine {
    UCollator* collator = nullptr;
    // The collator orders texts of blanks, digits and unaccented letters
    // (case aside) as their characters' codes below, one after another, and
    // tells apart only texts that differ in them (see plainOrder()).
    bool plainTexts = false;
    ~Engine() { ucol_close(collator); }
};

namespace {

// The plain characters in the order of the collators the grid uses: blank,
// digits, letters; a letter's capital shares its small letter's code.
// 0 for any other character.
constexpr int kPlainCodes = 37;
int plainCode(char16_t c)
{
    if (c == u' ')
        return 1;
    if (c >= u'0' && c <= u'9')
        return 2 + (c - u'0');
    if (c >= u'a' && c <= u'z')
        return 12 + (c - u'a');
    if (c >= u'A' && c <= u'Z')
        return 12 + (c - u'A');
    return 0;
}

// Whether the collator ranks texts of plain characters by their codes: each
// such text then compares as the string of its codes, shorter first where one
// begins the other, and texts of equal codes are equal to it. That holds when
// it compares no further than accents (case is not looked at), reads digits
// one by one and blanks as characters, maps each plain character to one
// collation element of its own (none in a contraction of plain characters, none
// expanded), those elements' primary weights follow the codes' order, a
// capital's equal to its small letter's, and all carry the same secondary
// weight. Each of those is asked of the collator itself here.
bool plainOrder(UCollator* collator)
{
    UErrorCode status = U_ZERO_ERROR;
    if (ucol_getStrength(collator) > UCOL_SECONDARY
        || ucol_getAttribute(collator, UCOL_CASE_LEVEL, &status) != UCOL_OFF
        || ucol_getAttribute(collator, UCOL_NUMERIC_COLLATION, &status) != UCOL_OFF
        || ucol_getAttribute(collator, UCOL_ALTERNATE_HANDLING, &status) != UCOL_NON_IGNORABLE || U_FAILURE(status))
        return false;
    const auto plain = [](const UChar* text, int32_t length) {
        for (int32_t i = 0; i < length; ++i)
            if (plainCode(text[i]) == 0)
                return false;
        return true;
    };
    USet* contractions = uset_openEmpty();
    USet* expansions = uset_openEmpty();
    ucol_getContractionsAndExpansions(collator, contractions, expansions, true, &status);
    bool ok = U_SUCCESS(status);
    UChar item[64];
    for (int32_t i = 0, n = uset_getItemCount(contractions); ok && i < n; ++i) {
        UChar32 start = 0, end = 0;
        const int32_t length = uset_getItem(contractions, i, &start, &end, item, 64, &status);
        if (U_FAILURE(status) || length > 64)
            ok = false; // a string too long to look at: assume the worst
        else if (length > 0 && plain(item, length))
            ok = false;
        status = U_ZERO_ERROR;
    }
    for (const char16_t c : u" 0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")
        if (c != 0 && (uset_contains(contractions, c) || uset_contains(expansions, c)))
            ok = false;
    uset_close(contractions);
    uset_close(expansions);
    if (!ok)
        return false;

    // One character's key: primary weights, the level separator, the secondary ones.
    const auto keyOf = [&](char16_t c) {
        uint8_t key[32];
        const UChar text[1] = {c};
        const int32_t length = ucol_getSortKey(collator, text, 1, key, int32_t(sizeof key));
        return length > 0 && length <= int32_t(sizeof key) ? std::string(key, key + length - 1) : std::string();
    };
    const std::u16string order = u" 0123456789abcdefghijklmnopqrstuvwxyz";
    std::string previousPrimary;
    std::string secondary;
    for (const char16_t c : order) {
        const std::string key = keyOf(c);
        const size_t separator = key.find('\x01');
        if (key.empty() || separator == 0 || separator == std::string::npos)
            return false; // no key, or no primary weight: ignorable
        const std::string primary = key.substr(0, separator);
        if (c == u' ')
            secondary = key.substr(separator);
        if (key.substr(separator) != secondary || primary <= previousPrimary)
            return false;
        if (c >= u'a' && c <= u'z' && keyOf(char16_t(c - u'a' + u'A')) != key)
            return false;
        previousPrimary = primary;
    }
    return true;
}

// plainOrder() once per locale and settings: asking for the collator's
// contractions takes about 10 ms, more than ranking a hundred thousand texts.
bool plainOrderOnce(UCollator* collator)
{
    UErrorCode status = U_ZERO_ERROR;
    const char* locale = ucol_getLocaleByType(collator, ULOC_VALID_LOCALE, &status);
    std::string key = locale ? locale : "";
    for (const UColAttribute attribute : {UCOL_STRENGTH, UCOL_CASE_LEVEL, UCOL_NUMERIC_COLLATION,
                                          UCOL_ALTERNATE_HANDLING, UCOL_NORMALIZATION_MODE})
        key += ' ' + std::to_string(int(ucol_getAttribute(collator, attribute, &status)));
    if (U_FAILURE(status))
        return false;
    static std::mutex mutex;
    static std::map<std::string, bool> known;
    const std::lock_guard lock(mutex);
    const auto found = known.find(key);
    return found != known.end() ? found->second : known.emplace(key, plainOrder(collator)).first->second;
}

// Texts of at most ten plain characters packed into one number, six bits a
// character from the highest, so the numbers order as the strings of codes do
// (a shorter text first where it begins another); false for any other text.
constexpr int kPackedCharacters = 10;
bool packPlain(const QString& text, quint64* packed)
{
    static_assert(kPlainCodes < 64);
    if (text.size() > kPackedCharacters)
        return false;
    quint64 p = 0;
    int shift = 58;
    for (const QChar c : text) {
        const int code = plainCode(c.unicode());
        if (code == 0)
            return false;
        p |= quint64(code) << shift;
        shift -= 6;
    }
    *packed = p;
    return true;
}

} // namespace

TextRanker::TextRanker(const QCollator& collator) : m_collator(collator)
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator* c = ucol_open(collator.locale().name().toLatin1().constData(), &status);
    if (U_FAILURE(status) || !c)
        return;
    m_engine = std::make_unique<Engine>();
    m_engine->collator = c;
    const auto set = [&](UColAttribute attribute, UColAttributeValue value) {
        ucol_setAttribute(c, attribute, value, &status);
    };
    set(UCOL_NORMALIZATION_MODE, UCOL_ON);
    set(UCOL_STRENGTH, collator.caseSensitivity() == Qt::CaseSensitive ? UCOL_DEFAULT_STRENGTH : UCOL_SECONDARY);
    set(UCOL_NUMERIC_COLLATION, collator.numericMode() ? UCOL_ON : UCOL_OFF);
    set(UCOL_ALTERNATE_HANDLING, collator.ignorePunctuation() ? UCOL_SHIFTED : UCOL_NON_IGNORABLE);
    if (U_FAILURE(status))
        m_engine.reset();
    else
        m_engine->plainTexts = plainOrderOnce(c);
}

TextRanker::~TextRanker() = default;

namespace {

// Sorts indexes by a 64-bit number each, a byte at a time from the lowest
// (a stable pass per byte); bytes that every number shares need no pass.
void radixSort(std::vector<int>& items, const std::vector<quint64>& prefixes)
{
    std::vector<int> other(items.size());
    for (int shift = 0; shift < 64; shift += 8) {
        size_t count[256] = {};
        for (const int i : items)
            ++count[(prefixes[size_t(i)] >> shift) & 0xff];
        if (std::find(std::begin(count), std::end(count), items.size()) != std::end(count))
            continue;
        size_t start = 0;
        for (size_t& c : count)
            start += std::exchange(c, start);
        for (const int i : items)
            other[count[(prefixes[size_t(i)] >> shift) & 0xff]++] = i;
        items.swap(other);
    }
}

} // namespace

bool TextRanker::rankPlain(const std::vector<const QString*>& texts, std::vector<int>& ranks)
{
    std::vector<quint64> packed(texts.size());
    std::vector<int> order;
    order.reserve(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        if (!texts[i])
            continue;
        if (!packPlain(*texts[i], &packed[i]))
            return false;
        order.push_back(int(i));
    }
    radixSort(order, packed);
    ranks.assign(texts.size(), -1);
    m_ranks = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        if (k > 0 && packed[size_t(order[k])] != packed[size_t(order[k - 1])])
            ++m_ranks;
        ranks[size_t(order[k])] = m_ranks;
    }
    m_ranks += order.empty() ? 0 : 1;
    return true;
}

std::vector<int> TextRanker::rank(const std::vector<const QString*>& texts)
{
    if (m_engine && m_engine->plainTexts) {
        std::vector<int> ranks;
        if (rankPlain(texts, ranks))
            return ranks;
    }
    // Each distinct text once, told apart by an open-addressed table of
    // (hash, index) pairs: one probe reads one slot and, on a hash match, the text.
    std::vector<int> ofText(texts.size(), -1);
    std::vector<const QString*> distinct;
    {
        struct Slot {
            quint32 hash = 0;
            int index = -1;
        };
        size_t capacity = 16;
        while (capacity < texts.size() * 2)
            capacity *= 2;
        std::vector<Slot> buckets(capacity);
        const size_t mask = capacity - 1;
        for (size_t i = 0; i < texts.size(); ++i) {
            if (!texts[i])
                continue;
            const QString& text = *texts[i];
            quint32 hash = 2166136261u; // FNV-1a over the UTF-16 units
            for (const QChar c : text)
                hash = (hash ^ c.unicode()) * 16777619u;
            size_t at = hash & mask;
            while (buckets[at].index >= 0
                   && (buckets[at].hash != hash || *distinct[size_t(buckets[at].index)] != text))
                at = (at + 1) & mask;
            if (buckets[at].index < 0) {
                buckets[at] = {hash, int(distinct.size())};
                distinct.push_back(&text);
            }
            ofText[i] = buckets[at].index;
        }
    }
    const size_t n = distinct.size();
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);

    // Texts the collator does not tell apart are ordered case ignored.
    std::vector<int> rankOf(n);
    const auto assign = [&](auto&& compare) {
        m_ranks = 0;
        for (size_t i = 0; i < n; ++i) {
            if (i > 0 && compare(order[i - 1], order[i]) != 0)
                ++m_ranks;
            rankOf[size_t(order[i])] = m_ranks;
        }
        m_ranks += n > 0 ? 1 : 0;
    };
    const auto caseBlind = [&](int a, int b) {
        return distinct[size_t(a)]->compare(*distinct[size_t(b)], Qt::CaseInsensitive);
    };

    if (!m_engine) {
        std::vector<QCollatorSortKey> keys;
        keys.reserve(n);
        for (const QString* text : distinct)
            keys.push_back(m_collator.sortKey(*text));
        const auto compare = [&](int a, int b) {
            const int c = keys[size_t(a)].compare(keys[size_t(b)]);
            return c != 0 ? c : caseBlind(a, b);
        };
        std::sort(order.begin(), order.end(), [&](int a, int b) { return compare(a, b) < 0; });
        assign(compare);
    } else {
        // The keys in one buffer, each ending with the engine's zero byte.
        std::vector<uint8_t> bytes;
        std::vector<size_t> startOf(n + 1, 0);
        bytes.resize(n * 24);
        for (size_t i = 0; i < n; ++i) {
            const QString& text = *distinct[i];
            const auto* chars = reinterpret_cast<const UChar*>(text.utf16());
            const size_t at = startOf[i];
            int length = ucol_getSortKey(m_engine->collator, chars, int(text.size()), bytes.data() + at,
                                         int(bytes.size() - at));
            if (size_t(length) > bytes.size() - at) {
                bytes.resize(std::max(bytes.size() * 2, at + size_t(length)));
                length = ucol_getSortKey(m_engine->collator, chars, int(text.size()), bytes.data() + at,
                                         int(bytes.size() - at));
            }
            startOf[i + 1] = at + size_t(length);
        }
        std::vector<quint64> prefixes(n);
        for (size_t i = 0; i < n; ++i) {
            quint64 p = 0;
            const size_t length = startOf[i + 1] - startOf[i];
            for (size_t b = 0; b < 8; ++b)
                p = (p << 8) | (b < length ? bytes[startOf[i] + b] : 0);
            prefixes[i] = p;
        }
        radixSort(order, prefixes);

        const auto compare = [&](int a, int b) {
            const size_t la = startOf[size_t(a) + 1] - startOf[size_t(a)];
            const size_t lb = startOf[size_t(b) + 1] - startOf[size_t(b)];
            const int c = std::memcmp(bytes.data() + startOf[size_t(a)], bytes.data() + startOf[size_t(b)],
                                      std::min(la, lb));
            if (c != 0)
                return c;
            if (la != lb)
                return la < lb ? -1 : 1;
            return caseBlind(a, b);
        };
        // Whole keys only among texts of one prefix.
        for (size_t from = 0; from < n;) {
            size_t to = from + 1;
            while (to < n && prefixes[size_t(order[to])] == prefixes[size_t(order[from])])
                ++to;
            if (to - from > 1)
                std::sort(order.begin() + qsizetype(from), order.begin() + qsizetype(to),
                          [&](int a, int b) { return compare(a, b) < 0; });
            from = to;
        }
        assign(compare);
    }

    std::vector<int> ranks(texts.size(), -1);
    for (size_t i = 0; i < texts.size(); ++i)
        if (ofText[i] >= 0)
            ranks[i] = rankOf[size_t(ofText[i])];
    return ranks;
}
