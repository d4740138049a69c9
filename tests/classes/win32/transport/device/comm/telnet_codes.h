#pragma once
// The telnet command bytes the tests write and expect, spelled as the protocol names them.

#include <windows.h>

const BYTE IAC = 0xFF, DONT = 0xFE, DO = 0xFD, WONT = 0xFC, WILL = 0xFB;
