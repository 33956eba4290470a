#pragma once
#include <filesystem>
#include <string>
#include <vector>

// The lines of a text file, without their line ends ("\n" or "\r\n").
// Raises Exception when the file cannot be read.
std::vector<std::string> ReadLines(const std::filesystem::path& fileName);

// Marks the lines of a daily system-log file: "WRONG IND! " where a line's
// number breaks the sequence (once, at the first line after the break) and
// "CRC ERROR! " before that where its stamp does not match.
void CheckSysLog(std::vector<std::string>& lines);

// The daily file of the day of a "dd/mm/yy" date text in the folder, checked;
// nothing for a text shorter than eight characters.  Raises Exception when
// the file cannot be read.
std::vector<std::string> LoadSysLog(const std::filesystem::path& folder, const std::string& dateText);
