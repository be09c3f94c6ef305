/*
 * Recovers settings rows from a damaged SQLite file in two ways and merges them. recover() first
 * lets SQLite read the table as far as it can, then goes through the raw bytes for table leaf
 * pages without following the tree. On that second way scanPages() visits the pages, addLeaf()
 * their cells and addRecord() the columns of each record. Sizes and offsets read from the file are
 * checked before use, and whatever does not fit is skipped, so one bad cell does not cost the
 * others.
 */
#include "platform/desktop/SettingsSalvage.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/desktop/SqliteHandles.h"

using namespace sqlite_handles;

namespace {
constexpr unsigned char kTableLeaf = 0x0D;
constexpr size_t kHeaderSize = 100;
// With its closing zero byte this is 16 bytes long, the whole of the file's magic string, which is
// why sizeof is used for the comparison.
constexpr char kMagic[] = "SQLite format 3";
constexpr int kColumns = 4;   // key, kind, ivalue, svalue

uint64_t bigEndian(const unsigned char* p, int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

// A varint at `at` that must end before `end`.
bool readVarint(const unsigned char* p, size_t end, size_t& at, uint64_t& out) {
    out = 0;
    // The first eight bytes carry 7 bits each and the ninth all 8, which makes 64. A clear top bit
    // ends the number sooner: 81 00 gives 1 * 128 + 0 = 128.
    for (int i = 0; i < 9; ++i) {
        if (at >= end) return false;
        unsigned char b = p[at++];
        if (i == 8) {
            out = (out << 8) | b;
            return true;
        }
        out = (out << 7) | (b & 0x7f);
        if ((b & 0x80) == 0) return true;
    }
    return true;
}

// The file seen as pages of one size, each checked against the file's end.
class Pages {
public:
    // The count rounds down, so an incomplete page at the end is left out. The bytes are held by
    // reference and must outlive this object.
    Pages(const std::string& bytes, size_t pageSize, size_t usable)
        : bytes(bytes), pageSize(pageSize), usable(usable), count(bytes.size() / pageSize) {}

    const unsigned char* page(uint64_t number) const {
        // Pages count from 1. The 0 that ends an overflow chain gives null like any number past
        // the end.
        if (number < 1 || number > count) return nullptr;
        return reinterpret_cast<const unsigned char*>(bytes.data()) + (number - 1) * pageSize;
    }

    // A cell's payload: the part on the page, then the chain of overflow pages.
    std::optional<std::string> payload(const unsigned char* leaf, size_t at, uint64_t size) const {
        // A damaged size can be enormous; no payload can exceed the whole file, so it is refused
        // before anything is allocated.
        if (size > count * usable) return std::nullopt;
        const size_t maxLocal = usable - 35;
        size_t local = size;
        if (size > maxLocal) {
            // SQLite's rule for how much of a long payload stays on the leaf. With 4096 usable
            // bytes maxLocal is 4061 and minLocal 489. A payload of 5000 gives k = 489 + 4511 %
            // 4092 = 908, so 908 bytes stay and 4092 fill one overflow page. One of 4500 gives k =
            // 4500, above maxLocal, so only 489 stay.
            const size_t minLocal = (usable - 12) * 32 / 255 - 23;
            const size_t k = minLocal + (size - minLocal) % (usable - 4);
            local = k <= maxLocal ? k : minLocal;
        }
        const bool overflows = local < size;
        // When the payload overflows, the number of its first overflow page takes the 4 bytes
        // after the local part.
        if (at + local + (overflows ? 4 : 0) > usable) return std::nullopt;
        std::string out(reinterpret_cast<const char*>(leaf + at), local);
        uint64_t next = overflows ? bigEndian(leaf + at + local, 4) : 0;
        for (size_t hops = 0; out.size() < size; ++hops) {
            const unsigned char* over = hops < count ? page(next) : nullptr;   // a loop ends here
            if (!over) return std::nullopt;
            // Each overflow page starts with the 4-byte number of the next, which leaves usable -
            // 4 bytes for content.
            size_t take = std::min<size_t>(size - out.size(), usable - 4);
            out.append(reinterpret_cast<const char*>(over + 4), take);
            next = bigEndian(over, 4);
        }
        return out;
    }

    size_t pageCount() const { return count; }
    size_t usableSize() const { return usable; }

private:
    const std::string& bytes;
    size_t pageSize;
    size_t usable;
    size_t count;
};

// Reads one column by its serial type and moves at past it; none means the type is reserved or the
// bytes run past the end. Types 1 to 6 are integers of the widths in kIntBytes, 7 is a float, 8
// and 9 stand for 0 and 1 without any bytes, and from 12 on even types are blobs and odd ones
// text.
std::optional<Column> recordColumn(uint64_t serial, const unsigned char* p, size_t& at, size_t end) {
    static constexpr size_t kIntBytes[] = {0, 1, 2, 3, 4, 6, 8};
    Column c;
    if (serial == 0) return c;
    if (serial <= 6) {
        size_t n = kIntBytes[serial];
        if (at + n > end) return std::nullopt;
        uint64_t raw = bigEndian(p + at, static_cast<int>(n));
        // The single byte FF has its top bit set, so the bits above it are filled and it reads as
        // -1. Eight-byte values are left out, as they need no filling and a shift by 64 is
        // undefined.
        if (n < 8 && (raw >> (8 * n - 1)) & 1) raw |= ~uint64_t{0} << (8 * n);   // sign-extend
        at += n;
        return Column{Column::Type::Integer, static_cast<int64_t>(raw), {}};
    }
    if (serial == 8 || serial == 9) return Column{Column::Type::Integer, serial == 9 ? 1 : 0, {}};
    if (serial == 10 || serial == 11) return std::nullopt;
    // One formula serves blobs and text, since the division rounds down: type 17 gives 5 / 2 = 2
    // bytes.
    size_t n = serial == 7 ? 8 : static_cast<size_t>((serial - 12) / 2);
    // Compared by subtraction because at + n could wrap with a huge n; at never passes end, so the
    // difference cannot.
    if (n > end - at) return std::nullopt;
    Column other{Column::Type::Other, 0, {}};
    if (serial >= 13 && serial % 2 == 1) {
        other.type = Column::Type::Text;
        other.text.assign(reinterpret_cast<const char*>(p + at), n);
    }
    at += n;
    return other;
}

// One row of our table from a record, or nothing if the record is not one.
void addRecord(const std::string& record, SettingsSalvage::Rows& rows) {
    const auto* p = reinterpret_cast<const unsigned char*>(record.data());
    size_t at = 0;
    uint64_t headerSize = 0;
    // The header size includes its own varint, so a value below at is impossible in a sound
    // record.
    if (!readVarint(p, record.size(), at, headerSize) || headerSize > record.size() || headerSize < at) return;
    std::vector<uint64_t> serials;
    // Reads up to one type more than the table has columns, enough to tell a longer record apart
    // and refuse it below.
    while (at < headerSize && serials.size() <= kColumns) {
        uint64_t serial = 0;
        if (!readVarint(p, headerSize, at, serial)) return;
        serials.push_back(serial);
    }
    if (serials.size() != kColumns) return;
    size_t body = headerSize;
    Column columns[kColumns];
    for (int i = 0; i < kColumns; ++i) {
        std::optional<Column> c = recordColumn(serials[i], p, body, record.size());
        if (!c) return;
        columns[i] = std::move(*c);
    }
    if (columns[0].type != Column::Type::Text) return;
    SavedSettings::Value value;
    if (rowValue(columns[1], columns[2], columns[3], value)) rows.emplace(std::move(columns[0].text), std::move(value));
}

void addLeaf(const Pages& pages, uint64_t number, SettingsSalvage::Rows& rows) {
    const unsigned char* page = pages.page(number);
    // On page 1 the file header comes before the page's own, yet cell offsets still count from the
    // start of the page.
    const size_t header = number == 1 ? kHeaderSize : 0;
    const size_t usable = pages.usableSize();
    if (page[header] != kTableLeaf) return;
    const size_t cells = bigEndian(page + header + 3, 2);
    const size_t pointers = header + 8;
    if (pointers + 2 * cells > usable) return;
    for (size_t i = 0; i < cells; ++i) {
        size_t at = bigEndian(page + pointers + 2 * i, 2);
        // A cell cannot begin inside the pointer array or beyond the usable part; such a pointer
        // is passed over and the next one tried.
        if (at < pointers + 2 * cells || at >= usable) continue;
        uint64_t size = 0, rowid = 0;
        // The rowid is read only to move at on to the payload.
        if (!readVarint(page, usable, at, size) || !readVarint(page, usable, at, rowid)) continue;
        if (std::optional<std::string> record = pages.payload(page, at, size)) addRecord(*record, rows);
    }
}

SettingsSalvage::Rows scanPages(const std::string& bytes, size_t pageSize, size_t reserved) {
    SettingsSalvage::Rows rows;
    // SQLite requires at least 480 usable bytes per page, which also keeps the subtractions in
    // payload() from wrapping. A page of 512 may thus reserve 32 bytes but not 33.
    if (reserved + 480 > pageSize) return rows;
    Pages pages(bytes, pageSize, pageSize - reserved);
    for (uint64_t n = 1; n <= pages.pageCount(); ++n) addLeaf(pages, n, rows);
    return rows;
}
}  // namespace

SettingsSalvage::Rows SettingsSalvage::fromPages(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() >= kHeaderSize && bytes.compare(0, sizeof kMagic, kMagic, sizeof kMagic) == 0) {
        size_t size = bigEndian(p + 16, 2);
        // 65536 does not fit in two bytes, so the format stores it as 1.
        if (size == 1) size = 65536;
        // An impossible page size falls through to the guessing below, even though the magic
        // string matched.
        if (size >= 512 && size <= 65536 && (size & (size - 1)) == 0) return scanPages(bytes, size, p[20]);
    }
    // With the header gone, the page size is whichever finds the most rows.
    Rows best;
    for (size_t size = 512; size <= 65536; size *= 2) {
        Rows found = scanPages(bytes, size, 0);
        // Only a larger count replaces the best, so on a tie the smaller page size stays.
        if (found.size() > best.size()) best = std::move(found);
    }
    return best;
}

