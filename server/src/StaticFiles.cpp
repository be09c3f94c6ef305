/*
 * Serves files from one folder under an address prefix, keeping recently used ones in memory. A
 * request's path is checked, resolved on disk and confirmed to lie inside the root; the opened
 * file's metadata then decides whether a kept Entry still holds. The reply shares the entry's body
 * or its gzip form, with a tag and cache rule to match, and shrinks to a 304 when the client
 * already has it. `lock` guards the entry map, its byte count and the entries' changing fields,
 * but reading and compressing happen outside it. Replies hold shared pointers, so eviction does
 * not disturb them.
 */
#include "StaticFiles.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <stdexcept>

#include "ContentType.h"
#include "Gzip.h"

// Path, file identity, type, tags and body are set before the entry is shared; `gzip`, `gzipTried`
// and `lastUse` change later, under the lock.
struct StaticFiles::Entry {
    std::string path;
    // What the file was when it was read: any change on disk makes the entry stale.
    ino_t inode = 0;
    off_t size = 0;
    int64_t mtimeNs = 0;
    std::string contentType, etag;
    std::string version;   // the first 16 hex digits of the SHA-256 of the bytes
    std::shared_ptr<const std::string> body, gzip;
    // Set after the first attempt even when no gzip form was kept, so a file that packs badly is
    // not compressed on each request.
    bool gzipTried = false;
    uint64_t lastUse = 0;

    // What the entry counts for in cachedBytes. The value grows when `gzip` is set, so an entry
    // must be out of the map at that moment or the total drifts.
    uint64_t bytes() const { return uint64_t(body->size()) + (gzip ? gzip->size() : 0); }
    bool sameFile(const struct stat& st) const {
        return inode == st.st_ino && size == st.st_size && mtimeNs == int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }
};

namespace {
// A gzip form is kept only when it saves at least a tenth; below that the work to unpack is not worth it.
bool worthSending(size_t original, size_t compressed) { return compressed * 10 <= original * 9; }

std::string hex(uint64_t value) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // Runs at least once, so zero gives "0" and not an empty text.
    do out.insert(out.begin(), digits[value & 15]); while (value >>= 4);
    return out;
}

// How the build names a file's version in its address (?v=): the start of its content's SHA-256.
std::string versionOf(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // An empty result means hashing failed; serve then treats no address as versioned.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1) return {};
    std::string out;
    // Eight bytes, two digits each, give the 16 digits.
    for (unsigned int i = 0; i < 8 && i < size; ++i) {
        static const char* digits = "0123456789abcdef";
        out += digits[digest[i] >> 4];
        out += digits[digest[i] & 15];
    }
    return out;
}

// Every segment a plain name: no empty, "." or ".." segment and no hidden file.
bool plainSegments(std::string_view rest) {
    size_t start = 0;
    while (start <= rest.size()) {
        size_t slash = rest.find('/', start);
        std::string_view segment = rest.substr(start, slash == std::string_view::npos ? rest.npos : slash - start);
        const bool last = slash == std::string_view::npos;
        // An empty segment is allowed only at the end, where it stands for a folder: "a/" and ""
        // pass, while "a//b", "../a" and "a/.b" are refused.
        if (segment.empty() ? !last : segment.front() == '.') return false;
        if (last) break;
        start = slash + 1;
    }
    return true;
}

