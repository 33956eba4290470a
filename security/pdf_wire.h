#pragma once
// The conversation between the workstation and its PDF worker, the separate
// program that reads received documents for it, stamps them and draws their
// pages: each request is a fixed head and `Size` bytes after it, each answer
// likewise.  The worker has parsed hostile bytes, so whatever it answers is
// read as untrusted as the document itself.
#include <cstddef>
#include <cstdint>
#include <string>

enum class TPdfOp : uint8_t {
    Load = 1,      // bytes: the document
    Save,          // answer bytes: the whole document
    NewPage,       // answers the page count
    AddFont,       // X: embed, Y: TPdfFontFlags; bytes: the font file's path
    DrawText,      // X, Y: where; bytes: UTF-8 text
    SetTextColor,  // Red, Green, Blue
    SetTextSize,   // Red: the size
    Open,          // bytes: the document to draw; answers the page count,
                   // the answer's bytes the pages' sizes (TPdfPageSize each)
    RenderPage,    // X: the page from 0, Y, Z: width and height in dots;
                   // answer bytes: the picture, Y * Z pixels of 32-bit ARGB
};
enum : int32_t { kPdfFontMono = 1, kPdfFontBold = 2 };

// Answers of any operation on a document over the worker's limits.
enum : int32_t { kPdfTooManyPages = -2, kPdfOutOfMemory = -3 };
// The most pages a document may have; a larger one is refused before the
// PDF library reads its objects.
constexpr int32_t kPdfMaxPages = 10000;
// The most dots of a page drawn at once (a page of A4 at 600 dpi has 35
// million).
constexpr int64_t kPdfMaxDots = 40'000'000;

#pragma pack(push, 1)
struct TPdfRequestHead {
    uint8_t Op;
    int32_t X;
    int32_t Y;
    int32_t Z;
    double Red;
    double Green;
    double Blue;
    uint32_t Size;
};
struct TPdfAnswerHead {
    int32_t Result;
    uint32_t Size;
};
// A page's size in points, as the Open answer lists them.
struct TPdfPageSize {
    float Width;
    float Height;
};
#pragma pack(pop)
static_assert(sizeof(TPdfRequestHead) == 41);
static_assert(sizeof(TPdfPageSize) == 8);
static_assert(sizeof(TPdfAnswerHead) == 8);

// The most bytes a request or an answer carries: a larger document is not
// handed to the worker, a larger answer ends the conversation.
constexpr uint32_t kPdfMaxBytes = 256u << 20;

struct TPdfRequest {
    TPdfOp Op = TPdfOp::Load;
    int32_t X = 0, Y = 0, Z = 0;
    double Red = 0, Green = 0, Blue = 0;
    std::string Bytes;
};

struct TPdfAnswer {
    int32_t Result = 0;
    std::string Bytes;
};

std::string EncodePdfRequest(const TPdfRequest& request);
std::string EncodePdfAnswer(const TPdfAnswer& answer);

// Reads the frame at the start of `buffer`: the bytes it took (the frame is
// then in `out`), 0 while the buffer holds only part of it, -1 when it can
// never be a frame (an unknown operation, more bytes than kPdfMaxBytes).
ptrdiff_t DecodePdfRequest(const std::string& buffer, TPdfRequest& out);
ptrdiff_t DecodePdfAnswer(const std::string& buffer, TPdfAnswer& out);
