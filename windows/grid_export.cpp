/*
 * Turns a grid's captions and cells into tab-separated lines or an HTML table, and rewrites that
 * HTML for a spreadsheet. The last two steps are coupled: GridHtml marks each cell with a class,
 * and SpreadsheetFromHtml reads the class back from the characters before ">" to decide whether
 * the cell's blanks stay. A change to the td markup in one must be matched in the other.
 */
#include "windows/grid_export.h"

#include <cstring>

namespace {

// One pass over the source, so the "&" of an entity just written is not escaped again. It also
// leaves no bare ">" in a cell's text, which SpreadsheetFromHtml would take for the end of a tag.
std::string Escaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

std::string ExportHeaderCaption(std::string caption)
{
    static const char* const replaced = ".,:;!?-+*/()[]{}<>&^%$#@~`'\"";
    // strchr also finds the terminating zero of the list, hence the separate test for '\0'.
    for (char& c : caption)
        if (c != '\0' && std::strchr(replaced, c))
            c = '_';
    return caption;
}

std::string ExportLine(const std::vector<std::string>& fields)
{
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i)
            line += '\t';
        line += fields[i];
    }
    return line + "\r\n";
}

// Header cells are class "c1" and text cells "c2": their blanks are text.
std::string GridHtml(const THtmlTable& table)
{
    std::string html = "<html>\r\n<head><meta http-equiv=\"content-type\" "
                       "content=\"text/html; charset=windows-1251\"></head>\r\n<body>\r\n"
                       "<table border=\"1\" cellspacing=\"0\">\r\n<tr>";
    for (const std::string& caption : table.Captions)
        html += "<td class=\"c1\">" + Escaped(caption) + "</td>";
    html += "</tr>\r\n";
    for (const auto& row : table.Rows) {
        html += "<tr>";
        for (size_t c = 0; c < row.size(); ++c) {
            // A column beyond the end of TextColumn counts as not text.
            const bool text = c < table.TextColumn.size() && table.TextColumn[c];
            html += std::string("<td class=\"") + (text ? "c2" : "n") + "\">" + Escaped(row[c])
                    + "</td>";
        }
        html += "</tr>\r\n";
    }
    return html + "</table>\r\n</body>\r\n</html>\r\n";
}

std::string SpreadsheetFromHtml(const std::string& html)
{
    std::string out =
        "<head><meta http-equiv=\"content-type\" content=\"text/html; charset=windows-1251\" "
        "/></head>\n";
    // Leaves out the closing CR LF that GridHtml writes; input shorter than two bytes yields the
    // declaration alone.
    const size_t end = html.size() >= 2 ? html.size() - 2 : 0;
    out.reserve(out.size() + end);
    bool squeeze = false;
    for (size_t i = 0; i < end; ++i) {
        const char c = html[i];
        if (squeeze && (c == '<' || c == ':'))
            squeeze = false;
        if (squeeze && c == ' ')
            continue;
        out += c;
        if (c == '>' && i > 0 && html[i - 1] == '"') {
            // For class="c1"> the four characters before ">" are "c1" with its quotes, so blanks
            // stay. For class="n"> they are not, so "1 250" becomes "1250", while "1 2:3 4"
            // becomes "12:3 4" because the colon ends the squeezing.
            const bool kept = i >= 4 && html[i - 4] == '"' && html[i - 3] == 'c'
                              && (html[i - 2] == '1' || html[i - 2] == '2');
            squeeze = !kept;
        }
    }
    return out;
}
