/*
 * Cuts a deal report into rows of a fixed number of lines and prepares them for grouped printing.
 * Read fills Rows, ApplyMarker strips the confirming participant's marker, Sort orders the rows,
 * and BreakGroups tells where a new group starts. ApplyMarker judges by row 0 alone, so a Sort
 * before it can change its answer.
 */
#include "security/deal_sign_rows.h"

#include "core/values/exceptions.h"
#include "platform/atomic_file.h"
#include "security/file_image.h"

#include <algorithm>
#include <ostream>
#include <sstream>

namespace {
const std::string kMarker = "+++";

// Byte by byte as unsigned characters, as the report's sort asks.
int CompareBytes(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Where char is signed, byte 0xC0 would be negative and sort before 'z'; as unsigned it
        // comes after.
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // With equal beginnings the shorter text comes first: "AB" before "ABC".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
} // namespace

std::string RemoveChar(std::string text, char c)
{
    text.erase(std::remove(text.begin(), text.end(), c), text.end());
    return text;
}

void WriteLineCRLF(std::ostream& out, const std::string& text) { out << text << "\r\n"; }

bool IsConfMarked(const std::string& text) { return text.compare(0, 3, kMarker) == 0; }

std::string ConfNameOf(const std::string& text)
{
    if (!IsConfMarked(text))
        return {};
    // "+++Bank+++Org" has its second marker at 7, which gives the 4 characters "Bank". Without a
    // second marker the rest of the text is the name.
    const size_t end = text.find(kMarker, 3);
    return text.substr(3, end == std::string::npos ? std::string::npos : end - 3);
}

std::string OrgNameOf(const std::string& text)
{
    if (!IsConfMarked(text))
        return text;
    const size_t end = text.find(kMarker, 3);
    // A marked text without its second marker names no organisation.
    return end == std::string::npos ? std::string() : text.substr(end + 3);
}

void CheckReportRowCount(int count)
{
    if (count < 0 || count > kMaxReportRows)
        throw Exception("Wrong row count in a deal report: " + std::to_string(count));
}

std::string ReportFileName(const std::string& serverName)
{
    std::string name = serverName.substr(serverName.find_last_of("/\\:") == std::string::npos
                                             ? 0
                                             : serverName.find_last_of("/\\:") + 1);
    // Zero bytes go before the comparison, so that a name of two dots with a zero byte between
    // them is still recognised as "..".
    name.erase(std::remove(name.begin(), name.end(), '\0'), name.end());
    if (name.empty() || name == "." || name == ".." || name == "_sort" || name == "_repo_sort")
        return "report";
    return name;
}

bool BreakGroups(const std::string* row, std::initializer_list<TGroupLevel> levels, bool rowsRemain)
{
    for (auto level = levels.begin(); level != levels.end(); ++level) {
        if (row[level->Line] == level->Current)
            continue;
        // Levels under the break restart even when their own key is equal. With groups A, X and a
        // row B, X the outer level takes B and rowsRemain, and the inner one keeps X but gets More
        // false. Current and More are references, so the caller's variables change.
        for (auto under = level; under != levels.end(); ++under) {
            under->Current = row[under->Line];
            under->More = under == level && rowsRemain;
        }
        return true;
    }
    return false;
}

std::vector<std::string> SignatureLines(const iofile& image)
{
    std::vector<std::string> lines;
    // A file of fewer lines gives the lines it has, rather than a fault while
    // the summary prints.
    for (int i = std::max(0, image.getCount() - kSignatureLines); i < image.getCount(); ++i)
        lines.push_back(image.getLine(i));
    return lines;
}

template <size_t N>
void TSignedRows<N>::Read(const iofile& image, int count)
{
    Rows.clear();
    for (int i = 0; i < count; ++i) {
        TRow row;
        for (size_t k = 0; k < N; ++k)
            row[k] = image.getLine(int(N) * i + int(k));
        Rows.push_back(std::move(row));
    }
}

template <size_t N>
void TSignedRows<N>::ApplyMarker(size_t line)
{
    Confirmed = !Rows.empty() && IsConfMarked(Rows[0][line]);
    ConfName.clear();
    if (!Confirmed)
        return;
    // Taken before the loop, which overwrites the marked text of row 0.
    ConfName = ConfNameOf(Rows[0][line]);
    for (TRow& row : Rows)
        row[line] = OrgNameOf(row[line]);
}

template <size_t N>
void TSignedRows<N>::Sort(const std::array<size_t, 4>& keys)
{
    for (size_t pass = 0; pass < keys.size(); ++pass)
        for (size_t i = 0; i < Rows.size(); ++i)
            for (size_t j = i + 1; j < Rows.size(); ++j) {
                bool equal = true;
                // Later passes exchange only rows that agree in all earlier keys, so the order
                // already reached is kept. Rows equal in all four keys may still change places:
                // B1, B2, A becomes A, B2, B1.
                for (size_t k = 0; k < pass && equal; ++k)
                    equal = Rows[i][keys[k]] == Rows[j][keys[k]];
                if (equal && CompareBytes(Rows[i][keys[pass]], Rows[j][keys[pass]]) > 0) {
                    std::swap(Rows[i], Rows[j]);
                    // Called after each exchange, so the caller can repeat it on its own data in
                    // the same order. An empty std::function would throw if called.
                    if (OnSwap)
                        OnSwap(i, j);
                }
            }
}

template <size_t N>
void TSignedRows<N>::WriteSortFile(const std::string& path) const
{
    std::ostringstream out;
    for (const TRow& row : Rows)
        for (const std::string& line : row)
            WriteLineCRLF(out, line);
    // The text is built whole in memory first and written in one call; mode 0600 limits the file
    // to its owner.
    if (!WriteFileAtomically(path, out.str(), 0600))
        throw IOFileException("WriteSortFile: Can't store file: " + path);
}

// The template bodies are in this file, so another row size needs its own line here and in the
// header.
template class TSignedRows<15>;
template class TSignedRows<20>;
