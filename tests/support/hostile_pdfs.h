#pragma once
// Documents that crash or derail the PDF library when it reads them, built
// with a correct cross-reference table so that the library gets past its
// first checks and into its page tree and object parser.
#include <zlib.h>

#include <cstdint>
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

// A zlib stream that inflates to `gigabytes` of zero bytes in a few
// megabytes: one flushed block of zeros repeated, the check value computed
// for zeros (its sum 1, its running total the length).
inline std::string InflatingStream(int gigabytes)
{
    constexpr size_t kChunk = size_t(16) << 20;
    const std::string zeros(kChunk, '\0');
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::string block(deflateBound(&z, kChunk) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    z.avail_in = uInt(kChunk);
    z.next_out = reinterpret_cast<Bytef*>(block.data());
    z.avail_out = uInt(block.size());
    deflate(&z, Z_FULL_FLUSH);
    block.resize(block.size() - z.avail_out);
    deflateEnd(&z);
    const uint64_t length = uint64_t(gigabytes) << 30;
    std::string out = "\x78\x9c";
    for (uint64_t done = 0; done < length; done += kChunk)
        out += block;
    out += std::string("\x03\x00", 2);  // the last block, empty
    const uint32_t check = uint32_t(length % 65521) << 16 | 1;
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char(check >> shift & 0xFF);
    return out;
}

// A page tree of `pages` pages under its root.
inline std::string PdfOfPages(int pages)
{
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    for (int i = 0; i < pages; ++i) {
        kids += std::to_string(i + 3) + " 0 R ";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>");
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
    return PdfOfObjects(objects);
}

// Documents that hold up a reader rather than crash it: a page tree that
// is its own child, a page whose contents inflate to gigabytes, more pages
// than any report has.
inline std::vector<THostilePdf> RunawayPdfs()
{
    const std::string stream = InflatingStream(6);
    return {
        {"looping page tree",
         PdfOfObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [2 0 R 3 0 R] /Count 2 >>",
                       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>"})},
        {"inflating stream",
         PdfOfObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>",
                       "<< /Length " + std::to_string(stream.size()) + " /Filter /FlateDecode >>\nstream\n" + stream
                           + "\nendstream"})},
        {"many pages", PdfOfPages(20000)},
    };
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
