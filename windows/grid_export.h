#pragma once
#include <string>
#include <vector>

// The file forms of a grid window's export; texts are Windows-1251 bytes.

// A caption for the text export's header line: every character of
// ".,:;!?-+*/()[]{}<>&^%$#@~`'" and the double quote becomes "_".
std::string ExportHeaderCaption(std::string caption);

// One line of the text export: the fields joined by tabs, ended by CR LF.
std::string ExportLine(const std::vector<std::string>& fields);

// A table as HTML: the caption row, then the rows.  Cells of the columns
// marked as text keep their blanks in the spreadsheet form.
struct THtmlTable {
    std::vector<std::string> Captions;
    std::vector<bool> TextColumn;
    std::vector<std::vector<std::string>> Rows;
};
std::string GridHtml(const THtmlTable& table);

// The spreadsheet form of an HTML export: the code-page declaration first,
// then the HTML with the blanks after each tag that ends with a double quote
// removed up to the next "<" or ":" (except after a tag whose last attribute
// value is "c1" or "c2"), without the HTML's final line break.
std::string SpreadsheetFromHtml(const std::string& html);
