#pragma once
// Documents that crash or derail the PDF library when it reads them, built
// with a correct cross-reference table so that the library gets past its
// first checks and into its page tree and object parser.
#include <cstdio>
#include <string>
#include <vector>

// A PDF of the objects, numbered from 1; object 1 is the catalogue.
inline std::string PdfOfObjects(const std::vector<std::string>& objects)
{
    std::string out = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = out.size();
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    char line[32];
    for (size_t offset : offsets) {
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

struct THostilePdf {
    std::string Name;
    std::string Bytes;
};

// A page tree whose root counts `count` pages over one intermediate node.
inline std::string PdfWithPageCount(const std::string& count)
{
    return PdfOfObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count " + count + " >>",
                         "<< /Type /Page /Parent 4 0 R /MediaBox [0 0 595 842] >>",
                         "<< /Type /Pages /Parent 2 0 R /Kids [3 0 R] /Count 1 >>"});
}

// The library overflows its stack on the nested dictionaries, corrupts its
// heap over a negative page count and throws std::length_error at a huge
// one.
inline std::vector<THostilePdf> HostilePdfs()
{
    std::string nested;
    for (int i = 0; i < 200000; ++i)
        nested += "<< /A ";
    for (int i = 0; i < 200000; ++i)
        nested += ">> ";
    return {
        {"deeply nested dictionary",
         PdfOfObjects({"<< /Type /Catalog /Pages 2 0 R /X " + nested + ">>",
                       "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>"})},
        {"negative page count", PdfWithPageCount("-5")},
        {"huge page count", PdfWithPageCount("2147483647")},
    };
}
