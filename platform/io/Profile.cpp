/*
 * Reads and changes an INI file by turning its text into a list of parsed lines, each kept with
 * its raw form. Lookups go through Find, which calls Refresh to compare the file's stamp with the
 * one kept in m_stamp and parses again only when they differ. Writes go through Change, which
 * works on a fresh parse taken under a lock, edits that list, installs a new file by rename and
 * then hands the list and stamp to the cache. The encoding helpers at the top must mirror
 * ParseLines and DecodeValue, since a name or value is stored only in a form those read back.
 */
#include "platform/io/Profile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Codepage.h"

namespace {

// The two ranges leave out 0xA1 to 0xDF, which are single-byte half-width katakana in CP932.
bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string TrimBlanks(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// Calls the visitor with each character of a CP932 string (one or two bytes) and the
// UTF-8 form it has, or an empty string when it has none that converts back to the same
// bytes (a lone lead byte, an unassigned code, a duplicate code of the vendor extensions).
template <typename Visit>
void ForEachChar(const char* p, size_t n, Visit visit)
{
    size_t i = 0;
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(p[i]);
        // A lead byte that ends the string is passed on alone, so the walk never reads past n.
        size_t len = (IsLead(c) && i + 1 < n) ? 2 : 1;
        std::string utf8;
        if (c < 0x80) {
            utf8.assign(1, p[i]);
        } else {
            std::string conv = Cp932ToUtf8(p + i, len);
            CString back = Utf8ToCString(conv);
            // The round trip must give the same bytes; a code that converts to UTF-8 but returns
            // as a different code would otherwise be changed silently by a save and a load.
            if (static_cast<size_t>(back.GetLength()) == len && memcmp(back, p + i, len) == 0)
                utf8 = conv;
        }
        visit(p + i, len, utf8);
        i += len;
    }
}

// A name as it goes into the file, or "" when it cannot be stored so that it reads back.
std::string NameToUtf8(LPCSTR psz, bool section)
{
    if (!psz || !*psz)
        return std::string();
    std::string out;
    bool ok = true;
    ForEachChar(psz, strlen(psz), [&](const char* ch, size_t len, const std::string& utf8) {
        if (utf8.empty() || (len == 1 && static_cast<unsigned char>(*ch) < 0x20))
            ok = false;
        out += utf8;
    });
    // ParseLines trims names, so one with blanks at either end would come back different and never
    // match again.
    if (!ok || TrimBlanks(out) != out)
        return std::string();
    // These characters steer ParseLines: a section name ends at the first ']', an entry name at
    // the first '=', and a leading ';' or '[' can make the line something other than an entry.
    if (section ? out.find(']') != std::string::npos
                : (out.find('=') != std::string::npos || out[0] == ';' || out[0] == '['))
        return std::string();
    return out;
}

// Builds the plain and the quoted form side by side in one pass, because the need for quotes may
// only show at a late character. A backslash alone does not force quotes, as DecodeValue resolves
// escapes only inside them: C:\dir is stored unchanged.
std::string EncodeValue(LPCSTR psz)
{
    size_t n = strlen(psz);
    std::string plain, quoted = "\"";
    bool needQuotes = n > 0 && (IsBlank(psz[0]) || IsBlank(psz[n - 1]) || psz[0] == '"');
    ForEachChar(psz, n, [&](const char* ch, size_t len, const std::string& utf8) {
        unsigned char c = static_cast<unsigned char>(*ch);
        if (len == 1 && (c < 0x20 || c == 0x7F || c == '\\' || c == '"')) {
            plain += *ch;
            if (c < 0x20 || c == 0x7F)
                needQuotes = true;
            // The cases return from the visitor; a control character without a short escape leaves
            // the switch and reaches the hex loop below.
            switch (c) {
            case '\\': quoted += "\\\\"; return;
            case '"': quoted += "\\\""; return;
            case '\r': quoted += "\\r"; return;
            case '\n': quoted += "\\n"; return;
            case '\t': quoted += "\\t"; return;
            }
        } else if (!utf8.empty()) {
            plain += utf8;
            quoted += utf8;
            return;
        } else {
            // The plain form lacks these bytes from here on, so the quoted one has to be used.
            needQuotes = true;
        }
        // Writes the original CP932 bytes, not UTF-8: a lone byte 0x81 becomes \x81.
        for (size_t k = 0; k < len; ++k) {
            char hex[5];
            snprintf(hex, sizeof(hex), "\\x%02X", static_cast<unsigned char>(ch[k]));
            quoted += hex;
        }
    });
    return needQuotes ? quoted + "\"" : plain;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Undoes EncodeValue. Text not enclosed in double quotes is taken literally, backslashes included,
// and a single quote mark on its own is too short to count as enclosed.
CString DecodeValue(const std::string& text)
{
    std::string t = TrimBlanks(text);
    if (t.size() < 2 || t.front() != '"' || t.back() != '"')
        return Utf8ToCString(t);
    std::string inner = t.substr(1, t.size() - 2);
    std::string bytes, run;
    // Ordinary text is UTF-8 and is converted a whole run at a time, so that a multi-byte
    // character is not split; escapes yield CP932 bytes directly. The run must be flushed before
    // each escape to keep the bytes in order.
    auto flush = [&]() {
        if (!run.empty()) {
            CString part = Utf8ToCString(run);
            bytes.append(part, static_cast<size_t>(part.GetLength()));
            run.clear();
        }
    };
    for (size_t i = 0; i < inner.size(); ++i) {
        char c = inner[i];
        char e = i + 1 < inner.size() ? inner[i + 1] : 0;
        static const char kEscaped[] = "\\\"rnt";
        static const char kPlain[] = "\\\"\r\n\t";
        // The test on e matters because strchr would also find the terminating zero, and a
        // backslash at the very end would then pass for an escape.
        const char* simple = e ? strchr(kEscaped, e) : nullptr;
        if (c == '\\' && simple) {
            flush();
            // Both tables share their order: 'n' is at index 3 in kEscaped, and index 3 of kPlain
            // is the line feed.
            bytes += kPlain[simple - kEscaped];
            i += 1;
        } else if (c == '\\' && e == 'x' && i + 3 < inner.size() && HexDigit(inner[i + 2]) >= 0 &&
                   HexDigit(inner[i + 3]) >= 0) {
            flush();
            // For \x81 this gives 8 * 16 + 1 = 129, the byte 0x81.
            bytes += static_cast<char>(HexDigit(inner[i + 2]) * 16 + HexDigit(inner[i + 3]));
            i += 3;
        } else {
            run += c; // anything else, an escape we never write included, stays as it is
        }
    }
    flush();
    return CString(bytes.c_str(), static_cast<int>(bytes.size()));
}

std::string HomeFolder()
{
    const char* home = getenv("HOME");
    if (home && *home)
        return home;
    struct passwd pw;
    struct passwd* found = nullptr;
    char buf[4096];
    // getpwuid_r also returns 0 when the user has no entry, leaving found null, so both are
    // checked. The folder name lies in buf and is copied into the returned string.
    if (getpwuid_r(getuid(), &pw, buf, sizeof(buf), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "/";
}

// Creates missing parents first by calling itself on the part before the last slash, until it
// meets something that exists. An existing path that is not a folder gives false.
bool MakeFolders(const std::string& folder)
{
    if (folder.empty())
        return true;
    struct stat st;
    if (stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    size_t slash = folder.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash)))
        return false;
    // EEXIST counts as success because another process may have made the folder since the stat
    // above.
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// "a.ini" gives ".", "/a.ini" gives "/" and "/x/a.ini" gives "/x".
std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Reads from offset 0 with pread, so the descriptor's own position neither matters nor moves. On
// failure out may hold part of the file.
bool ReadAll(int fd, std::string& out)
{
    out.clear();
    char buf[8192];
    off_t pos = 0;
    for (;;) {
        ssize_t n = pread(fd, buf, sizeof(buf), pos);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        out.append(buf, static_cast<size_t>(n));
        pos += n;
    }
}

bool WriteAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool CProfile::Stamp::operator==(const Stamp& o) const
{
    // The change time is left out: the rename that installs a new copy changes it, and
    // the copy's own identity and modification time already tell one version from another.
    return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size &&
           mtimeNs == o.mtimeNs;
}

CProfile::Stamp CProfile::StampOf(const struct stat& st)
{
    Stamp s;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    // Seconds and nanoseconds are joined into one number: 2 s and 5 ns become 2000000005.
    s.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return s;
}

// Every line yields an element, comments and blank lines as kOther, so that Change can write the
// file back from the raw texts. The byte order mark and carriage returns are dropped here and so
// do not reappear after a change.
std::vector<CProfile::Line> CProfile::ParseLines(std::string content)
{
    std::vector<Line> lines;
    if (content.compare(0, 3, "\xEF\xBB\xBF") == 0)
        content.erase(0, 3);
    size_t pos = 0;
    while (pos < content.size()) {
        size_t end = content.find('\n', pos);
        if (end == std::string::npos)
            end = content.size();
        Line line;
        line.raw = content.substr(pos, end - pos);
        if (!line.raw.empty() && line.raw.back() == '\r')
            line.raw.pop_back();
        // When the last line has no line feed this steps past the end and stops the loop; a file
        // that ends in one yields no extra empty line.
        pos = end + 1;

        std::string t = TrimBlanks(line.raw);
        size_t close;
        size_t eq;
        if (!t.empty() && t[0] == '[' && (close = t.find(']')) != std::string::npos) {
            line.kind = Line::kSection;
            // Only the first '=' divides the line: "a = b = c" is the entry a with the value "b =
            // c". With nothing before the '=' the line stays kOther.
            line.name = Utf8ToCString(TrimBlanks(t.substr(1, close - 1)));
        } else if (!t.empty() && t[0] != ';' && (eq = t.find('=')) != std::string::npos &&
                   !TrimBlanks(t.substr(0, eq)).empty()) {
            line.kind = Line::kEntry;
            line.name = Utf8ToCString(TrimBlanks(t.substr(0, eq)));
            line.value = DecodeValue(t.substr(eq + 1));
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string CProfile::PathFor(LPCSTR lpszRegistryKey, LPCSTR lpszAppName)
{
    std::string base;
    const char* config = getenv("XDG_CONFIG_HOME");
    // The base-directory rules ignore a relative value.
    if (config && config[0] == '/')
        base = config;
    else
        base = HomeFolder() + "/.config";
    std::string key = CStringToUtf8(CString(lpszRegistryKey));
    std::string app = CStringToUtf8(CString(lpszAppName));
    if (!key.empty())
        base += "/" + key;
    return base + "/" + app + ".ini";
}

CProfile::CProfile(const std::string& osPath) : m_path(osPath) {}

// Clearing m_loaded makes the next Refresh read the new file whatever stamp is still held from the
// old one.
void CProfile::SetPath(const std::string& osPath)
{
    m_path = osPath;
    m_loaded = false;
    m_lines.clear();
}

void CProfile::Refresh()
{
    struct stat st;
    if (stat(m_path.c_str(), &st) != 0) {
        // A file that cannot be found by stat is an empty profile, so lookups fall back to their
        // defaults.
        m_lines.clear();
        m_stamp = Stamp();
        m_loaded = true;
        return;
    }
    if (m_loaded && StampOf(st) == m_stamp)
        return;
    // Read through one descriptor so that the stamp kept belongs to the content read,
    // even when another process installs a new copy meanwhile.
    m_loaded = false;
    m_lines.clear();
    int fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    // m_loaded stays false here, so lookups see an empty profile and the next call tries the file
    // again.
    if (fd < 0)
        return;
    std::string content;
    // The status is taken before the bytes, so an edit in place during the read is compared with
    // the older stamp at the next call.
    if (fstat(fd, &st) == 0 && ReadAll(fd, content)) {
        m_lines = ParseLines(content);
        m_stamp = StampOf(st);
        m_loaded = true;
    }
    close(fd);
}

// Returns the first match in file order, looking through every section of that name. The pointer
// leads into m_lines and holds only until the next Refresh, Change or SetPath.
const CProfile::Line* CProfile::Find(LPCSTR lpszSection, LPCSTR lpszEntry)
{
    if (!lpszSection || !lpszEntry)
        return nullptr;
    Refresh();
    bool inSection = false;
    for (const Line& line : m_lines) {
        if (line.kind == Line::kSection)
            inSection = line.name.CompareNoCase(lpszSection) == 0;
        else if (inSection && line.kind == Line::kEntry && line.name.CompareNoCase(lpszEntry) == 0)
            return &line;
    }
    return nullptr;
}

// "12abc" gives 12, "-1" gives 4294967295 (the bits of int -1), and "4294967296" or "-2147483649"
// gives the default.
UINT CProfile::GetInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault)
{
    const Line* line = Find(lpszSection, lpszEntry);
    if (!line)
        return static_cast<UINT>(nDefault);
    const char* p = line->value;
    while (IsBlank(*p))
        ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (*p < '0' || *p > '9')
        return static_cast<UINT>(nDefault);
    long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // The limit is tested after every digit, so v never gets near the range of long long
        // however many digits follow.
        v = v * 10 + (*p - '0');
        // Beyond what a 32-bit value can hold the text is not a number this program wrote.
        if (v > static_cast<long long>(UINT_MAX))
            return static_cast<UINT>(nDefault);
    }
    if (negative) {
        if (v > -static_cast<long long>(INT_MIN))
            return static_cast<UINT>(nDefault);
        v = -v;
    }
    return static_cast<UINT>(v);
}

CString CProfile::GetString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault)
{
    const Line* line = Find(lpszSection, lpszEntry);
    // An entry that exists with an empty value returns the empty string, not the default.
    return line ? line->value : CString(lpszDefault);
}

BOOL CProfile::WriteInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue)
{
    char text[16];
    snprintf(text, sizeof(text), "%d", nValue);
    return WriteString(lpszSection, lpszEntry, text);
}

BOOL CProfile::WriteString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue)
{
    if (m_path.empty())
        return FALSE;
    return Change(lpszSection, lpszEntry, lpszValue);
}

BOOL CProfile::Change(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue)
{
    // Names are checked before anything on disk is touched. A null or empty section fails here,
    // while a null entry is let through as the request to delete the section.
    std::string sectionUtf8 = NameToUtf8(lpszSection, true);
    std::string entryUtf8 = lpszEntry ? NameToUtf8(lpszEntry, false) : std::string();
    if (sectionUtf8.empty() || (lpszEntry && entryUtf8.empty()))
        return FALSE;
    if (!MakeFolders(FolderOf(m_path)))
        return FALSE;

    // Lock the file that is in place now. A writer that waited on a copy another writer
    // has since replaced finds its descriptor no longer names the file, and starts again.
    int fd = -1;
    for (int attempt = 0;; ++attempt) {
        // The file is created when missing because the lock needs a descriptor, so even a delete
        // can leave an empty file.
        fd = open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return FALSE;
        // The zeroed start and length make the lock cover the whole file, and an open file
        // description lock requires l_pid to be 0.
        struct flock fl = {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        int rc;
        // This kind of lock belongs to the open file, not the process, so two CProfile objects in
        // one process also wait for each other. Closing fd releases it.
        while ((rc = fcntl(fd, F_OFD_SETLKW, &fl)) != 0 && errno == EINTR) {
        }
        struct stat held, current;
        // If another writer renamed its copy into place during the wait, held has the old inode
        // and current the new one; changing the old content would lose that writer's work.
        if (rc == 0 && fstat(fd, &held) == 0 && stat(m_path.c_str(), &current) == 0 &&
            held.st_dev == current.st_dev && held.st_ino == current.st_ino)
            break;
        close(fd);
        if (rc != 0 || attempt > 1000)
            return FALSE;
    }

    std::string content;
    struct stat st;
    // The content is read again under the lock instead of using m_lines, which may predate another
    // process's write.
    if (fstat(fd, &st) != 0 || !ReadAll(fd, content)) {
        close(fd);
        return FALSE;
    }
    std::vector<Line> lines = ParseLines(content);
    bool changed = false;

    if (!lpszEntry || !lpszValue) {
        // Deleting: every copy of the section or value goes, so that none reappears.
        bool inSection = false;
        bool dropSection = false;
        std::vector<Line> kept;
        for (Line& line : lines) {
            if (line.kind == Line::kSection) {
                inSection = line.name.CompareNoCase(lpszSection) == 0;
                // Set anew at each header, so a dropped section loses its header, entries,
                // comments and blank lines up to the next section of another name.
                dropSection = inSection && !lpszEntry;
            }
            bool drop = dropSection ||
                        (inSection && lpszEntry && line.kind == Line::kEntry &&
                         line.name.CompareNoCase(lpszEntry) == 0);
            if (drop)
                changed = true;
            else
                kept.push_back(std::move(line));
        }
        lines.swap(kept);
    } else {
        std::string encoded = EncodeValue(lpszValue);
        bool inSection = false;
        long sectionAt = -1;   // the first section of that name
        long lastInSection = -1; // its last line that is not blank
        long entryAt = -1;
        for (size_t i = 0; i < lines.size() && entryAt < 0; ++i) {
            const Line& line = lines[i];
            if (line.kind == Line::kSection) {
                // The search ends with the first section of that name. An entry added there is
                // found by Find before one in a later section of the same name.
                if (sectionAt >= 0 && inSection)
                    break;
                inSection = line.name.CompareNoCase(lpszSection) == 0;
                if (inSection) {
                    sectionAt = static_cast<long>(i);
                    lastInSection = sectionAt;
                }
            } else if (inSection) {
                // For the lines [A], x=1, a blank and [B] this stays at 1, so a new entry goes in
                // at index 2 and the blank line still separates the sections.
                if (!TrimBlanks(line.raw).empty())
                    lastInSection = static_cast<long>(i);
                if (line.kind == Line::kEntry && line.name.CompareNoCase(lpszEntry) == 0)
                    entryAt = static_cast<long>(i);
            }
        }
        Line entry;
        entry.kind = Line::kEntry;
        entry.value = CString(lpszValue);
        if (entryAt >= 0) {
            Line& old = lines[static_cast<size_t>(entryAt)];
            // Decoded values are compared, so an entry already holding this value in another
            // notation is left alone.
            if (old.value != entry.value) {
                // The stored spelling of the name stays.
                std::string t = TrimBlanks(old.raw);
                entry.name = old.name;
                // The name is taken from the raw line, not converted back from CP932: "Width = 5"
                // set to 7 becomes "Width=7".
                entry.raw = TrimBlanks(t.substr(0, t.find('='))) + "=" + encoded;
                old = entry;
                changed = true;
            }
        } else {
            entry.name = CString(lpszEntry);
            entry.raw = entryUtf8 + "=" + encoded;
            if (sectionAt < 0) {
                Line header;
                header.kind = Line::kSection;
                header.name = CString(lpszSection);
                header.raw = "[" + sectionUtf8 + "]";
                lines.push_back(header);
                lines.push_back(entry);
            } else {
                lines.insert(lines.begin() + lastInSection + 1, entry);
            }
            changed = true;
        }
    }

    // Nothing to write, but the parse made under the lock is current and becomes the cache.
    if (!changed) {
        m_lines.swap(lines);
        m_stamp = StampOf(st);
        m_loaded = true;
        close(fd);
        return TRUE;
    }

    std::string out;
    for (const Line& line : lines)
        out += line.raw + "\n";
    // The copy lies in the same folder so that rename replaces the file in one step. The fixed
    // name relies on the lock, and O_TRUNC clears what an interrupted write left there.
    std::string temp = m_path + ".tmp";
    int tfd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    struct stat written;
    // The order counts: the old file's permissions are carried over first, and fsync comes before
    // the rename so that the name does not lead to content not yet on the disk.
    bool ok = tfd >= 0 && fchmod(tfd, st.st_mode & 07777) == 0 && WriteAll(tfd, out) &&
              fsync(tfd) == 0 && fstat(tfd, &written) == 0;
    // close can still report a write error, so its failure keeps the copy from being installed.
    if (tfd >= 0 && close(tfd) != 0)
        ok = false;
    if (ok && rename(temp.c_str(), m_path.c_str()) != 0)
        ok = false;
    if (!ok) {
        unlink(temp.c_str());
        close(fd);
        return FALSE;
    }
    // Syncing the folder puts the rename itself on the disk. A failure is not reported, since the
    // new file is already in place.
    int dfd = open(FolderOf(m_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    m_lines.swap(lines);
    // Taken before the rename, the stamp still fits afterwards, because a rename keeps the inode,
    // size and modification time. The next Refresh therefore need not read the file again.
    m_stamp = StampOf(written);
    m_loaded = true;
    // Releases the lock on the replaced file; a writer waiting on it then sees the inode mismatch
    // and opens the new one.
    close(fd);
    return TRUE;
}
