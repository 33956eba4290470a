/*
 * Holds an ini file in memory as sections of lines and rewrites the file whole when it stores. A
 * read first refreshes this copy if the file's identity on disk differs from the one last loaded,
 * then searches it. A write takes the file's lock, refreshes under it, edits the copy and stores
 * it, at once or, within an update, at the outermost EndUpdate. Lines that are no entry keep their
 * text, so comments and blank lines survive a rewrite. After a failed store the loaded identity is
 * forgotten, so the next refresh drops the changes that never reached the file.
 */
#include "platform/ini_file.h"

#include "platform/atomic_file.h"
#include "platform/exception.h"
#include "platform/str_to_int.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

// Lower case of every Windows-1251 byte.
const std::array<unsigned char, 256>& foldTable()
{
    // Built once, at first use. Every byte starts as itself, so bytes without a case compare
    // unchanged.
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[size_t(i)] = (unsigned char)i;
        for (int c = 'A'; c <= 'Z'; ++c)
            t[size_t(c)] = (unsigned char)(c + 32);
        for (int c = 0xC0; c <= 0xDF; ++c)
            t[size_t(c)] = (unsigned char)(c + 32);
        // These letters have no constant distance to their lower case (0x80 goes to 0x90, but 0x81
        // to 0x83), so each is listed with its pair.
        const unsigned char pairs[][2] = {
            {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D},
            {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4},
            {0xA8, 0xB8}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE}};
        for (const auto& p : pairs)
            t[p[0]] = p[1];
        return t;
    }();
    return table;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

bool hasLineBreak(const std::string& s)
{
    return s.find_first_of("\r\n") != std::string::npos;
}

bool enclosedInQuotes(const std::string& v)
{
    // The length test keeps a lone quote from counting as both ends of a pair.
    return v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front();
}

// A value as the profile functions give it: blanks and one pair of
// enclosing quotes taken off.
std::string readValue(const std::string& raw)
{
    std::string v = trim(raw);
    if (enclosedInQuotes(v))
        v = v.substr(1, v.size() - 2);
    return v;
}

std::string writeValue(const std::string& v)
{
    // A value already in quotes gets a second pair, because readValue takes one off: 'a' is stored
    // as "'a'" and reads back as 'a'.
    bool quote = !v.empty() && (isBlank(v.front()) || isBlank(v.back()) || enclosedInQuotes(v));
    return quote ? "\"" + v + "\"" : v;
}

std::string writeKey(const std::string& k)
{
    // Each of these keys would be misread if written plainly: blanks would be trimmed, "=" would
    // end the key early, and a leading quote, "[" or ";" would give the line another meaning.
    bool quote = k.empty() || isBlank(k.front()) || isBlank(k.back())
        || k.find('=') != std::string::npos || k.front() == '"' || k.front() == '['
        || k.front() == ';';
    if (!quote)
        return k;
    std::string out = "\"";
    for (char c : k) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + "\"";
}

// Splits "key=value" (the key possibly quoted).  False for a line that is
// no entry.
bool splitEntry(const std::string& line, std::string& key, std::string& value)
{
    size_t i = 0;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    if (i < line.size() && line[i] == '"') {
        std::string k;
        size_t j = i + 1;
        for (; j < line.size(); ++j) {
            if (line[j] == '"') {
                // A doubled quote stands for one inside the key, a single one ends it: "a""b=c"=1
                // gives the key a"b=c and the value 1.
                if (j + 1 < line.size() && line[j + 1] == '"') {
                    k += '"';
                    ++j;
                    continue;
                }
                break;
            }
            k += line[j];
        }
        // The key counts as quoted only if its closing quote was found and "=" follows it, blanks
        // aside. key and value stay untouched until then, so the plain reading below starts
        // afresh.
        if (j < line.size()) {
            size_t m = j + 1;
            while (m < line.size() && isBlank(line[m]))
                ++m;
            if (m < line.size() && line[m] == '=') {
                key = k;
                value = readValue(line.substr(m + 1));
                return true;
            }
        }
        // Not a quoted key after all: read it the plain way.
    }
    // The first "=" divides the line, so a value may hold more of them: a=b=c gives the key a and
    // the value b=c.
    size_t eq = line.find('=');
    if (eq == std::string::npos)
        return false;
    key = trim(line.substr(0, eq));
    value = readValue(line.substr(eq + 1));
    return true;
}