// Reads exactly `size` bytes, looping because read may return fewer than asked. Bytes appended to
// the file since its size was taken are left out, and a size of 0 gives an empty string, not
// nullopt.
std::optional<std::string> readAll(int fd, off_t size) {
    std::string out(size_t(size), '\0');
    size_t done = 0;
    while (done < out.size()) {
        ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n <= 0) return std::nullopt;   // an error, or the file shrank while being read
        done += size_t(n);
    }
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The casts matter: tolower is undefined for negative char values.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Calls `each` with every trimmed item, empty ones included: "a,,b" gives "a", "" and "b". A
// trailing comma adds nothing.
template <class Each>
void forEachListItem(std::string_view list, Each each) {
    while (!list.empty()) {
        size_t comma = list.find(',');
        each(trim(list.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
}

// Closes the descriptor on whichever return serve takes.
struct FileHandle {
    int fd = -1;
    ~FileHandle() {
        if (fd >= 0) ::close(fd);
    }
};
}  // namespace

StaticFiles::StaticFiles(StaticFilesConfig c) : config(std::move(c)) {
    char resolved[PATH_MAX];
    struct stat st{};
    if (!::realpath(config.root.c_str(), resolved) || ::stat(resolved, &st) != 0 || !S_ISDIR(st.st_mode))
        throw std::runtime_error("the web root \"" + config.root + "\" is not a folder");
    // Stored with links resolved, because serve compares it with resolved file paths; a root given
    // through a link would otherwise match none of them.
    realRoot = resolved;
}

StaticFiles::~StaticFiles() = default;

// The character after the prefix must be a slash: with prefix "/game", "/game" and "/game/a.js"
// belong here but "/games" does not. serve relies on this when it cuts the prefix off.
bool StaticFiles::owns(std::string_view path) const {
    return path.substr(0, config.prefix.size()) == config.prefix &&
           (path.size() == config.prefix.size() || path[config.prefix.size()] == '/');
}

uint64_t StaticFiles::keptBytes() {
    std::lock_guard<std::mutex> guard(lock);
    return cachedBytes;
}

Reply StaticFiles::status(int code, const char* text) {
    Reply r;
    r.status = code;
    r.contentType = "text/plain; charset=utf-8";
    r.body = text;
    return r;
}

// Carries the query along, so "/game?x=1" leads to "/game/?x=1". The no-cache makes browsers ask
// again before reusing a 301 they might otherwise keep.
Reply StaticFiles::redirect(const std::string& to, const Request& request) const {
    Reply r = status(301, "moved\n");
    r.location = request.queryText.empty() ? to : to + "?" + request.queryText;
    r.cacheControl = "no-cache";
    return r;
}

// Expects a path that owns() accepts; a shorter one would make the substr below throw.
Reply StaticFiles::serve(const Request& request) {
    const std::string& path = request.path;
    // The bare prefix gets its slash first, so that relative links in the index page resolve
    // inside the folder.
    if (path.size() == config.prefix.size()) return redirect(config.prefix + "/", request);
    const std::string_view rest = std::string_view(path).substr(config.prefix.size() + 1);
    if (!plainSegments(rest)) return status(404, "not found\n");
    const bool folder = rest.empty() || rest.back() == '/';
    const std::string wanted = realRoot + "/" + std::string(rest) + (folder ? "index.html" : "");

    char resolved[PATH_MAX];
    if (!::realpath(wanted.c_str(), resolved)) return status(404, "not found\n");
    const std::string real = resolved;
    // Links are followed, but what they lead to must still be inside the folder.
    if (real.compare(0, realRoot.size() + 1, realRoot + "/") != 0) return status(404, "not found\n");
    // O_NONBLOCK keeps a named pipe from stalling the open, and O_NOFOLLOW refuses a link put in
    // place of the resolved name. The checks that follow use fstat on this descriptor, so they
    // describe the very file that is read.
    FileHandle file{::open(resolved, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)};
    struct stat st{};
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0) return status(404, "not found\n");
    if (S_ISDIR(st.st_mode) && !folder) return redirect(path + "/", request);
    if (!S_ISREG(st.st_mode)) return status(404, "not found\n");
    // Checked before entryFor, which reads the whole file into memory.
    if (uint64_t(st.st_size) > config.maxFileBytes) return status(403, "file too large to serve\n");

    auto entry = entryFor(real, file.fd, st);
    if (!entry) return status(404, "not found\n");
    Reply r;
    r.contentType = entry->contentType;
    // An address that names the file's version (?v=, as the page the build made names each file)
    // can be kept by the browser without asking again: other bytes get another address. Any other
    // address is checked again against its tag each time, so an old script never stays beside a
    // new module; a version that is not the file's own any more is not kept either.
    const auto asked = request.query.find("v");
    const bool versioned = asked != request.query.end() && !entry->version.empty() && asked->second == entry->version;
    r.cacheControl = versioned ? "public, max-age=31536000, immutable" : "no-cache";
    r.headers.emplace_back("X-Content-Type-Options", "nosniff");
    r.etag = entry->etag;
    r.sharedBody = entry->body;
    if (ContentType::compressible(entry->contentType)) {
        // Set even when the plain body is sent, since a shared cache must keep the two forms
        // apart.
        r.vary = "Accept-Encoding";
        if (acceptsGzip(request.acceptEncoding)) {
            gzipInto(entry);
            // Another thread may be storing the gzip form of the same entry, so it is read under
            // the lock.
            std::lock_guard<std::mutex> guard(lock);
            if (entry->gzip) {
                r.sharedBody = entry->gzip;
                r.contentEncoding = "gzip";
                // The two forms differ in bytes and need different tags. The suffix goes inside
                // the closing quote: "ff-10" becomes "ff-10-gz".
                r.etag.insert(r.etag.size() - 1, "-gz");
            }
        }
    }
    // Compared only after the encoding is chosen, because the tag depends on it. The 304 keeps the
    // tag, cache and Vary headers but drops the body.
    if (tagMatches(request.ifNoneMatch, r.etag)) {
        r.status = 304;
        r.sharedBody.reset();
        r.contentEncoding.clear();
    }
    return r;
}

// Returns the kept entry while the file's inode, size and time still match, and otherwise reads it
// anew; null means the read fell short. Two threads may read the same file at once: the later one
// replaces the earlier entry, which lives on for replies still using it.
std::shared_ptr<StaticFiles::Entry> StaticFiles::entryFor(const std::string& real, int fd, const struct stat& st) {
    {
        std::lock_guard<std::mutex> guard(lock);
        auto it = entries.find(real);
        if (it != entries.end() && it->second->sameFile(st)) {
            it->second->lastUse = ++useCounter;
            return it->second;
        }
    }
    auto bytes = readAll(fd, st.st_size);
    if (!bytes) return nullptr;
    auto entry = std::make_shared<Entry>();
    entry->path = real;
    entry->inode = st.st_ino;
    entry->size = st.st_size;
    entry->mtimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    entry->contentType = ContentType::forPath(real);
    // Size and modification time in hex: 255 bytes changed at 16 ns would give "ff-10", quotes
    // included.
    entry->etag = "\"" + hex(uint64_t(st.st_size)) + "-" + hex(uint64_t(entry->mtimeNs)) + "\"";
    // Must come before the next line, which moves the bytes away.
    entry->version = versionOf(*bytes);
    entry->body = std::make_shared<const std::string>(std::move(*bytes));
    std::lock_guard<std::mutex> guard(lock);
    // Removes a stale entry first: keep() adds to the byte count but would not replace an entry
    // already under this path.
    forget(real);
    keep(entry);
    return entry;
}

void StaticFiles::gzipInto(const std::shared_ptr<Entry>& entry) {
    std::shared_ptr<const std::string> body;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (entry->gzipTried) return;
        body = entry->body;
    }
    // Outside the lock: other files are served while this one is compressed.
    auto packed = Gzip::compress(*body);
    std::lock_guard<std::mutex> guard(lock);
    // Another thread may have finished the same work while the lock was free; its result stands.
    if (entry->gzipTried) return;
    entry->gzipTried = true;
    if (!packed || !worthSending(body->size(), packed->size())) return;
    auto it = entries.find(entry->path);
    // The entry may have been evicted or replaced during compression. It still gets its gzip form
    // for the current reply, but is not put back in the map.
    const bool kept = it != entries.end() && it->second == entry;
    // Taken out at its old size and put back at its new one: a 1000-byte body with a 300-byte gzip
    // form subtracts 1000, then adds 1300, evicting others if needed.
    if (kept) forget(entry->path);
    entry->gzip = std::make_shared<const std::string>(std::move(*packed));
    if (kept) keep(entry);
}