SettingsSalvage::Rows SettingsSalvage::fromScan(const std::string& path) {
    Rows rows;
    int rc = SQLITE_OK;
    DbHandle db = openReadOnly(path, rc);
    // A file that SQLite cannot open or query gives no rows here, which leaves the work to
    // fromPages().
    if (rc != SQLITE_OK) return rows;
    StmtHandle select = prepare(db.get(), "SELECT key, kind, ivalue, svalue FROM settings", rc);
    if (rc != SQLITE_OK) return rows;
    // The scan ends at the first damaged page; what it read before stands.
    while (sqlite3_step(select.get()) == SQLITE_ROW) {
        sqlite3_stmt* row = select.get();
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT) continue;
        SavedSettings::Value value;
        if (rowValue(column(row, 1), column(row, 2), column(row, 3), value)) rows.emplace(columnText(row, 0), std::move(value));
    }
    return rows;
}

SettingsSalvage::Rows SettingsSalvage::recover(const std::string& path) {
    Rows rows = fromScan(path);
    std::ifstream in(path, std::ios::binary);
    // If the file cannot be read this is empty, and the rows of the scan are returned alone.
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    // The scan saw the log too, so its value of a key is the newer one.
    for (auto& [key, value] : fromPages(bytes)) rows.emplace(key, std::move(value));
    return rows;
}
