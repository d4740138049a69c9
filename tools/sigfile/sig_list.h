// The signature list: the text from which the signature-file tool (kvsigfile) makes a virus
// signature file. One signature a line:
//
//     name = pattern
//
// Blank lines and lines starting with '#' are skipped; the name is the text before the first
// " = " (blanks around it dropped). The pattern is a sequence of
//     "text"      bytes as text; \\ \" and \xNN escape a backslash, a quote and any byte;
//     4D 5A 90    bytes in hexadecimal, two digits each (runs such as 4D5A90 too);
//     ??          any one byte;
//     {n} {n-m}   a gap of n, or from n to m, bytes of anything;
//     @n @n-m     first, alone: the pattern starts n (to m) bytes after the start of the file,
//                 or after the entry point of an executable.
// A pattern must hold bytes and end with them; gaps and the place make it a rule node of the
// wild-card search (anchored on its last run of bytes), a plain run of bytes is a pattern of
// the automaton.
#pragma once

#include <afx.h>
#include <istream>
#include <string>

#include "classes/transport/datapath/ftr_virus_scan.h"

// Adds every signature of the list to the scan and builds it. False, with the line and what is
// wrong in error, when a line cannot be read, two signatures would find the same thing, or the
// list is empty.
bool Sig_ReadList(std::istream& list, Ftr_Virus_Scan& scan, std::string& error);

// Writes the scan as a signature file: its stored form, LZW-compressed. False, with the reason,
// when the file cannot be written.
bool Sig_WriteSignatureFile(const Ftr_Virus_Scan& scan, const char* path, std::string& error);
