#pragma once
// Frames as byte lists, for tests that compare what a letter wrote with bytes
// written out by hand, or feed such bytes in as a received frame.
#include "core/wire/letter.h"
#include "core/wire/packet.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline Bytes Written(const TData& frame) { return Bytes(frame.Body, frame.Body + frame.Length); }

inline Bytes Written(TLetter& letter) { return Written(letter.Frame()); }

inline std::unique_ptr<TData> FrameOf(const Bytes& body)
{
    auto frame = std::make_unique<TData>();
    std::copy(body.begin(), body.end(), frame->Body);
    frame->Length = uint16_t(body.size());
    return frame;
}