void refuseLineBreak(const std::string& what)
{
    if (hasLineBreak(what))
        throw Exception("Line break in ini file name or value: " + what.substr(0, what.find_first_of("\r\n")));
}

} // namespace

namespace {
// Two texts fold to the same bytes exactly when IniSameText finds them equal, so the key index and
// the direct comparisons agree.
std::string folded(const std::string& text)
{
    const auto& t = foldTable();
    std::string out(text.size(), '\0');
    for (size_t i = 0; i < text.size(); ++i)
        out[i] = char(t[(unsigned char)text[i]]);
    return out;
}
} // namespace

bool IniSameText(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    const auto& t = foldTable();
    for (size_t i = 0; i < a.size(); ++i)
        if (t[(unsigned char)a[i]] != t[(unsigned char)b[i]])
            return false;
    return true;
}

// The file is not looked at here; checked_ is still false, so the first read loads it.
TIniFile::TIniFile(std::filesystem::path fileName) : fileName_(std::move(fileName)) {}

// A file that cannot be examined gives the default id, the same as a missing one. Device and inode
// tell apart a file moved over the old one even when size and time match.
TIniFile::FileId TIniFile::idOf(const std::filesystem::path& p)
{
    FileId id;
    struct stat st{};
    if (::stat(p.c_str(), &st) != 0)
        return id;
    id.exists = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = st.st_size;
    id.mtimeNs = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    return id;
}

void TIniFile::refreshForRead()
{
    // A burst of reads (the first load asks two keys per instrument, tens of
    // thousands in all) looks at the file once per few milliseconds rather
    // than with a system call per read; a read after a pause, and the first
    // read after a write of this process (through any TIniFile), look at it
    // again.
    const auto now = std::chrono::steady_clock::now();
    // The count is taken before the refresh: a write that lands during it leaves checkedWrites_
    // behind, and the next read looks again.
    const uint64_t writes = processWrites.load(std::memory_order_relaxed);
    if (checked_ && writes == checkedWrites_ && now - checkedAt_ < kRecheck)
        return;
    refresh();
    checked_ = true;
    checkedAt_ = now;
    checkedWrites_ = writes;
}

void TIniFile::refresh()
{
    if (dirty_)
        return;  // our own writes wait for EndUpdate; they win
    // The id is taken before the content is read. If the file changes in between, loaded_ holds
    // the older id and the next refresh reads the file again.
    FileId now = idOf(fileName_);
    // A file that vanished since our last write reads as empty.
    if (now == loaded_ && (now.exists || sections_.empty()))
        return;
    std::string text;
    if (now.exists) {
        FILE* f = std::fopen(fileName_.c_str(), "rb");
        if (f) {
            char buf[65536];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
                text.append(buf, n);
            std::fclose(f);
        }
    }
    parse(text);
    loaded_ = now;
}

// Replaces the whole copy, so pointers to sections and lines obtained earlier are no longer valid
// afterwards.
void TIniFile::parse(const std::string& text)
{
    preamble_.clear();
    sections_.clear();
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? text.size() : end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();

        size_t i = 0;
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i < line.size() && line[i] == '[') {
            // The last "]" closes the name, so [a]b] names the section a]b. A line with "[" but no
            // "]" after it is treated as an ordinary line.
            size_t close = line.rfind(']');
            if (close != std::string::npos && close > i) {
                sections_.emplace_back().name = line.substr(i + 1, close - i - 1);
                continue;
            }
        }
        // Even key=value lines above the first section land here: they are written back but no
        // lookup finds them.
        if (sections_.empty()) {
            preamble_.push_back(line);
            continue;
        }
        Line l;
        l.raw = line;
        if (i < line.size() && line[i] != ';')
            l.entry = splitEntry(line, l.key, l.value);
        sections_.back().lines.push_back(std::move(l));
    }
}

