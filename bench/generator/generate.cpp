// bench_generate: makes a new database from the delivered schema and fills it
// with plausible workshop data, always the same for the same counts, so the
// benchmarks measure the same thing on every machine.
//
//   bench_generate OUTPUT.db CUSTOMERS ORDERS LINES ARTICLES [MODELS]
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// splitmix64: tiny, fast, and the same sequence with every compiler and
// library (std distributions are not).
class Random {
public:
    // The seed is the whole state. Two generators built from the same seed return the same numbers
    // in the same order, and that is what keeps fill and fillModels repeatable for the same
    // counts.
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next()
    {
        // The state moves forward by a fixed step before any mixing, so the stored state never
        // depends on earlier outputs. The two multiply-and-shift rounds below only scramble the
        // value that is returned.
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    std::int64_t below(std::int64_t n) { return n <= 0 ? 0 : std::int64_t(next() % std::uint64_t(n)); }
    // lo .. hi inclusive
    std::int64_t range(std::int64_t lo, std::int64_t hi) { return lo + below(hi - lo + 1); }
    // below(100) yields 0..99, so percent(15) is true for 15 of those 100 values, percent(0) is
    // never true and percent(100) is always true.
    bool percent(int p) { return below(100) < p; }
    // Works in whole cents. For example, money(3500, 12000) draws from range(350000, 1200000) and
    // divides by 100, so both ends can come out and no result has more than two decimals beyond
    // floating-point error.
    double money(double lo, double hi) { return double(range(std::int64_t(lo * 100), std::int64_t(hi * 100))) / 100.0; }
    // The index comes from below(N), where N is the array's compile-time size, so every element
    // can be chosen. Each pick uses exactly one number of the sequence.
    template <typename T, size_t N> const T& pick(const std::array<T, N>& items) { return items[size_t(below(N))]; }

private:
    std::uint64_t m_state;
};

// ---- vocabulary ------------------------------------------------------------

constexpr std::array<std::string_view, 40> kFirstNames = {
    "María", "José", "Juan", "Ana", "Carlos", "Laura", "Jorge", "Silvia", "Luis", "Marta",
    "Miguel", "Claudia", "Roberto", "Patricia", "Daniel", "Graciela", "Ricardo", "Susana", "Sergio", "Mónica",
    "Héctor", "Beatriz", "Raúl", "Andrea", "Martín", "Lucía", "Federico", "Sofía", "Gustavo", "Valeria",
    "Pablo", "Verónica", "Hernán", "Romina", "Diego", "Florencia", "Matías", "Natalia", "Ramón", "Inés"};

// Surnames also go through mailName to make personal e-mail addresses. An accented letter that
// mailName's table lacks is simply left out of the address.
constexpr std::array<std::string_view, 48> kSurnames = {
    "García", "Fernández", "González", "Rodríguez", "López", "Martínez", "Pérez", "Gómez", "Sánchez", "Romero",
    "Díaz", "Álvarez", "Torres", "Ruiz", "Ramírez", "Flores", "Acosta", "Benítez", "Medina", "Herrera",
    "Suárez", "Aguirre", "Giménez", "Gutiérrez", "Pereyra", "Molina", "Castro", "Ortiz", "Silva", "Núñez",
    "Luna", "Juárez", "Cabrera", "Ríos", "Morales", "Godoy", "Ferreyra", "Domínguez", "Vázquez", "Sosa",
    "Peralta", "Ibáñez", "Quiroga", "Ledesma", "Muñoz", "Rojas", "Vega", "Cáceres"};

constexpr std::array<std::string_view, 10> kCompanyKinds = {
    "Transportes", "Distribuidora", "Agropecuaria", "Constructora", "Logística",
    "Servicios", "Remises", "Fletes", "Metalúrgica", "Panificadora"};

constexpr std::array<std::string_view, 14> kCompanyNames = {
    "del Sur", "San Martín", "Los Andes", "La Pampa", "Río Cuarto", "El Ceibo", "del Valle",
    "Santa Rosa", "La Esperanza", "Los Álamos", "Norte Grande", "El Trébol", "San José", "Tres Arroyos"};

constexpr std::array<std::string_view, 3> kCompanySuffixes = {"S.A.", "S.R.L.", "S.A.S."};

constexpr std::array<std::string_view, 16> kStreets = {
    "Av. Colón", "Bv. San Juan", "Belgrano", "Rivadavia", "Sarmiento", "Mitre", "Av. Vélez Sarsfield",
    "Dean Funes", "Ituzaingó", "Obispo Trejo", "27 de Abril", "Av. Maipú", "Chacabuco", "Tucumán",
    "Independencia", "Av. Hipólito Yrigoyen"};

constexpr std::array<std::string_view, 10> kCities = {
    "Córdoba", "Villa María", "Río Cuarto", "Alta Gracia", "Jesús María", "Carlos Paz",
    "San Francisco", "Bell Ville", "Cosquín", "La Falda"};

// One of these is stored in the color column of each generated vehicle.
constexpr std::array<std::string_view, 12> kColors = {
    "Blanco", "Negro", "Gris plata", "Gris oscuro", "Rojo", "Azul", "Bordó", "Verde",
    "Beige", "Celeste", "Champagne", "Naranja"};

// Stored as the notes of about one customer in ten; the other customers get NULL.
constexpr std::array<std::string_view, 8> kCustomerNotes = {
    "Cliente de muchos años; paga en efectivo.", "Pide presupuesto antes de cualquier trabajo.",
    "Avisar por WhatsApp cuando esté listo.", "Flota de la empresa: facturar a nombre de la razón social.",
    "Trae repuestos propios a veces.", "Cuenta corriente mensual.", "Recomendado por otro cliente.",
    "Prefiere turnos por la mañana."};

// prefix starts the article code and name starts its description. minCost..maxCost bound the drawn
// cost. liquid switches stock and order-line quantities to halves and leaves out the vehicle model
// the part is for.
struct PartKind {
    std::string_view prefix;
    std::string_view name;
    double minCost, maxCost;
    bool liquid;
};

// Each article picks one of these kinds, so a large article table repeats these 32 names with
// different brands, models, costs and codes.
constexpr std::array<PartKind, 32> kParts = {{
    {"FAC", "Filtro de aceite", 3500, 12000, false},
    {"FAI", "Filtro de aire", 4000, 15000, false},
    {"FCO", "Filtro de combustible", 4500, 18000, false},
    {"FHA", "Filtro de habitáculo", 3800, 11000, false},
    {"PFD", "Pastillas de freno delanteras", 12000, 45000, false},
    {"CFT", "Cintas de freno traseras", 10000, 38000, false},
    {"DFR", "Disco de freno ventilado", 25000, 90000, false},
    {"AMD", "Amortiguador delantero", 35000, 140000, false},
    {"AMT", "Amortiguador trasero", 30000, 120000, false},
    {"CDI", "Kit correa de distribución", 45000, 180000, false},
    {"EMB", "Kit de embrague", 90000, 350000, false},
    {"BAG", "Bomba de agua", 28000, 95000, false},
    {"BUJ", "Bujía de encendido", 2500, 9000, false},
    {"CBU", "Juego de cables de bujía", 9000, 30000, false},
    {"A10", "Aceite 10W40 semisintético (litro)", 4500, 9000, true},
    {"A53", "Aceite 5W30 sintético (litro)", 8000, 16000, true},
    {"LFR", "Líquido de frenos DOT 4", 3500, 8000, true},
    {"REF", "Refrigerante orgánico (litro)", 2500, 6000, true},
    {"LH4", "Lámpara H4 60/55W", 1800, 6000, false},
    {"LH7", "Lámpara H7 55W", 2000, 7000, false},
    {"BAT", "Batería 12V 65Ah", 80000, 190000, false},
    {"ESC", "Escobilla limpiaparabrisas", 3000, 12000, false},
    {"ROT", "Rótula de suspensión", 9000, 35000, false},
    {"EXD", "Extremo de dirección", 8000, 30000, false},
    {"BIE", "Bieleta de barra estabilizadora", 7000, 25000, false},
    {"BUP", "Buje de parrilla", 4000, 15000, false},
    {"TER", "Termostato con junta", 9000, 32000, false},
    {"SOX", "Sensor de oxígeno", 30000, 110000, false},
    {"BOB", "Bobina de encendido", 25000, 85000, false},
    {"JTC", "Junta de tapa de cilindros", 15000, 60000, false},
    {"KAR", "Kit de arrastre (cadena, corona y piñón)", 35000, 120000, false},
    {"NEU", "Neumático 185/65 R15", 70000, 160000, false},
}};

// Every article description ends with one of these after the part name, and non-liquids then add "
// p/ " and a model.
constexpr std::array<std::string_view, 18> kBrands = {
    "Fram", "Mann", "Bosch", "Valeo", "SKF", "Monroe", "Fric-Rot", "NGK", "Gates",
    "Dayco", "Sachs", "Total", "YPF Elaion", "Castrol", "Philips", "Osram", "Moura", "Corven"};

// Used only inside article descriptions, as in "... p/ Ford Fiesta". Generated vehicles take their
// models from the ModelosVehiculos table instead.
constexpr std::array<std::string_view, 19> kModels = {
    "Ford Fiesta", "Ford Focus", "Ford Ranger", "Chevrolet Corsa", "Chevrolet Onix", "Chevrolet Cruze",
    "Renault Clio", "Renault Kangoo", "Renault Sandero", "Peugeot 208", "Peugeot Partner", "Fiat Palio",
    "Fiat Cronos", "VW Gol", "VW Amarok", "Toyota Corolla", "Toyota Hilux", "Honda Civic", "Honda Wave 110"};

// Makes added to the eight of the starting rows, cars, trucks and motorcycles.
constexpr std::array<std::string_view, 36> kMakes = {
    "Citroën", "Nissan", "Jeep", "Hyundai", "Kia", "Mercedes-Benz", "BMW", "Audi", "Suzuki", "Mitsubishi",
    "Chery", "Dodge", "RAM", "Iveco", "Scania", "Volvo", "Subaru", "Mazda", "Alfa Romeo", "Seat",
    "Land Rover", "DS", "Lifan", "Geely", "BYD", "JAC", "Haval", "Great Wall", "Zanella", "Motomel",
    "Gilera", "Corven", "Yamaha", "Kawasaki", "Bajaj", "Royal Enfield"};

// Model names are a line name and a version: "Aurora 1.6 GL 5P".
constexpr std::array<std::string_view, 40> kLines = {
    "Aurora", "Brisa", "Cóndor", "Delta", "Estrada", "Fénix", "Galia", "Horizon", "Ibiza", "Jade",
    "Kappa", "Lince", "Máxima", "Nómade", "Ónix", "Pampa", "Quasar", "Ruta", "Sierra", "Tango",
    "Urbano", "Vento", "Walker", "Xtreme", "Yara", "Zonda", "Atlas", "Bora", "Cruce", "Duna",
    "Explorer", "Fuego", "Gaucho", "Hércules", "Índigo", "Júpiter", "Lago", "Mistral", "Norte", "Puna"};

// fillModels appends one version to every model name after the line name and the optional litres.
constexpr std::array<std::string_view, 16> kVersions = {
    "GL", "GLX", "SX", "XEI", "Trend", "Highline", "Comfortline", "Sport", "Limited", "Base",
    "Full", "Pack Plus", "4x4", "Cabina doble", "Furgón", "Automático"};

// Added to about four model names in ten, after the version.
constexpr std::array<std::string_view, 4> kBodies = {"3P", "4P", "5P", "Pick-up"};

// Engine sizes in cubic centimetres; the first four are motorcycles'.
constexpr std::array<double, 18> kDisplacements = {
    110, 125, 150, 250, 1000, 1200, 1300, 1400, 1500, 1600, 1598.5, 1800, 2000, 2200, 2400, 2800, 3000, 3200};

// Every order gets one of these as its service request (solicitudServicio).
constexpr std::array<std::string_view, 14> kRequests = {
    "Service de 10.000 km: cambio de aceite y filtros.", "Hace ruido al frenar.",
    "Revisar tren delantero, tira hacia la derecha.", "No arranca en frío.",
    "Pierde agua; revisar circuito de refrigeración.", "Cambio de correa de distribución por kilometraje.",
    "Patina el embrague.", "Luz de check encendida en el tablero.", "Alineación y balanceo.",
    "Ruido en la suspensión trasera al pasar lomos de burro.", "Revisión general para viaje.",
    "Cambiar batería, se descarga de noche.", "Vibra a alta velocidad.", "Preparar para la VTV."};

// About half of the orders get one of these as detallesTrabajo; the rest get NULL.
constexpr std::array<std::string_view, 10> kWorkNotes = {
    "Se pidió repuesto a la distribuidora.", "Cliente autorizó el presupuesto por teléfono.",
    "Esperando aprobación del presupuesto.", "Se probó en ruta 20 km.", "Repuesto traído por el cliente.",
    "Se encontró pérdida de aceite en el retén.", "Tornillería oxidada; demoró el desarme.",
    "Se recomienda cambiar neumáticos en el próximo service.", "Trabajo terminado y probado.",
    "Queda pendiente el cambio de amortiguadores."};

// Becomes InformeTecnico only for closed orders, about seven in ten of them. Open orders never
// carry a report.
constexpr std::array<std::string_view, 10> kReports = {
    "Se realizó el service completo. Próximo cambio a los 10.000 km.",
    "Se reemplazaron pastillas y se rectificaron discos.", "Se cambió el kit de distribución y la bomba de agua.",
    "Se reemplazó el sensor de oxígeno; se borraron los códigos de falla.",
    "Se cambió el kit de embrague; se regularon los cambios.", "Tren delantero alineado; se cambiaron dos rótulas.",
    "Batería reemplazada; alternador carga correctamente.", "Circuito de refrigeración sin pérdidas tras el cambio de termostato.",
    "Vehículo en condiciones para la VTV.", "Se diagnosticó falla de bobina; reemplazada."};

// About one order in ten lists one of these in entregaOtro.
constexpr std::array<std::string_view, 6> kHandedOver = {
    "Rueda de auxilio", "Gato y llave de ruedas", "Estéreo desmontable", "Matafuego", "Baliza", "Cable de remolque"};

// Description of each order line not taken from stock; such lines carry the code "MO" and no cost.
constexpr std::array<std::string_view, 12> kLabour = {
    "Mano de obra: service", "Mano de obra: cambio de pastillas", "Mano de obra: distribución",
    "Mano de obra: embrague", "Mano de obra: tren delantero", "Alineación y balanceo", "Diagnóstico con escáner",
    "Mano de obra: suspensión", "Lavado de motor", "Mano de obra: electricidad", "Carga de aire acondicionado",
    "Rectificado de discos"};

// ---- small helpers -----------------------------------------------------------

// Days since 1970-01-01 to y-m-d (proleptic Gregorian).
struct Ymd {
    int y, m, d;
};
// Turns a day count into a calendar date with integer arithmetic only, working in 400-year eras of
// a year that starts on March 1. Tracing civil(0): the shifted count 719468 gives era 4, doe
// 135080, yoe 369, doy 306, mp 10, so the result is day 1 of month 1 in 369 + 1600 + 1 = 1970.
Ymd civil(std::int64_t days)
{
    // After this shift, a count of 0 falls on March 1 of year 0. daysFrom subtracts the same
    // amount, so the two functions are exact inverses.
    days += 719468;
    // 146097 is the number of days in 400 Gregorian years (400×365 + 97 leap days). The
    // subtraction makes the division round down instead of toward zero for dates before era 0.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    // The three divisions remove the leap days the era has had so far, so the last day of a
    // 400-year era still falls in year 399 and not in year 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Counts months from March: doy 0 gives mp 0 (March), and doy 306 gives mp 10 (January).
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    // mp 0..9 become March..December, and mp 10 and 11 become January and February.
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year that started the calendar year before,
    // so they add one to the year.
    return {int(yoe + era * 400 + (m <= 2 ? 1 : 0)), m, d};
}
// The inverse of civil. daysFrom(1970, 1, 1) traces as y 1969, era 4, yoe 369, doy 306 and doe
// 135080, and 4×146097 + 135080 − 719468 = 0.
std::int64_t daysFrom(int y, int m, int d)
{
    // Moves January and February to the end of the previous year, so the leap day, when there is
    // one, is the last day of a counted year.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Day of the March-based year. For 1 January, (153×10 + 2)/5 + 1 − 1 = 306.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}
// For example, isoDate(0) is "1970-01-01". Years of four digits give zero-padded text of a fixed
// width.
std::string isoDate(std::int64_t days)
{
    const Ymd t = civil(days);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", t.y, t.m, t.d);
    return buffer;
}

// Each character takes one draw. The result stays text, so leading zeros are kept, as in "007".
std::string digits(Random& random, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += char('0' + random.below(10));
    return s;
}

// The default alphabet leaves out I, O and Q. Each character takes one draw from the given
// alphabet.
std::string letters(Random& random, int count, std::string_view alphabet = "ABCDEFGHJKLMNPRSTUVWXYZ")
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += alphabet[size_t(random.below(std::int64_t(alphabet.size())))];
    return s;
}

// Lower-case ASCII of a name, for made-up e-mail addresses.
std::string mailName(std::string_view text)
{
    // Keeps ASCII digits and letters, lower-casing the letters, and drops spaces, dots and any
    // other byte. For example, "Ibáñez" gives "ibanez" and "San Martín" gives "sanmartin".
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0xC3 && i + 1 < text.size()) {
            // The accented letters of the vocabulary: á é í ó ú ñ Á É Í Ó Ú.
            static const std::string_view from = "\xA1\xA9\xAD\xB3\xBA\xB1\x81\x89\x8D\x93\x9A";
            static const std::string_view to = "aeiounaeiou";
            // A two-byte letter that starts with 0xC3 is looked up by its second byte. A match
            // becomes the plain letter at the same position in to, and anything else is dropped.
            const size_t k = from.find(text[i + 1]);
            if (k != std::string_view::npos)
                out += to[k];
            // The second byte is always consumed, matched or not, so it never reaches the ASCII
            // tests below.
            ++i;
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            out += char(c);
        } else if (c >= 'A' && c <= 'Z') {
            out += char(c - 'A' + 'a');
        }
    }
    return out;
}

