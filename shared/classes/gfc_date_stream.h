// Text forms of COleDateTime on the system's streams. Plain: "MM/DD/YYYY HH:MM:SS".
// Framed (delimiter flag): the same numbers between "(" and ")".
#pragma once

#include <afxdisp.h>
#include <istream>
#include <ostream>

std::ostream& operator<<(std::ostream& os, const COleDateTime& date);
std::istream& operator>>(std::istream& is, COleDateTime& date);
