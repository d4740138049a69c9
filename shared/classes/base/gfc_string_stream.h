// Text forms of CString on the system's streams, chosen by the stream's delimiter (record) and
// raw (binary) flags:
//   delimiters clear:    the characters as they are. The reader skips white space and takes
//                        a double-quoted text (quotes dropped) or one word; a NUL ends it.
//   delimiters only:     "(" length " ," wide flag " ," characters ")"; "(0 ,0 ,)" when empty.
//   delimiters and raw:  length and wide flag as 4-byte integers (low byte first), then the
//                        characters.
// Writers always write the wide flag 0; a reader given a non-zero one takes length UTF-16 code
// units and converts them to the ANSI code page. A length of 0 or less reads as an empty
// string. A wrong frame, a length beyond Gfc_MaxStreamStringLength or a stream that ends early
// fails the stream and leaves the string as it was (so does a stream that had failed before).
#pragma once

#include <afx.h>
#include <istream>
#include <ostream>

std::ostream& operator<<(std::ostream& os, const CString& text);
std::istream& operator>>(std::istream& is, CString& text);

// Longest string a reader accepts from a stream: a length beyond it is damaged data, not
// something to reserve memory for.
constexpr long Gfc_MaxStreamStringLength = 16L * 1024 * 1024;

// operator>> with a tighter bound, for fields whose sensible length is known (a file name from
// a peer): a string of more than maxLength characters fails the stream before any of it is
// read (the plain form: once the word grows past it).
std::istream& Gfc_ReadString(std::istream& is, CString& text, long maxLength);