// Rounds to cents with llround, which rounds halves away from zero. For example, 3500.07 × 1.3 =
// 4550.091 becomes 4550.09.
double round2(double v)
{
    return double(std::llround(v * 100.0)) / 100.0;
}

// ---- sqlite ------------------------------------------------------------------

class Db {
public:
    // Creates the file when it is missing. If opening fails, the constructor throws with the path
    // and no Db object comes into being.
    explicit Db(const std::string& path)
    {
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot create " + path);
    }
    // sqlite3_close_v2 lets the handle close even while statements are still unfinalized; it is
    // freed once they are finalized.
    ~Db() { sqlite3_close_v2(m_db); }
    // Each Db owns its handle and closes it in the destructor, so a copy would close the same
    // handle twice.
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    // sqlite3_exec runs every statement in the text in turn and stops at the first one that fails,
    // which is how the whole schema file goes in with one call.
    void exec(const std::string& sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            // The message from sqlite3_exec belongs to SQLite. It is copied before sqlite3_free,
            // and sqlite3_errmsg is used when no message was returned.
            const std::string message = error ? error : sqlite3_errmsg(m_db);
            sqlite3_free(error);
            throw std::runtime_error(message);
        }
    }
    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

// A prepared insert with positional parameters, bound in order by the << operators.
class Insert {
public:
    // Prepared once and reused for every row. Only the first statement in sql is compiled.
    Insert(Db& db, const char* sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db.handle(), sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db.handle()));
    }
    ~Insert() { sqlite3_finalize(m_stmt); }
    Insert(const Insert&) = delete;
    Insert& operator=(const Insert&) = delete;

    // Every bind takes the next parameter position, starting at 1 after construction or after run.
    // Calls must therefore follow the statement's placeholder order, one call per placeholder.
    Insert& integer(std::int64_t v) { return check(sqlite3_bind_int64(m_stmt, ++m_index, v)); }
    Insert& real(double v) { return check(sqlite3_bind_double(m_stmt, ++m_index, v)); }
    Insert& text(std::string_view v)
    {
        // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary such as the result of
        // isoDate can be destroyed before run.
        return check(sqlite3_bind_text(m_stmt, ++m_index, v.data(), int(v.size()), SQLITE_TRANSIENT));
    }
    Insert& null() { return check(sqlite3_bind_null(m_stmt, ++m_index)); }
    // Both arguments are evaluated even when present is false. Callers pass a ternary so that a
    // random value is drawn only when it will be stored, which keeps the sequence of draws the
    // same.
    Insert& textOrNull(bool present, std::string_view v) { return present ? text(v) : null(); }

    // An insert must finish with SQLITE_DONE. A constraint or other error throws with SQLite's
    // message.
    void run()
    {
        if (sqlite3_step(m_stmt) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(m_db.handle()));
        // Resetting and clearing let the next row start from position 1 with every parameter NULL,
        // so a row that skips a bind stores NULL there rather than the previous row's value.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        m_index = 0;
    }

