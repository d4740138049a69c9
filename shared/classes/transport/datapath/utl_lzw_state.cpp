/*
 * Allocates, reuses and frees the memory behind an engine state; buffers stay with the state
 * between initialisations until its tables are freed.
 */
#include "classes/transport/datapath/utl_lzw_state.h"

#include <cstdlib>

#include "classes/transport/datapath/utl_lzw_limits.h"

int lzw_create(Lzw_State** handle) {
    if (!handle) return 0;
    *handle = static_cast<Lzw_State*>(std::calloc(1, sizeof(Lzw_State)));
    return *handle ? 1 : 0;
}

void lzw_free_tables(Lzw_State* state) {
    if (!state) return;
    std::free(state->table);
    std::free(state->decodeStack);
    std::free(state->ioBuffer);
    state->table = nullptr;
    state->tableBytes = 0;
    state->decodeStack = nullptr;
    state->ioBuffer = nullptr;
    // Direction 0 makes the functions of both directions refuse the state until it is initialised
    // again.
    state->direction = 0;
}

int lzw_destroy(Lzw_State** handle) {
    if (!handle || !*handle) return 0;
    lzw_free_tables(*handle);
    std::free(*handle);
    *handle = nullptr;
    return 1;
}

bool lzw_reserve_tables(Lzw_State* state, std::size_t bytes) {
    // Growing discards the old contents, so each initialiser must set up the table afterwards.
    if (state->tableBytes < bytes) {
        std::free(state->table);
        state->table = std::malloc(bytes);
        // Size 0 after a failure makes the next call allocate again.
        state->tableBytes = state->table ? static_cast<uint32_t>(bytes) : 0;
    }
    if (!state->ioBuffer) state->ioBuffer = static_cast<uint8_t*>(std::malloc(Lzw_Limits::kIoSize));
    return state->table && state->ioBuffer;
}
