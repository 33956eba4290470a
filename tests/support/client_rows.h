#pragma once
// The rows of a grid window of the workstation program, read through its
// test drive: one vector of cell texts per row, in the window's order.
#include "support/client_process.h"

#include <algorithm>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

using TRows = std::vector<std::vector<std::string>>;

inline TRows Rows(TClientProcess& client, int type)
{
    const std::string head = "row " + std::to_string(type) + " ";
    TRows rows;
    for (const std::string& line : client.Ask("rows " + std::to_string(type), "rows " + std::to_string(type) + " ", head)) {
        if (line.rfind(head, 0) != 0)
            continue;
        std::vector<std::string> cells;
        std::istringstream in(line.substr(line.find(' ', head.size()) + 1));
        for (std::string cell; std::getline(in, cell, '|');)
            cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// The first row holding every text in some cell, -1 none.
inline int RowWith(const TRows& rows, std::initializer_list<std::string> texts)
{
    for (size_t r = 0; r < rows.size(); ++r) {
        bool all = true;
        for (const std::string& text : texts)
            all = all && std::find(rows[r].begin(), rows[r].end(), text) != rows[r].end();
        if (all)
            return int(r);
    }
    return -1;
}
inline int RowWith(const TRows& rows, const std::string& text) { return RowWith(rows, {text}); }
