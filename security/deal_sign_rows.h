#pragma once
// The rows of a signed deal report as the exchange sends it: a text file of
// a fixed number of lines per deal, then the exchange's signature block.
// What the three deal report forms share: reading the rows, the confirming
// participant's marker, the four-pass sort and the sort file.
#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <vector>

class iofile;

// The table holds at most this many deals; a letter naming more is refused.
inline constexpr int kMaxReportRows = 100;
// The signature block at the end of the file: its lines as they stand.
inline constexpr int kSignatureLines = 10;

// What the check of the exchange's signature found.  NoExchangeCa: the
// workstation holds no exchange CA (it never logged on over SSL here), so no
// certificate could vouch for the signature and it was not checked.
enum class TSignState { Verified, Failed, Unverifiable, NoExchangeCa };

// The text with every occurrence of c removed.
std::string RemoveChar(std::string text, char c);
// The text, then CR LF.
void WriteLineCRLF(std::ostream& out, const std::string& text);
// A participant text marked "+++" confirming "+++" participant.
bool IsConfMarked(const std::string& text);
std::string ConfNameOf(const std::string& text); // between the markers
std::string OrgNameOf(const std::string& text);  // after the second marker; the text itself without one

// Raises Exception for a row count outside 0..kMaxReportRows.
void CheckReportRowCount(int count);

// The plain name the received report is kept under in the deal-report
// folder: the server's name without any folder part, "report" when nothing
// usable is left.
std::string ReportFileName(const std::string& serverName);

// One level of a report's grouping (participant, instrument, ...): the line
// of a row that keys it, the key of the group being printed, and whether
// rows of the level remain.
struct TGroupLevel {
    size_t Line;
    std::string& Current;
    bool& More;
};
// The break of a grouped report at a row (its lines): the first level,
// outermost first, whose key differs from the row's starts a new group: it
// and the levels under it take the row's keys, its More becomes rowsRemain
// and the levels under it end.  False when the row stays in every group.
bool BreakGroups(const std::string* row, std::initializer_list<TGroupLevel> levels, bool rowsRemain);

// The last ten lines of the image (fewer when it has fewer).
std::vector<std::string> SignatureLines(const iofile& image);

template <size_t N>
class TSignedRows {
public:
    using TRow = std::array<std::string, N>;

    // Deal i of the image is lines N*i .. N*i+N-1; a short file raises
    // std::out_of_range and keeps the rows read so far.
    void Read(const iofile& image, int count);
    // Called with the two rows the sort exchanges, for what the caller keeps
    // beside the texts.
    std::function<void(size_t, size_t)> OnSwap;
    // When row 0's participant (line) is marked, every participant becomes
    // its organisation's name and the confirming participant is kept.
    void ApplyMarker(size_t line);
    // Four passes, each exchanging rows i < j whose earlier keys are equal
    // and whose key of the pass is greater (byte by byte, unsigned).
    void Sort(const std::array<size_t, 4>& keys);
    // Every row's lines, each followed by CR LF; failure raises IOFileException.
    void WriteSortFile(const std::string& path) const;

    std::vector<TRow> Rows;
    bool Confirmed = false;
    std::string ConfName;
};

extern template class TSignedRows<15>;
extern template class TSignedRows<20>;
