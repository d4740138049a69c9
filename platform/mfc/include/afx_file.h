#pragma once
#include "afx_object.h"
