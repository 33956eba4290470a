#pragma once
// A connected session that keeps each frame sent and completes its action
// at once, so that the please-wait form of a request closes by itself.
#include "core/model/session_link.h"
#include "core/wire/packet.h"
#include "session/action.h"
#include "support/letter_bytes.h"

#include <QTimer>
#include <vector>

struct TSentFrames : TConnectionLink {
    bool IsConnected() override { return true; }
    void Send(const TData& f) override
    {
        Frames.emplace_back(reinterpret_cast<const uint8_t*>(&f),
                            reinterpret_cast<const uint8_t*>(&f) + 2 + f.Length);
        QTimer::singleShot(0, [] { MakeActList().Clear(); });
    }
    // The operation code of frame i (10 create, 11 change).
    uint8_t Op(size_t i) const { return Frames.at(i).at(3); }
    // The record part of an action request: what follows the 18-byte header.
    Bytes Record(size_t i) const { return Bytes(Frames.at(i).begin() + 20, Frames.at(i).end()); }
    std::vector<Bytes> Frames;
};