private:
    Insert& check(int rc)
    {
        if (rc != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db.handle()));
        return *this;
    }
    // A reference, so the Db must outlive every Insert built on it.
    Db& m_db;
    sqlite3_stmt* m_stmt = nullptr;
    int m_index = 0;
};

// models counts the vehicle models added to the starting ones, not the size of the table.
struct Counts {
    std::int64_t customers, orders, lines, articles, models;
};

// Kept in id order, so index k describes the article whose id is k + 1. Order lines copy code,
// description, price and cost from here.
struct Article {
    std::string codigo, descripcion;
    double costo, precio;
    bool liquid;
};

// A customer's vehicles are inserted one after another, so their ids are firstVehicle ..
// firstVehicle + vehicles − 1. Orders draw their vehicle from that range.
struct Owner {
    std::int64_t firstVehicle; // id of the first vehicle, 0 when none
    int vehicles;
};

// Also the limit that main checks the requested line count against, and small enough for the uint8
// counts used in fill.
constexpr int kMaxLinesPerOrder = 8;
// Used when the sixth argument is absent.
constexpr int kDefaultModels = 3000;

// Makes after the starting ones, and models spread over every make, so that the
// make/model list is as long as a workshop's catalogue can grow. A separate
// random sequence: the rest of the data stays what it was for the same counts.
void fillModels(Db& db, std::int64_t count)
{
    // With a count of 0, nothing is added, not even the makes, and no number is drawn.
    if (count == 0)
        return;
    // A seed separate from fill's, so changing the number of models leaves every other table's
    // data as it was.
    Random random(20240306);
    std::vector<std::int64_t> makes;
    {
        sqlite3_stmt* stmt = nullptr;
        // Sorted, so the last id read is the largest one and new make ids continue after it. If
        // the prepare fails, stmt stays null and the list is empty.
        sqlite3_prepare_v2(db.handle(), "SELECT idMarcaVehiculo FROM MarcasVehiculos ORDER BY 1", -1, &stmt, nullptr);
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW)
            makes.push_back(sqlite3_column_int64(stmt, 0));
        sqlite3_finalize(stmt);
    }
    {
        Insert make(db, "INSERT INTO MarcasVehiculos (idMarcaVehiculo, marca, bvisible) VALUES (?,?,?)");
        // With an empty table, the new makes are numbered from 1.
        std::int64_t id = makes.empty() ? 0 : makes.back();
        for (size_t i = 0; i < kMakes.size(); ++i) {
            // The sixth make added is stored with bvisible 0.
            make.integer(++id).text(kMakes[i]).integer(i == 5 ? 0 : 1).run(); // one deleted make
            // Added makes join the list, so models can point at starting makes and added ones
            // alike.
            makes.push_back(id);
        }
    }
    Insert model(db, "INSERT INTO ModelosVehiculos (idModeloVehiculo, Modelo, cilindrada, refMarca, bvisible) "
                     "VALUES (?,?,?,?,?)");
    std::int64_t id = 0;
    {
        sqlite3_stmt* stmt = nullptr;
        // coalesce turns an empty table's NULL maximum into 0, so the first added model gets id 1.
        sqlite3_prepare_v2(db.handle(), "SELECT coalesce(max(idModeloVehiculo), 0) FROM ModelosVehiculos", -1, &stmt,
                           nullptr);
        if (stmt && sqlite3_step(stmt) == SQLITE_ROW)
            id = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
    }
    for (std::int64_t i = 0; i < count; ++i) {
        const double displacement = random.pick(kDisplacements);
        std::string name = std::string(random.pick(kLines));
        // Only sizes of 1000 cc or more can get litres, in about 8 of 10 draws. 1598.5 prints as "
        // 1.6", so "Aurora" + " 1.6" + " GL" + " 5P" gives "Aurora 1.6 GL 5P".
        if (displacement >= 1000 && random.percent(80)) {
            char litres[16];
            std::snprintf(litres, sizeof litres, " %.1f", displacement / 1000);
            name += litres;
        }
        name += " " + std::string(random.pick(kVersions));
        if (random.percent(40))
            name += " " + std::string(random.pick(kBodies));
        model.integer(++id).text(name).real(displacement);
        // About one model in a hundred gets a NULL refMarca; the rest get a make drawn from every
        // id in the list.
        if (random.percent(1))
            model.null(); // a model stored without a make
        else
            model.integer(makes[size_t(random.below(std::int64_t(makes.size())))]);
        // bvisible is the fifth and last parameter. About one model in fifty is stored hidden.
        model.integer(random.percent(2) ? 0 : 1).run();
    }
}

