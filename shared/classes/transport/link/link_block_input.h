// LinkBlockInput: the stream buffer the link's receive thread reads packets from: the bytes of
// the blocks its reader hands on through a pipe, in order. The end of the reader's input (or
// an abort of the pipe) is the end of the data, so a packet read there fails as one read from
// the connection fails when the connection does.
//
// Read on the pipe's consumer thread only; each block goes back to the pipe once read.
#pragma once

#include <streambuf>

class Gfc_Buffer;
class LinkBlockPipe;

class LinkBlockInput : public std::streambuf {
public:
    explicit LinkBlockInput(LinkBlockPipe& pipe);
    // Gives back the block being read.
    ~LinkBlockInput() override;
    LinkBlockInput(const LinkBlockInput&) = delete;
    LinkBlockInput& operator=(const LinkBlockInput&) = delete;

protected:
    // Gives back the block read up, then waits (without time-out) for the next one.
    int_type underflow() override;

private:
    LinkBlockPipe& m_pipe;
    Gfc_Buffer* m_block;
};
