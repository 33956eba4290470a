#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TOpList;

// Finds the bytes of the secret option values (password digests) in the
// frames the socket trace shows, so that the trace prints them as "xx": the
// values of create and change updates received, and of change requests
// sent.  Received data comes in chunks that need not end with a frame; the
// finder follows the frames across chunks.  A value is known to be secret
// from the bytes before it, so a frame cut short is marked as far as it goes.
class TTraceSecrets {
public:
    // One flag per byte of a sent frame (with its two length bytes).
    std::vector<bool> Sent(const char* frame, int n);
    // One flag per byte of a received chunk.
    std::vector<bool> Received(const char* chunk, int n);
    // Follows a received chunk as Received does, without flags: while the
    // trace is off, frames read whole in the chunk are not copied.
    void Follow(const char* chunk, int n);
    // A new connection: no frame is under way and no record is known.
    void Reset();

private:
    // Offset ranges [first, second) into a frame body, as far as the body goes.
    std::vector<std::pair<int, int>> ranges(std::string_view body, bool sent);
    void walk(const char* chunk, int n, std::vector<bool>* secret);
    const TOpList* changedList(uint32_t gid, uint32_t id) const;

    std::string FPending; // the received frame under way, with its length bytes
    // Records created by frames that were traced but may not be handled
    // yet: their option lists, by group and ID.
    std::map<std::pair<uint32_t, uint32_t>, const TOpList*> FCreated;
};

// The trace's byte line: every byte as a blank and lower-case hexadecimal,
// a secret one as " xx".
std::string TraceBytes(const char* bytes, int n, const std::vector<bool>& secret);