// Fills the tables in a fixed order: added models, articles, then each customer with its vehicles
// and contacts, then the line count of each order, then the orders with their lines. Apart from
// fillModels, every value comes from one generator. The same counts therefore give the same rows
// only as long as the draws keep this order.
void fill(Db& db, const Counts& n)
{
    // Runs first, so the vehicles below can use the added models as well.
    fillModels(db, n.models);

    // Vehicles use every model, whatever they are.
    std::vector<std::int64_t> models;
    {
        sqlite3_stmt* stmt = nullptr;
        // Sorted so that the same random index picks the same model every time.
        sqlite3_prepare_v2(db.handle(), "SELECT idModeloVehiculo FROM ModelosVehiculos ORDER BY 1", -1, &stmt, nullptr);
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW)
            models.push_back(sqlite3_column_int64(stmt, 0));
        sqlite3_finalize(stmt);
    }

    Random random(20240305);

    // -- articles
    std::vector<Article> articles;
    articles.reserve(size_t(n.articles));
    {
        Insert ins(db, "INSERT INTO Articulos (idArticulo, codigo, descripcion, stockActual, stockMinimo, costo, "
                       "fechaCosto, notas, bvisible, preciopublico) VALUES (?,?,?,?,?,?,?,?,?,?)");
        // Article cost dates fall between 2019-01-01 and 2024-12-20.
        const std::int64_t firstCostDay = daysFrom(2019, 1, 1), lastCostDay = daysFrom(2024, 12, 20);
        for (std::int64_t id = 1; id <= n.articles; ++id) {
            const PartKind& part = random.pick(kParts);
            Article a;
            char code[32];
            // The prefix and the id padded to five digits, for example "FAC-00042". Ids above
            // 99999 get more digits.
            std::snprintf(code, sizeof code, "%.*s-%05lld", int(part.prefix.size()), part.prefix.data(), (long long)id);
            a.codigo = code;
            a.descripcion = std::string(part.name) + " " + std::string(random.pick(kBrands));
            // Liquids are not tied to a vehicle model.
            if (!part.liquid)
                a.descripcion += " p/ " + std::string(random.pick(kModels));
            a.costo = random.money(part.minCost, part.maxCost);
            // The markup is 30% to 90% in whole percent, because below(61) yields 0..60. A cost of
            // 10000 with a draw of 45 gives 17500.
            a.precio = round2(a.costo * (1.30 + double(random.below(61)) / 100.0));
            a.liquid = part.liquid;
            // Liquids are stocked in half units from 0 to 200; other parts are stocked in whole
            // units from 0 to 60.
            const double stock = part.liquid ? double(random.range(0, 400)) / 2.0 : double(random.range(0, 60));
            const bool notes = random.percent(5);
            // In C++17, each call in a chain, with its random draws, is evaluated before the next
            // call's arguments. The draws therefore happen, and the parameters are numbered, in
            // the written order.
            ins.integer(id)
                .text(a.codigo)
                .text(a.descripcion)
                .real(stock)
                .real(double(random.range(0, 10)))
                .real(a.costo)
                .text(isoDate(random.range(firstCostDay, lastCostDay)))
                .textOrNull(notes, "Precio según última lista del proveedor.")
                .integer(random.percent(3) ? 0 : 1)
                .real(a.precio)
                .run();
            // Kept for the order lines, which copy its fields.
            articles.push_back(std::move(a));
        }
    }

    // -- customers, their vehicles and contacts
    std::vector<Owner> owners(size_t(n.customers));
    {
        Insert customer(db, "INSERT INTO Clientes (idCliente, nombre, cuit, documento, domicilio, refListaPrecios, "
                            "refcondicionIVA, notas, bvisible) VALUES (?,?,?,?,?,?,?,?,?)");
        Insert vehicle(db, "INSERT INTO Vehiculos (idVehiculo, refModelo, patente, modelo, refPropietario, chasis, "
                           "motor, notas, bvisible, color) VALUES (?,?,?,?,?,?,?,?,?,?)");
        Insert contact(db, "INSERT INTO Contactos (idContacto, refCliente, refTipoContacto, contacto, notas, bvisible) "
                           "VALUES (?,?,?,?,?,?)");
        std::int64_t vehicleId = 0, contactId = 0;
        for (std::int64_t id = 1; id <= n.customers; ++id) {
            // About 15% of customers are companies.
            const bool company = random.percent(15);
            std::string name, cuit, documento, mail;
            int fiscal;
            if (company) {
                const std::string_view place = random.pick(kCompanyNames);
                name = std::string(random.pick(kCompanyKinds)) + " " + std::string(place) + " " +
                       std::string(random.pick(kCompanySuffixes));
                // Company CUITs start with "30-7"; personal ones wrap the document number between
                // a "20-" or "27-" prefix and one check digit.
                cuit = "30-7" + digits(random, 7) + "-" + digits(random, 1);
                documento = "-";
                // Companies get refcondicionIVA 2 or 4 and persons 1 or 3. The values are stored
                // as given.
                fiscal = random.percent(85) ? 2 : 4;
                mail = "administracion@" + mailName(place) + ".com.ar";
            } else {
                const std::string_view first = random.pick(kFirstNames);
                const std::string_view surname = random.pick(kSurnames);
                name = std::string(first);
                if (random.percent(30))
                    name += " " + std::string(random.pick(kFirstNames));
                name += " " + std::string(surname);
                if (random.percent(25))
                    name += " " + std::string(random.pick(kSurnames));
                documento = std::to_string(random.range(8000000, 45999999));
                cuit = (random.percent(50) ? "20-" : "27-") + documento + "-" + digits(random, 1);
                fiscal = random.percent(80) ? 1 : 3;
                mail = mailName(first).substr(0, 1) + mailName(surname) + std::to_string(random.range(1, 99)) +
                       (random.percent(50) ? "@gmail.com" : "@hotmail.com");
            }
            const std::string address = std::string(random.pick(kStreets)) + " " + std::to_string(random.range(1, 4999)) +
                                        ", " + std::string(random.pick(kCities));
            // Price list 1 for about 80% of customers, otherwise list 2 or 3.
            const std::int64_t list = random.percent(80) ? 1 : random.range(2, 3);
            const bool notes = random.percent(10);
            // The notes ternary draws a note only for the customers that get one, so customers
            // without notes use no extra draw.
            customer.integer(id)
                .text(name)
                .text(cuit)
                .text(documento)
                .text(address)
                .integer(list)
                .integer(fiscal)
                .textOrNull(notes, notes ? random.pick(kCustomerNotes) : std::string_view())
                .integer(random.percent(2) ? 0 : 1)
                .run();

            // 0 to 3 vehicles, most customers one.
            const std::int64_t roll = random.below(100);
            // From roll 0..99: 10% of customers have no vehicle, 60% have one, 25% have two and 5%
            // have three.
            const int count = roll < 10 ? 0 : roll < 70 ? 1 : roll < 95 ? 2 : 3;
            // Recorded before the loop, while vehicleId + 1 is still the id the first vehicle will
            // get.
            owners[size_t(id - 1)] = {count ? vehicleId + 1 : 0, count};
            for (int v = 0; v < count; ++v) {
                const std::int64_t year = random.range(1995, 2024);
                // Vehicles from before 2016 get plates like "ABC123"; later ones get plates like
                // "AB123CD".
                std::string plate = year < 2016 ? letters(random, 3) + digits(random, 3)
                                                : letters(random, 2) + digits(random, 3) + letters(random, 2);
                const bool vnotes = random.percent(5);
                // The modelo column gets the year. The chassis is 3 + 2 + 6 + 6 = 17 characters.
                // refModelo is 0 when no model exists.
                vehicle.integer(++vehicleId)
                    .integer(models.empty() ? 0 : models[size_t(random.below(std::int64_t(models.size())))])
                    .text(plate)
                    .integer(year)
                    .integer(id)
                    .text(letters(random, 3, "ABCDEFGHJKLMNPRSTUVWXYZ0123456789") + digits(random, 2) +
                          letters(random, 6, "ABCDEFGHJKLMNPRSTUVWXYZ0123456789") + digits(random, 6))
                    .text(letters(random, 3) + digits(random, 7))
                    .textOrNull(vnotes, "Tiene alarma; la llave de código está en la guantera.")
                    .integer(random.percent(2) ? 0 : 1)
                    .text(random.pick(kColors))
                    .run();
            }

            // 0 to 3 contacts.
            const int contacts = int(random.range(0, 3));
            for (int c = 0; c < contacts; ++c) {
                // Kind 1 is a landline-style number, kind 2 reuses the customer's e-mail, and
                // kinds 3 and 4 are mobile-style numbers.
                const std::int64_t kind = random.range(1, 4);
                std::string detail;
                switch (kind) {
                case 1: detail = "0351 4" + digits(random, 2) + "-" + digits(random, 4); break;
                case 2: detail = mail; break;
                case 3: detail = "351 15-" + digits(random, 3) + "-" + digits(random, 4); break;
                default: detail = "+54 9 351 " + digits(random, 3) + "-" + digits(random, 4); break;
                }
                // notas is always NULL. About 3% of contacts are stored hidden.
                contact.integer(++contactId)
                    .integer(id)
                    .integer(kind)
                    .text(detail)
                    .null()
                    .integer(random.percent(3) ? 0 : 1)
                    .run();
            }
        }
    }

    // -- how many lines each order gets: 0 to 8, adding up to the count asked for
    std::vector<std::uint8_t> lineCounts(size_t(n.orders));
    // Each order first draws 0 to 8 lines independently; the loop below then corrects the sum.
    std::int64_t total = 0;
    for (auto& c : lineCounts) {
        c = std::uint8_t(random.range(0, kMaxLinesPerOrder));
        total += c;
    }
    // Moves random orders up or down by one line until the total equals the count asked for. For
    // example, draws of 2, 8 and 5 with 12 asked take away three lines in total from the orders
    // picked. The loop ends only because main refuses more than eight lines per order.
    while (total != n.lines) {
        auto& c = lineCounts[size_t(random.below(n.orders))];
        // A pick that cannot move, such as an order already at 0 when lines must go, is skipped
        // and another order is drawn.
        if (total < n.lines && c < kMaxLinesPerOrder) {
            ++c;
            ++total;
        } else if (total > n.lines && c > 0) {
            --c;
            --total;
        }
    }

    // -- work orders and their amount lines, in order of intake over six years
    {
        Insert order(db, "INSERT INTO OrdenesDeTrabajo (idOrdenDeTrabajo, nroOrden, refVehiculo, refCliente, ingFecha, "
                         "ingHora, ingKm, ingAndando, ingGrua, entregaDocumentacion, entregaLlaves, entregaCasco, "
                         "entregaOtro, solicitudServicio, detallesTrabajo, InformeTecnico, egresoFecha, bvisible) "
                         "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        Insert line(db, "INSERT INTO OrdenesDeTrabajoMontos (idOTMonto, refOT, codigo, descripcion, cantidad, "
                        "precioPublico, precioCosto, precioTotal, bvisible, precioCostoTotal, refArticulo) "
                        "VALUES (?,?,?,?,?,?,?,?,?,?,?)");
        // Intake dates span 2019-01-02 to 2024-12-30.
        const std::int64_t firstDay = daysFrom(2019, 1, 2), lastDay = daysFrom(2024, 12, 30);
        const std::int64_t span = lastDay - firstDay;
        std::int64_t lineId = 0;
        for (std::int64_t id = 1; id <= n.orders; ++id) {
            // Spreads intake evenly and in id order. With 4 orders over a span of 2189 days, the
            // offsets are 0, 547, 1094 and 1641, so intake order follows id order.
            const std::int64_t day = firstDay + (id - 1) * span / std::max<std::int64_t>(n.orders, 1);
            std::int64_t customerId = 0, vehicleId = 0;
            // Without customers, every order stores 0 for both customer and vehicle.
            if (n.customers > 0) {
                customerId = random.range(1, n.customers);
                const Owner& owner = owners[size_t(customerId - 1)];
                // The vehicle always belongs to the order's customer; a customer without vehicles
                // leaves it 0.
                if (owner.vehicles > 0)
                    vehicleId = owner.firstVehicle + random.below(owner.vehicles);
            }
            char hour[16];
            // Intake between 08:00 and 18:59, with seconds always 00.
            std::snprintf(hour, sizeof hour, "%02d:%02d:00", int(random.range(8, 18)), int(random.range(0, 59)));
            const bool driven = random.percent(90);
            // Only orders taken in during the last 20 days can stay open, about 70% of them. Every
            // other order has an exit date.
            const bool open = lastDay - day < 20 && random.percent(70);
            const bool other = random.percent(10);
            const bool details = random.percent(50);
            // Reports go only to closed orders.
            const bool report = !open && random.percent(70);
            // nroOrden equals the id. ingAndando and ingGrua are always opposite, and entregaCasco
            // is always 0. This chain binds 17 of the 18 parameters, and the exit date is drawn
            // only for closed orders.
            order.integer(id)
                .integer(id)
                .integer(vehicleId)
                .integer(customerId)
                .text(isoDate(day))
                .text(hour)
                .real(double(random.range(1000, 300000)))
                .integer(driven ? 1 : 0)
                .integer(driven ? 0 : 1)
                .integer(random.percent(70) ? 1 : 0)
                .integer(random.percent(95) ? 1 : 0)
                .integer(0)
                .textOrNull(other, other ? random.pick(kHandedOver) : std::string_view())
                .text(random.pick(kRequests))
                .textOrNull(details, details ? random.pick(kWorkNotes) : std::string_view())
                .textOrNull(report, report ? random.pick(kReports) : std::string_view())
                .textOrNull(!open, open ? std::string() : isoDate(day + random.range(0, 14)));
            // bvisible is the eighteenth parameter. About 1% of orders are stored hidden.
            order.integer(random.percent(1) ? 0 : 1).run();

            // Line ids keep counting across orders, so they follow order and intake order.
            for (int l = 0; l < lineCounts[size_t(id - 1)]; ++l) {
                line.integer(++lineId).integer(id);
                // About 65% of lines come from stock, and none do when there are no articles.
                const bool fromStock = !articles.empty() && random.percent(65);
                double quantity, price, cost;
                if (fromStock) {
                    const std::int64_t articleIndex = random.below(std::int64_t(articles.size()));
                    const Article& a = articles[size_t(articleIndex)];
                    // Liquids are sold from 1.0 to 5.0 in halves; other parts from 1 to 4 units.
                    quantity = a.liquid ? double(random.range(2, 10)) / 2.0 : double(random.range(1, 4));
                    price = a.precio;
                    cost = a.costo;
                    line.text(a.codigo).text(a.descripcion);
                    line.real(quantity).real(price).real(cost).real(round2(quantity * price));
                    // refArticulo is articleIndex + 1, the article's id, because articles were
                    // numbered from 1 in the same order.
                    line.integer(random.percent(2) ? 0 : 1).real(round2(quantity * cost)).integer(articleIndex + 1);
                } else {
                    // Labour is 1 unit for 80% of lines, otherwise 1.0 to 6.0 in halves.
                    quantity = random.percent(80) ? 1.0 : double(random.range(2, 12)) / 2.0;
                    // From 5000 to 80000 in steps of 500.
                    price = double(random.range(10, 160)) * 500.0;
                    cost = 0.0;
                    line.text("MO").text(random.pick(kLabour));
                    line.real(quantity).real(price).real(cost).real(round2(quantity * price));
                    line.integer(random.percent(2) ? 0 : 1).real(0.0);
                    // Labour lines store refArticulo as NULL or 0, about half each.
                    if (random.percent(50))
                        line.null();
                    else
                        line.integer(0);
                }
                line.run();
            }
        }
    }
}

