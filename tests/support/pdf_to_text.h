#pragma once
// One page of a PDF as pdftotext (poppler-utils) reads it, with its options
// ("-layout" for the text as placed, "-bbox" for the words and their boxes);
// empty when it cannot run.
#include <cstdio>
#include <string>

inline std::string PdfToText(const std::string& pdf, int page, const std::string& options)
{
    const std::string command = "pdftotext " + options + " -f " + std::to_string(page) + " -l " +
                                std::to_string(page) + " '" + pdf + "' - 2>/dev/null";
    std::string text;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            text.append(buf, n);
        ::pclose(p);
    }
    return text;
}