// Expects the lock to be taken already; without it the changes are dropped and the observer is
// told. Exceptions become a reason text, since EndUpdate and destructors rely on nothing leaving
// this method.
void TIniFile::store() noexcept
{
    std::string reason;
    try {
        if (!lock_) {
            reason = "the file could not be locked";
        } else {
            std::string text;
            for (const auto& l : preamble_)
                text += l + "\r\n";
            for (const auto& s : sections_) {
                text += "[" + s.name + "]\r\n";
                // Entries are built anew from key and value, so "a = 1" becomes "a=1"; other lines
                // go out as read.
                for (const auto& l : s.lines)
                    text += (l.entry ? writeKey(l.key) + "=" + writeValue(l.value) : l.raw) + "\r\n";
            }
            if (!WriteFileAtomically(fileName_, text, 0600))
                reason = std::strerror(errno ? errno : EIO);
        }
    } catch (const std::exception& e) {
        reason = e.what();
    }
    // Together with the raised count, this makes this store and every other one in the process
    // look at the file at their next read, despite kRecheck.
    checked_ = false;
    processWrites.fetch_add(1, std::memory_order_relaxed);
    dirty_ = false;
    // A dropped write leaves the file as it was: it is read as it is on disk
    // next time.
    loaded_ = reason.empty() ? idOf(fileName_) : FileId{};
    if (!observer_)
        return;
    try {
        if (reason.empty())
            observer_->Written(fileName_);
        else
            observer_->WriteFailed(fileName_, reason);
    } catch (...) {
        // The observer's own trouble does not undo the write's outcome.
    }
}

void TIniFile::changed()
{
    // Within an update the mark stays set until the outermost EndUpdate and keeps refresh from
    // overwriting the pending changes.
    dirty_ = true;
    if (updateDepth_ == 0)
        store();
}

// Calls refresh rather than refreshForRead: a view even 2 ms old could miss another process's
// write, and the store would then undo it.
void TIniFile::lockForWrite()
{
    lock_ = std::make_unique<TFileLock>(fileName_);
    if (!lock_->Locked()) {
        // The changes are made in memory and dropped at the store.
        lock_.reset();
        return;
    }
    // What another process wrote before we got the lock is what we change.
    refresh();
}

TIniFile::WriteScope::WriteScope(TIniFile& ini) : ini_(ini)
{
    // Inside an update the lock is already held, or was already refused, and its refresh is done.
    if (ini_.updateDepth_ == 0)
        ini_.lockForWrite();
}

TIniFile::WriteScope::~WriteScope()
{
    if (ini_.updateDepth_ == 0)
        ini_.lock_.reset();
}

void TIniFile::BeginUpdate()
{
    // The depth is raised last: if locking or refreshing throws, TIniBatch's destructor does not
    // run, and the depth must still be 0.
    if (updateDepth_ == 0)
        lockForWrite();
    ++updateDepth_;
}

void TIniFile::EndUpdate() noexcept
{
    // An unmatched call does nothing, and an inner one only lowers the depth: from 2 to 1 nothing
    // is stored and the lock stays.
    if (updateDepth_ == 0 || --updateDepth_ > 0)
        return;
    if (dirty_)
        store();
    lock_.reset();
}

// Where a name occurs twice, the first section answers. The pointer holds only until sections_
// changes.
TIniFile::Section* TIniFile::find(const std::string& section)
{
    for (auto& s : sections_)
        if (IniSameText(s.name, section))
            return &s;
    return nullptr;
}

TIniFile::Section& TIniFile::findOrAdd(const std::string& section)
{
    if (Section* s = find(section))
        return *s;
    sections_.emplace_back().name = section;
    return sections_.back();
}