// Base 10. Trailing text such as "12k" and negative values are refused with an exception.
std::int64_t count(const char* text)
{
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (!end || *end || value < 0)
        throw std::runtime_error(std::string("not a count: ") + text);
    return value;
}

} // namespace

int main(int argc, char** argv)
{
    // Five counts are required; the models count is optional.
    if (argc != 6 && argc != 7) {
        std::fprintf(stderr,
                     "usage: bench_generate OUTPUT.db CUSTOMERS ORDERS LINES ARTICLES [MODELS]\n"
                     "  e.g. bench_generate large.db 50000 100000 400000 20000\n"
                     "  MODELS: vehicle models added to the starting ones (default %d)\n",
                     kDefaultModels);
        return 2;
    }
    const std::string output = argv[1];
    Counts n{};
    try {
        // Any unparsable count ends the program with status 2 before a file is touched.
        n = {count(argv[2]), count(argv[3]), count(argv[4]), count(argv[5]), argc == 7 ? count(argv[6]) : kDefaultModels};
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_generate: %s\n", e.what());
        return 2;
    }
    // Guarantees that fill can bring the per-order line counts to the requested total.
    if (n.lines > n.orders * kMaxLinesPerOrder) {
        std::fprintf(stderr, "bench_generate: %lld orders hold at most %lld lines (0 to %d each)\n",
                     (long long)n.orders, (long long)(n.orders * kMaxLinesPerOrder), kMaxLinesPerOrder);
        return 2;
    }
    // An existing output file is never replaced.
    if (std::ifstream(output).good()) {
        std::fprintf(stderr, "bench_generate: %s exists; remove it first\n", output.c_str());
        return 2;
    }

    // The schema's path is fixed at build time. Binary mode keeps the file's bytes unchanged for
    // sqlite3_exec.
    std::ifstream schemaFile(TALLER_SCHEMA_SQL, std::ios::binary);
    if (!schemaFile) {
        std::fprintf(stderr, "bench_generate: cannot read %s\n", TALLER_SCHEMA_SQL);
        return 1;
    }
    std::stringstream schema;
    schema << schemaFile.rdbuf();

    const auto started = std::chrono::steady_clock::now();
    // The database is built under another name, so a failed run never leaves a partial file at the
    // requested path.
    const std::string temporary = output + ".tmp";
    // Removing a leftover temporary file lets the schema be created in an empty file.
    std::remove(temporary.c_str());
    try {
        // Scoped inside the try block, so the connection is closed before the file is removed or
        // renamed.
        Db db(temporary);
        db.exec(schema.str());
        // A throw-away file being built: no journal, no syncs until the end.
        db.exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
        // One transaction around all inserts, committed only when fill returns without throwing.
        db.exec("BEGIN");
        fill(db, n);
        db.exec("COMMIT");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_generate: %s\n", e.what());
        // The Db has already been destroyed here, so the partial file can be deleted.
        std::remove(temporary.c_str());
        return 1;
    }
    // Renamed into place only when complete.
    if (std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::fprintf(stderr, "bench_generate: cannot write %s\n", output.c_str());
        std::remove(temporary.c_str());
        return 1;
    }
    // Measured from after the schema was read, so the time covers building, committing and
    // renaming.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%s: %lld customers, %lld orders, %lld amount lines, %lld articles, %lld more models (%.1f s)\n",
                output.c_str(), (long long)n.customers, (long long)n.orders, (long long)n.lines, (long long)n.articles,
                (long long)n.models, seconds);
    return 0;
}
