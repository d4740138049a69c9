// The LZW compression engine: plain functions over one state record, for compressing and
// decompressing in either of two modes chosen when the state is initialised.
//
//  - push mode (a write callback is given): the caller hands input to a write function; the
//    engine gathers its output in its own 1,000-byte buffer and passes it to the callback
//    whenever that buffer is full, and at a flush.
//  - pull mode (a read callback is given): the caller asks a read function to fill its own
//    buffer; the engine fetches input through the callback, up to 1,000 bytes at a time. A
//    callback result of 0 is the end of the input.
//
// Compressed format (files on disk, file data on the wire, the signature file): codes of 9
// to 13 bits, packed least significant bit first into bytes. Codes 0-255 are literal bytes,
// 256 clears the dictionary (back to 9 bits), 257 ends a block, 258 upward are dictionary
// strings. A stream starts with 256 in 9 bits; every block ends with the code of its last
// string, then 257, then zero bits up to the next byte boundary. The compressor widens its
// codes after the code that makes its next free code pass 512, 1,024, 2,048 and 4,096, and
// writes 256 (in 13 bits) once the next code passes 8,192; the decompressor, one dictionary
// entry behind, widens when its next code reaches those values. With the continuous flag a
// further block may follow an end code, the dictionary carried on; an empty block is 257
// alone.
//
// The engine never throws and allocates only in the initialisers (the compressor about
// 160 KB, the decompressor about 57 KB, reused when a state is initialised again); failures
// are result codes.
// Callbacks may throw: the exception passes through the engine to its caller, and the state
// must then be initialised again before further use.
#pragma once

#include <cstdint>

enum Lzw_Result {
    Lzw_Ok = 0,
    Lzw_Out_Of_Memory = 1,
    Lzw_Bad_Arguments = 2,
    Lzw_Wrong_Mode = 3,     // a push-mode function on a state without a write callback
    Lzw_Damaged_Input = 4,  // the decompressor met data no compressor writes
    Lzw_No_Input = 5        // pull-mode compressor: the source was empty (an empty block follows)
};

// Returns the number of bytes placed in buffer (at most maximum); 0 at the end of the input.
typedef unsigned (*Lzw_Read_Callback)(void* context, void* buffer, unsigned maximum);
// Takes count bytes of output.
typedef void (*Lzw_Write_Callback)(void* context, const void* buffer, unsigned count);

// All zero when created. One direction at a time; the same state may be initialised again
// for either direction (its tables are reused).
struct Lzw_State {
    void* table;           // compressor: hash slots and keys; decompressor: 8,192 code entries
    uint32_t tableBytes;   // the table's allocated size
    uint64_t bitBuffer;    // bits waiting to be written or read, least significant first
    int32_t bitCount;      // valid bits in the bit buffer
    int32_t codeWidth;     // 9 to 13
    uint32_t widthLimit;   // the code count at which the width grows: 512 .. 8,192
    uint32_t nextCode;     // next free dictionary code, 258 after a clear
    uint32_t prefixCode;   // compressor: the code of the string matched so far
    int32_t phase;         // compressor: 0 before a block's first byte, 1 running, 2 end code
                           // written; decompressor: 1 running, 2 ended
    int32_t continuous;    // nonzero: a further block may follow an end code
    uint8_t* ioBuffer;     // 1,000 bytes: pull-mode input, or push-mode output
    const uint8_t* inputPosition;
    const uint8_t* inputEnd;
    uint8_t* outputPosition;
    uint8_t* outputStart;
    uint8_t* outputEnd;
    Lzw_Read_Callback readCallback;
    Lzw_Write_Callback writeCallback;
    void* callbackContext;
    uint8_t* decodeStack;  // decompressor: 8,192 bytes, one string, last byte first
    uint32_t stackCount;   // bytes still on the decode stack
    int32_t stackPending;  // nonzero while the decode stack holds bytes not yet delivered
    int32_t firstCode;     // decompressor: 1 when the next code starts a block
    uint32_t codeMask;     // (1 << code width) - 1
    uint16_t previousCode; // decompressor: the code read before the current one
    uint8_t byte;          // decompressor: the first byte of the previous code's string
    int32_t direction;     // 0 not initialised, 1 compressor, 2 decompressor
    int32_t betweenBlocks; // decompressor: the last code was an end code (a clean place to stop)
    int32_t damaged;       // decompressor: damaged input was met; nothing more is decoded
};

// Allocates a zero-filled state: 1, or 0 with *handle null when memory is short.
int lzw_create(Lzw_State** handle);
// Frees the tables and the state and sets *handle to null: 1, or 0 when it was already null.
int lzw_destroy(Lzw_State** handle);
// Frees the table, the decode stack and the io buffer of a state owned elsewhere.
void lzw_free_tables(Lzw_State* state);

// Exactly one of the two callbacks is given; both initialisers return 2 otherwise, 1 when the
// tables cannot be allocated. The pull-mode compressor reads its first input at once and
// returns 5 when the source is empty; its reads then yield one valid empty block.
int lzw_compress_init(Lzw_State* state, Lzw_Read_Callback read, Lzw_Write_Callback write,
                      void* context, int continuous);
// Push mode: compresses length bytes (3 without a write callback; 2 after the end of a
// stream without the continuous flag).
int lzw_compress_write(Lzw_State* state, const void* data, unsigned length);
// Push mode: ends the block (an empty block when nothing was written since the last one) and
// hands everything gathered to the write callback.
int lzw_compress_flush(Lzw_State* state);
// Pull mode: fills buffer with compressed bytes; fewer than length only at the end of the
// input. 0 without a read callback.
unsigned lzw_compress_read(Lzw_State* state, void* buffer, unsigned length);

int lzw_decompress_init(Lzw_State* state, Lzw_Read_Callback read, Lzw_Write_Callback write,
                        void* context, int continuous);
// Push mode: decodes length bytes (3 without a write callback, 4 once damaged input was met).
int lzw_decompress_write(Lzw_State* state, const void* data, unsigned length);
// Push mode: hands the decoded bytes gathered so far to the write callback (3 without a
// write callback, 4 after damaged input, when nothing is handed on).
int lzw_decompress_flush(Lzw_State* state);
// Pull mode: fills buffer with decoded bytes and returns the count; 0 once the stream has
// ended, without a read callback, or once damaged input was met. Input that ends inside a
// block is damaged input.
unsigned lzw_decompress_read(Lzw_State* state, void* buffer, unsigned length);
// Nonzero once the decompressor met damaged input: a code above its next free code, the next
// code itself where a block starts, a string longer than the decode stack, a code past a full
// table, or input ending inside a block (pull mode).
int lzw_decompress_damaged(const Lzw_State* state);