TIniFile::Line* TIniFile::findEntry(Section& s, const std::string& key)
{
    if (!s.indexed) {
        s.byKey.clear();
        // emplace keeps the position already present, so the first of several equal keys is the
        // one read and written.
        for (size_t i = 0; i < s.lines.size(); ++i)
            if (s.lines[i].entry)
                s.byKey.emplace(folded(s.lines[i].key), i);
        s.indexed = true;
    }
    auto it = s.byKey.find(folded(key));
    return it == s.byKey.end() ? nullptr : &s.lines[it->second];
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def)
{
    refreshForRead();
    if (Section* s = find(section))
        if (const Line* l = findEntry(*s, key))
            return l->value;
    return def;
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value)
{
    // All three texts are checked before the lock is taken, so a refusal leaves both the copy and
    // the file unchanged.
    refuseLineBreak(section);
    refuseLineBreak(key);
    refuseLineBreak(value);
    WriteScope scope(*this);
    Section& s = findOrAdd(section);
    if (Line* l = findEntry(s, key)) {
        l->value = value;
        changed();
        return;
    }
    // A new key goes after the section's last entry, before trailing blank
    // lines, as the profile functions place it.
    size_t at = s.lines.size();
    // With a=1 and two blank lines, at goes from 3 to 1. A comment line stops the walk too, so the
    // new key follows it.
    while (at > 0 && !s.lines[at - 1].entry && trim(s.lines[at - 1].raw).empty())
        --at;
    Line l;
    l.entry = true;
    l.key = key;
    l.value = value;
    s.lines.insert(s.lines.begin() + ptrdiff_t(at), std::move(l));
    // Only blank lines stand after the new entry, so no other entry moved.
    s.byKey.emplace(folded(key), at);
    changed();
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def)
{
    // A missing key reads as empty text, which is no number and so gives def. The trim is for
    // quoted values, which keep their inner blanks.
    int value = def;
    TryStrToInt(trim(ReadString(section, key, "")), value);
    return value;
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value)
{
    WriteString(section, key, std::to_string(value));
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def)
{
    // Any number but 0 is true; a word such as "yes" is no number and gives def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::SectionExists(const std::string& section)
{
    // A section with only a header or comments counts as absent here, though ReadSections lists
    // it.
    return !ReadSection(section).empty();
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key)
{
    refreshForRead();
    Section* s = find(section);
    // A key with an empty value counts as present, which ReadString with an empty default cannot
    // tell.
    return s && findEntry(*s, key);
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section)
{
    refreshForRead();
    std::vector<std::string> keys;
    if (Section* s = find(section))
        for (const auto& l : s->lines)
            if (l.entry)
                keys.push_back(l.key);
    return keys;
}

std::vector<std::string> TIniFile::ReadSections()
{
    refreshForRead();
    std::vector<std::string> names;
    for (const auto& s : sections_)
        names.push_back(s.name);
    return names;
}

void TIniFile::EraseSection(const std::string& section)
{
    WriteScope scope(*this);
    bool any = false;
    // Runs from the end, so that an erase does not shift the sections still to be visited. Every
    // section of the name goes, or a later one would take the first one's place.
    for (size_t i = sections_.size(); i-- > 0;)
        if (IniSameText(sections_[i].name, section)) {
            sections_.erase(sections_.begin() + ptrdiff_t(i));
            any = true;
        }
    if (any)
        changed();
}

void TIniFile::DeleteKey(const std::string& section, const std::string& key)
{
    WriteScope scope(*this);
    Section* s = find(section);
    if (!s)
        return;
    bool any = false;
    // Removes all duplicates of the key within this section; otherwise the next one would become
    // its value.
    for (size_t i = s->lines.size(); i-- > 0;)
        if (s->lines[i].entry && IniSameText(s->lines[i].key, key)) {
            s->lines.erase(s->lines.begin() + ptrdiff_t(i));
            any = true;
        }
    if (any) {
        // The index holds line positions, which the erase has shifted; the next findEntry builds
        // it again.
        s->indexed = false; // entries moved
        changed();
    }
}