void StaticFiles::forget(const std::string& real) {
    auto it = entries.find(real);
    if (it == entries.end()) return;
    cachedBytes -= it->second->bytes();
    entries.erase(it);
}

// Call with the lock held and no entry under the same path. Drops the least recently used entries
// until the new one fits.
void StaticFiles::keep(const std::shared_ptr<Entry>& entry) {
    // A file larger than the whole budget is served as read and not kept.
    if (entry->bytes() > config.cacheBytes) return;
    while (!entries.empty() && cachedBytes + entry->bytes() > config.cacheBytes) {
        auto oldest = entries.begin();
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (it->second->lastUse < oldest->second->lastUse) oldest = it;
        cachedBytes -= oldest->second->bytes();
        entries.erase(oldest);
    }
    entry->lastUse = ++useCounter;
    entries.emplace(entry->path, entry);
    cachedBytes += entry->bytes();
}

// An explicit gzip entry outranks "*": "gzip;q=0, *" is a no, "*;q=0.5" a yes, and an empty header
// a no. A q value that is not a number reads as 0 and so refuses.
bool StaticFiles::acceptsGzip(std::string_view acceptEncoding) {
    bool gzip = false, star = false, gzipNamed = false;
    forEachListItem(acceptEncoding, [&](std::string_view item) {
        size_t semi = item.find(';');
        std::string_view coding = trim(item.substr(0, semi));
        bool allowed = true;
        if (semi != std::string_view::npos) {
            std::string_view param = trim(item.substr(semi + 1));
            if (param.size() >= 2 && (param[0] == 'q' || param[0] == 'Q') && param[1] == '=') {
                const double q = std::strtod(std::string(param.substr(2)).c_str(), nullptr);
                allowed = q > 0;
            }
        }
        if (equalsNoCase(coding, "gzip") || equalsNoCase(coding, "x-gzip")) gzipNamed = true, gzip = allowed;
        else if (coding == "*") star = allowed;
    });
    return gzipNamed ? gzip : star;
}

// Ignores the weak mark on either side, so W/"ff-10" matches "ff-10". Splitting at commas suits
// the tags made here, which hold only hex digits, dashes and the "-gz" suffix.
bool StaticFiles::tagMatches(std::string_view ifNoneMatch, std::string_view etag) {
    bool found = false;
    auto opaque = [](std::string_view tag) {
        if (tag.substr(0, 2) == "W/") tag.remove_prefix(2);
        return tag;
    };
    forEachListItem(ifNoneMatch, [&](std::string_view tag) {
        if (tag == "*" || (!tag.empty() && opaque(tag) == opaque(etag))) found = true;
    });
    return found;
}
