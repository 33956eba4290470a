/*
 * Turns requests and answers into frames and back: a packed head copied byte for byte, then the
 * payload. The head travels in the machine's own byte order, so both ends must be built with the
 * same structs. The decoders leave the buffer as it is and write `out` only for a whole frame, so
 * a caller can add bytes and call again.
 */
#include "security/pdf_wire.h"

#include <cstring>

std::string EncodePdfRequest(const TPdfRequest& request)
{
    TPdfRequestHead head{uint8_t(request.Op), request.X,     request.Y,    request.Z,
                         request.Red,         request.Green, request.Blue, uint32_t(request.Bytes.size())};
    std::string out(reinterpret_cast<const char*>(&head), sizeof head);
    return out + request.Bytes;
}

std::string EncodePdfAnswer(const TPdfAnswer& answer)
{
    const TPdfAnswerHead head{answer.Result, uint32_t(answer.Bytes.size())};
    std::string out(reinterpret_cast<const char*>(&head), sizeof head);
    return out + answer.Bytes;
}

ptrdiff_t DecodePdfRequest(const std::string& buffer, TPdfRequest& out)
{
    TPdfRequestHead head;
    if (buffer.size() < sizeof head)
        return 0;
    std::memcpy(&head, buffer.data(), sizeof head);
    if (head.Op < uint8_t(TPdfOp::Load) || head.Op > uint8_t(TPdfOp::RenderPage) || head.Size > kPdfMaxBytes)
        return -1;
    // The head is known to be there, so the subtraction cannot wrap. A request with 5 payload
    // bytes takes 46: with 43 in the buffer only 2 follow the head, and 0 asks for more.
    if (buffer.size() - sizeof head < head.Size)
        return 0;
    out.Op = TPdfOp(head.Op);
    out.X = head.X;
    out.Y = head.Y;
    out.Z = head.Z;
    out.Red = head.Red;
    out.Green = head.Green;
    out.Blue = head.Blue;
    out.Bytes.assign(buffer, sizeof head, head.Size);
    return ptrdiff_t(sizeof head + head.Size);
}

ptrdiff_t DecodePdfAnswer(const std::string& buffer, TPdfAnswer& out)
{
    TPdfAnswerHead head;
    if (buffer.size() < sizeof head)
        return 0;
    std::memcpy(&head, buffer.data(), sizeof head);
    // An answer names no operation, so only its size can rule it out, and does so before the
    // caller gathers the bytes.
    if (head.Size > kPdfMaxBytes)
        return -1;
    if (buffer.size() - sizeof head < head.Size)
        return 0;
    out.Result = head.Result;
    out.Bytes.assign(buffer, sizeof head, head.Size);
    return ptrdiff_t(sizeof head + head.Size);
}
