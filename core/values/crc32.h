#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The standard reflected CRC-32 (polynomial EDB88320, as zlib and PKZIP).
// The state starts with all bits set; the checksum is its complement, and
// taking it leaves the state free to go on.

void Crc32Init(uint32_t* state);
void Crc32Byte(uint32_t* state, uint8_t byte);
// The four bytes of the value, least significant first.
void Crc32Long(uint32_t* state, uint32_t value);
// count bytes; a count of 0 means the bytes up to a terminating zero.
void Crc32Update(uint32_t* state, const void* bytes, size_t count);
void Crc32Text(uint32_t* state, const char* text);
uint32_t Crc32Value(const uint32_t* state);

// The two values sent in place of a password (Windows-1251 text, up to its
// first zero byte): the password chained 1024 times through one state, then
// 2048 passes over a 4 KB buffer of the intermediate checksums.
void HashPassword(const std::string& password, uint32_t* first, uint32_t* second);
