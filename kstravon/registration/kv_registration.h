// The prototypes of the program's own requests (and conversation states), registered by one
// explicit call while the program starts, after the class library's.
#pragma once

void Kv_RegisterProgramPrototypes();
